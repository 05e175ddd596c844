// AudioPlayer around the machine: where a resumed or restarted track picks
// up, the spectra and the volume, start-up's failures, and damaged files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <thread>

#include "allocation_counter.h"
#include "base/debug_console.h"
#include "audio/track_table.h"
#include "audio_player_fixture.h"
#include "support/audio_player_probe.h"

using namespace audiotest;

namespace {

// The largest difference between two stretches of interleaved samples.
float difference(const std::vector<float>& a, std::size_t aStart, const std::vector<float>& b,
                 std::size_t bStart, std::size_t count)
{
    // Starts and count are in samples, not frames: a stereo frame takes two. The caller must keep
    // start + count within both vectors, as nothing is checked here.
    float largest = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
        largest = std::max(largest, std::fabs(a[aStart + i] - b[bStart + i]));
    return largest;
}

// Reads exactly 64 values, so the pointer must lead to at least that many.
bool allZero(const float* values)
{
    return std::all_of(values, values + 64, [](float v) { return v == 0.0f; });
}

using TrackPosition = PlayerOnDemoAlbum;

// The first 12288 frames serve as the reference. After a stop and a new start, 8192 frames are
// played, then the track is paused and resumed; the 4096 frames that follow must equal reference
// frames 8192 to 12287.
TEST_F(TrackPosition, PauseThenPlayContinuesWhereItPaused)
{
    player->play();
    std::vector<float> reference;
    mix(12288, &reference);
    player->stop();
    player->play();
    std::vector<float> before, after;
    mix(8192, &before);
    player->pause();
    // The mix goes on while the track is paused. It must be silent, and these 4096 frames must not
    // move the track's position, or the comparison below would be off by that much.
    EXPECT_EQ(mix(4096), 0.0f);
    player->play();
    mix(4096, &after);
    EXPECT_LT(difference(after, 0, reference, 2 * 8192, 2 * 4096), 1e-4f);
    // Rules out a restart: the resumed stretch must differ clearly from the track's opening,
    // otherwise the match above would prove little.
    EXPECT_GT(difference(after, 0, reference, 0, 2 * 4096), 0.01f);
}

// The stop between pause and play is what matters: it discards the paused position, where pause
// followed directly by play would keep it.
TEST_F(TrackPosition, PauseStopPlayStartsTheTrackFromItsBeginning)
{
    player->play();
    std::vector<float> first, again;
    mix(8192, &first);
    player->pause();
    player->stop();
    player->play();
    mix(4096, &again);
    EXPECT_LT(difference(again, 0, first, 0, 2 * 4096), 1e-4f);
}

// Track 1 is left after 8192 frames without a pause. Coming back must give its first frames again
// and not go on from frame 8192.
TEST_F(TrackPosition, GoingBackToATrackLeftWhilePlayingRestartsIt)
{
    player->play();
    std::vector<float> first, again;
    mix(8192, &first);
    player->nextTrack();
    mix(4096);
    player->previousTrack();
    mix(4096, &again);
    EXPECT_LT(difference(again, 0, first, 0, 2 * 4096), 1e-4f);
}

using Spectrum = PlayerOnDemoAlbum;

TEST_F(Spectrum, FollowsThePlayingOrPausedChannelAndIsZeroWhenStopped)
{
    // These pointers are taken once and compared again at the end: the spectra have to stay at the
    // same address through play, pause and stop, so that a holder of the pointer keeps reading
    // current values.
    const float* left = player->leftSpectrum().data();
    const float* right = player->rightSpectrum().data();

    player->play();
    // The spectrum is made from sound already mixed, so some has to pass before the update that
    // reads it.
    mix(8192);
    player->update();
    EXPECT_TRUE(player->channelPlaying());
    EXPECT_FALSE(player->channelPaused());
    EXPECT_FALSE(allZero(left));
    EXPECT_FALSE(allZero(right));

    player->pause();
    player->update();
    EXPECT_TRUE(player->channelPaused());
    EXPECT_FALSE(allZero(left)); // whatever the paused channel last sent

    player->stop();
    player->update();
    EXPECT_FALSE(player->channelPlaying());
    EXPECT_FALSE(player->channelPaused());
    // Unlike a pause, which leaves values standing, a stop followed by an update must clear both
    // sides.
    EXPECT_TRUE(allZero(left));
    EXPECT_TRUE(allZero(right));

    EXPECT_EQ(player->leftSpectrum().data(), left);
    EXPECT_EQ(player->rightSpectrum().data(), right);
}

// The update runs in every pass of the message loop: once the first capture
// has set up the analysis, it allocates nothing, playing, paused or stopped.
TEST_F(Spectrum, UpdateAllocatesNothing)
{
    player->play();
    mix(8192);
    // The first capture may allocate while it sets up the analysis, so it is made before counting
    // starts.
    player->update();

    long allocations = 0;
    // Counts only what update() allocates on this thread. The mixing and the commands between the
    // passes fall outside the two readings.
    const auto update = [&] {
        const long before = testsupport::allocationsOnThisThread();
        player->update();
        allocations += testsupport::allocationsOnThisThread() - before;
    };
    for (int pass = 0; pass < 10; ++pass) {
        mix(1024);
        update();
    }
    EXPECT_TRUE(player->channelPlaying());
    player->pause();
    update();
    player->stop();
    update();
    EXPECT_EQ(allocations, 0);
}

// The last call inside playToTheEnd() is the update that handled the end. Nothing is mixed or
// updated after it, so the playing channel seen here must already be track 2's.
TEST_F(Spectrum, TheUpdateThatEndsATrackAlreadyReadsTheNextTracksChannel)
{
    player->play();
    ASSERT_TRUE(playToTheEnd());
    EXPECT_EQ(player->currentTrack(), 1);
    EXPECT_TRUE(player->channelPlaying());
}

using Volume = PlayerOnDemoAlbum;

TEST_F(Volume, WheelNotchesMoveTheMasterVolumeWithinZeroAndOne)
{
    // About 0.06 a notch. The first step up must stop at 1, and seventeen steps down come to 1.02,
    // just enough to reach 0 and be held there; sixteen would leave 0.04.
    const float notch = 0.0005f * 120;
    FMOD::ChannelGroup* master = nullptr;
    AudioPlayerProbe::system(*player)->getMasterChannelGroup(&master);
    // Starts outside the valid range, so a read that never fills it in cannot pass for a volume of
    // 0.
    float masterVolume = -1.0f;

    player->changeVolume(notch);
    EXPECT_FLOAT_EQ(player->volume(), 1.0f);
    for (int i = 0; i < 17; ++i)
        player->changeVolume(-notch);
    EXPECT_FLOAT_EQ(player->volume(), 0.0f);
    master->getVolume(&masterVolume);
    EXPECT_FLOAT_EQ(masterVolume, 0.0f);

    // Playing at volume 0 must mix to exact zeros, and one notch up must make the same playing
    // track audible without a new start.
    player->play();
    EXPECT_EQ(mix(4096), 0.0f);

    player->changeVolume(notch);
    EXPECT_FLOAT_EQ(player->volume(), 0.06f);
    master->getVolume(&masterVolume);
    EXPECT_FLOAT_EQ(masterVolume, 0.06f);
    EXPECT_GT(mix(4096), 0.0f);
}

// Another follower besides the panel (the desktop's media controls): it
// hears every state, every change of the current track, in Stopped too, and
// every change of the volume; the panel hears no more than before.
class Followers : public PlayerOnDemoAlbum {
protected:
    // Reads the track and volume from the player inside the callback. The recorded numbers
    // therefore also show that the player has taken on its new value before it notifies.
    struct Recorder final : PlaybackObserver {
        explicit Recorder(const AudioPlayer& followed) : player(followed) {}
        void onPlaybackPlaying() override { calls.push_back("Playing"); }
        void onPlaybackPaused() override { calls.push_back("Paused"); }
        void onPlaybackStopped() override { calls.push_back("Stopped"); }
        void onPlaybackTrackChange() override { calls.push_back("TrackChange"); }
        void onCurrentTrackChanged() override
        {
            calls.push_back("Track " + std::to_string(player.currentTrack() + 1));
        }
        void onVolumeChanged() override { calls.push_back("Volume " + std::to_string(player.volume())); }
        const AudioPlayer& player;
        std::vector<std::string> calls;
    };
};

// Stepping while stopped gives only "Track 2"; a step while playing gives "TrackChange" and then
// the new number. The track's end does the same as a command. Volumes are recorded after limiting,
// so 2.0 arrives as 1 and -1.0 as 0, and a change by 0.0 is not reported at all.
TEST_F(Followers, HearEveryStateTrackAndVolumeChange)
{
    Recorder follower(*player);
    player->addObserver(&follower);
    EXPECT_EQ(player->state(), AudioPlayer::State::Stopped);

    player->nextTrack();
    player->playPause();
    EXPECT_EQ(player->state(), AudioPlayer::State::Playing);
    player->previousTrack();
    ASSERT_TRUE(playToTheEnd());
    player->playPause();
    EXPECT_EQ(player->state(), AudioPlayer::State::Paused);
    player->playPause();
    player->stop();
    player->setVolume(0.5f);
    player->changeVolume(0.0f);
    player->setVolume(2.0f);
    player->setVolume(-1.0f);
    EXPECT_FLOAT_EQ(player->volume(), 0.0f);
    // The follower is a local object, so it has to be taken off before it goes out of scope. The
    // step after it checks that a removed follower hears nothing more.
    player->removeObserver(&follower);
    player->nextTrack();

    const std::vector<std::string> expected{
        "Track 2", "Playing", "TrackChange", "Track 1",         "TrackChange",     "Track 2",
        "Paused",  "Playing", "Stopped",     "Volume 0.500000", "Volume 1.000000", "Volume 0.000000"};
    EXPECT_EQ(follower.calls, expected);
    // The step made while stopped is missing here: the panel is sent a track change only for the
    // two steps made while playing.
    const std::vector<std::string> panelCalls{"Playing", "TrackChange", "TrackChange",
                                              "Paused",  "Playing",     "Stopped"};
    EXPECT_EQ(panel.calls, panelCalls);
}

using Lifecycle = PlayerOnDemoAlbum;

TEST_F(Lifecycle, AfterStartUpTheFirstTracksRecordIsCurrent)
{
    const TrackInfo* info = player->currentTrackInfo();
    EXPECT_EQ(info->title, u"Ś L A D");
    EXPECT_EQ(info->credit, u"WOLANT");
    EXPECT_EQ(player->openedTrackCount(), 13u);
    // The index is 0-based, so this is the sixth track's record.
    EXPECT_EQ(AudioPlayerProbe::trackInfo(*player, 5).title, u"T O N Ą Ć");
}

// The fixture's TearDown shuts the player down again, so a second shutdown has to be harmless as
// well.
TEST_F(Lifecycle, AfterShutdownUpdateAndCommandsDoNothing)
{
    player->play();
    player->shutdown();
    EXPECT_EQ(player->openedTrackCount(), 0u);
    EXPECT_EQ(AudioPlayerProbe::system(*player), nullptr);
    player->update();
    player->nextTrack();
    player->changeVolume(-0.5f);
    // Shutting down while playing logs no "entered Stopped", and the step afterwards leaves no
    // line either.
    EXPECT_EQ(log.take(), std::vector<std::string>{"Playback: entered Playing"});
}

// Start-up itself, on the real output (SDL's dummy driver).
class StartUp : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
    void TearDown() override { player.shutdown(); }

    void putDemoTracks()
    {
        for (const std::string& name : trackNames())
            fs::copy_file(demoAlbum() / name, cwd.path() / name);
    }

    // The order matters: the player is constructed with the dialogs, so they come before it, and
    // it is destroyed before them and before the working folder is removed.
    TemporaryWorkingDirectory cwd;
    ScriptedDialogs dialogs;
    LogLines log;
    AudioPlayer player{dialogs};
};

// Fixes the order of start-up: the sound system first, then the tracks in table order, and the
// Stopped state only once all of them are open.
TEST_F(StartUp, OpensAllThirteenAndEntersStopped)
{
    putDemoTracks();
    ASSERT_EQ(player.init(nullptr), S_OK);
    std::vector<std::string> expected = {"Window: fmod created", "Window: fmod inited"};
    for (const std::string& name : trackNames())
        expected.push_back("Playback: " + name + " loaded");
    expected.push_back("Playback: entered Stopped");
    EXPECT_EQ(log.take(""), expected);
    EXPECT_EQ(player.openedTrackCount(), 13u);
    EXPECT_EQ(player.currentTrack(), 0);
}

TEST_F(StartUp, ATrackThatIsNotAnMp3FailsWithTheLibrarysErrorText)
{
    putDemoTracks();
    // Replaces the copied fifth track with bytes that are no audio. The four before it open
    // normally, and start-up ends at this one, hence the count of 4 below.
    writeFile("05 - Lumnika.mp3", std::string(4096, 'x'));
    EXPECT_EQ(player.init(nullptr), E_FAIL);
    std::vector<std::string> lines = log.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::string("Playback: 05 - Lumnika.mp3 - ") + FMOD_ErrorString(FMOD_ERR_FORMAT));
    EXPECT_EQ(player.openedTrackCount(), 4u);
    player.play();
    EXPECT_TRUE(log.take().empty()); // the machine never started
}

// The working folder is left without tracks, so the first one is already missing. Declining the
// warning opens no file prompt; accepting it opens one, which yields no file. Both ways start-up
// fails after a single warning.
TEST_F(StartUp, CancelOrAClosedDialogEndsStartUpWithNothingPlaying)
{
    struct Case {
        bool retry;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        ScriptedDialogs user;
        user.retryAnswers = {c.retry};
        AudioPlayer cancelled(user);
        EXPECT_EQ(cancelled.init(nullptr), E_FAIL);
        EXPECT_EQ(user.warningBoxes, 1);
        EXPECT_EQ(user.filePrompts.size(), c.retry ? 1u : 0u);
        // Commands and updates after a failed start must leave no trace in the log, since the
        // machine was never entered.
        cancelled.play();
        cancelled.update();
        EXPECT_EQ(cancelled.openedTrackCount(), 0u);
        EXPECT_TRUE(log.take().empty());
        cancelled.shutdown();
    }
}

TEST_F(StartUp, ATruncatedTrackPlaysWhatItHasAndEnds)
{
    putDemoTracks();
    const fs::path first = trackNames()[0];
    // Integer arithmetic: a file of 10000 bytes would keep 4007. The cut is made before init(), so
    // the player opens the shortened file.
    fs::resize_file(first, fs::file_size(first) * 2 / 5 + 7); // cut inside a frame
    ASSERT_EQ(player.init(nullptr), S_OK);
    player.play();
    // The dummy output plays in real time: wait for the end report.
    for (int i = 0; i < 400 && player.currentTrack() == 0; ++i) {
        // The end is handled only in an update, so the loop has to keep calling it. 400 passes of
        // at least 10 ms allow about four seconds, well over the length of the full track.
        player.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(player.currentTrack(), 1);
    std::vector<std::string> lines = log.take();
    // The step alone could also come from a track that failed to start, so the end report is
    // looked for as well.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Playback: Stream End Callback"), lines.end());
}

} // namespace
