// The audio layer's playback machine on a manual clock: ends, stops, stale
// handles, reuse, pause, volume, spectra and bad files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "platform/sound/fmod.h"
#include "platform/sound/manual_clock_output.h"
#include "platform/sound/sound_system.h"
#include "platform/sound/spectrum.h"
#include "platform/sound/stream_prefetch.h"
#include "support/recording.h"
#include "unit/sound_fixtures.h"

namespace {

using namespace sound_test;

// One fixture track's length in frames at the output's rate, any fraction cut off. Tests record
// more than this to run past a track's end and judge what was heard as a share of it.
constexpr int kTrackFrames = static_cast<int>(kTrackSeconds * kRate);

// Records what the end callback saw.
struct Ends {
    int count = 0;
    FMOD_CHANNEL* channel = nullptr;
    // Compared with the test's own thread, to show that the callback runs inside update and not on
    // some audio thread.
    std::thread::id thread;
    void* userData = nullptr;
};
// The callback is a plain function and the tests leave its last two arguments unused, so it
// reaches its record through this global.
Ends ends;

FMOD_RESULT recordEnd(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    EXPECT_EQ(type, FMOD_CHANNEL_CALLBACKTYPE_END);
    ++ends.count;
    ends.channel = channel;
    ends.thread = std::this_thread::get_id();
    // Asked here because the handle still answers during the callback; once update has returned it
    // is stale. If the call failed, userData would stay null from SetUp and the marker check would
    // fail.
    reinterpret_cast<FMOD::Channel*>(channel)->getUserData(&ends.userData);
    return FMOD_OK;
}

class SoundPlayback : public ManualClockSound {
protected:
    void SetUp() override
    {
        // Cleared for each test, since the global would otherwise carry the count of the test
        // before it.
        ends = Ends{};
        ManualClockSound::SetUp();
    }
    // Starts a sound and returns the handle it plays on. `reuse` goes both ways: playSound reads
    // the channel to reuse from it and writes the started one back, so the result may equal the
    // argument (a live channel) or differ from it (a stale one or null).
    FMOD::Channel* play(FMOD::Sound* sound, FMOD::Channel* reuse = nullptr)
    {
        EXPECT_EQ(system->playSound(FMOD_CHANNEL_REUSE, sound, false, &reuse), FMOD_OK);
        return reuse;
    }
    // The callback is attached only after the sound has started. No end can slip by in between,
    // because ends are reported by update alone and none runs here.
    FMOD::Channel* playWithCallback(FMOD::Sound* sound)
    {
        FMOD::Channel* channel = play(sound);
        EXPECT_EQ(channel->setCallback(FMOD_CHANNEL_CALLBACKTYPE_END, recordEnd, 0), FMOD_OK);
        return channel;
    }
    // Everything a sound gives when played alone from its start.
    std::vector<float> reference(const std::string& path)
    {
        FMOD::Channel* channel = play(open(path));
        // Twice the track's length, so the recording holds the whole track and the silence after
        // it. No update runs before the stop, so this run leaves no end behind for the test to
        // count.
        std::vector<float> mix = record(2 * kTrackFrames);
        channel->stop();
        return mix;
    }
};

TEST(SoundErrorText, OneSentencePerCode)
{
    EXPECT_STREQ(FMOD_ErrorString(FMOD_OK), "No errors.");
    // One code below the known range and one just above it: both get the fallback text.
    EXPECT_STREQ(FMOD_ErrorString(-1), "Unknown error.");
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_UNINITIALIZED + 1), "Unknown error.");
    std::vector<std::string> seen;
    // Walks the codes as plain integers, so it relies on them being consecutive from the first to
    // the last; a gap would show up as "Unknown error." and fail.
    for (int code = FMOD_ERR_CHANNEL_ALLOC; code <= FMOD_ERR_UNINITIALIZED; ++code) {
        const std::string text = FMOD_ErrorString(code);
        EXPECT_NE(text, "Unknown error.") << code;
        EXPECT_EQ(text.back(), '.') << code;
        // Counted before the text is added, so any hit is an earlier code with the same sentence.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0) << text;
        seen.push_back(text);
    }
}

// The documented scale: a full-scale sine centred on a band reads 1.0 there,
// whatever the window; half-way between bands Blackman-Harris loses < 1 dB.
TEST(SoundSpectrumScale, FullScaleSineReadsOne)
{
    sound::SpectrumAnalyzer analyzer;
    const int bands = 64;
    // Makes 2 * bands samples of a full-scale sine. Band 10 with 64 bands gives 128 samples over
    // an angle of 20 pi, which is 10 whole cycles; band 10.5 stops half-way through a cycle and so
    // falls between two bands.
    auto sine = [&](double band) {
        std::vector<float> samples(2 * bands);
        for (int i = 0; i < 2 * bands; ++i)
            samples[i] = static_cast<float>(std::sin(std::numbers::pi * band * i / bands));
        return samples;
    };
    float values[bands];
    // Tries each window in turn, taking the enumerators as consecutive with MAX one past the last.
    // A new window added before MAX is tested without a change here, and must be scaled to read
    // 1.0 as well.
    for (int window = FMOD_DSP_FFT_WINDOW_RECT; window < FMOD_DSP_FFT_WINDOW_MAX; ++window) {
        analyzer.analyze(sine(10).data(), bands, static_cast<FMOD_DSP_FFT_WINDOW>(window), values);
        EXPECT_NEAR(values[10], 1.0f, 1e-3) << "window " << window;
    }
    analyzer.analyze(sine(10.5).data(), bands, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS, values);
    // The sine lies evenly between bands 10 and 11, so the larger of the two counts. 0.89 is a
    // loss of about 1 dB.
    EXPECT_GT(std::max(values[10], values[11]), 0.89f);
    // Nine and a half bands away from the sine almost nothing may leak through.
    EXPECT_LT(values[20], 1e-3f);
    const std::vector<float> silence(2 * bands, 0.0f);
    analyzer.analyze(silence.data(), bands, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS, values);
    // Silence must read exactly zero in each band, not merely something small.
    EXPECT_EQ(*std::max_element(values, values + bands), 0.0f);
}

TEST_F(SoundPlayback, CreateStreamAcceptsMp3sAndRejectsTheRest)
{
    struct Case {
        std::string path;
        FMOD_RESULT result;
    };
    const std::string folder = fixtureFolder();
    const std::string pipe = folder + "/pipe.mp3"; // opening it for reading would wait for a writer
    // The fixture folder may still hold the pipe from an earlier run, and mkfifo fails on a path
    // that exists.
    if (!std::filesystem::exists(pipe)) {
        ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    }
    // Turns only the last slash into a backslash, as in "folder\13 - Ostatni dzwiek.mp3". The path
    // is taken by value, so the caller's string is left alone.
    auto windowsStyle = [](std::string path) {
        path[path.rfind('/')] = '\\';
        return path;
    };
    // Two kinds of refusal. What is missing or is no regular file (a folder, a pipe, a device)
    // counts as not found; a regular file whose content is not music is a format error. A
    // truncated track still opens.
    const Case cases[] = {
        {trackPath("02 - Dym, nad rzeka.mp3"), FMOD_OK},
        {windowsStyle(trackPath("13 - Ostatni dzwiek.mp3")), FMOD_OK},
        {truncatedPath(), FMOD_OK},
        {taggedPath(), FMOD_OK},
        {folder + "/missing.mp3", FMOD_ERR_FILE_NOTFOUND},
        {folder, FMOD_ERR_FILE_NOTFOUND},
        {pipe, FMOD_ERR_FILE_NOTFOUND},
        {"/dev/zero", FMOD_ERR_FILE_NOTFOUND},
        {textPath(), FMOD_ERR_FORMAT},
        {emptyPath(), FMOD_ERR_FORMAT},
        {noisePath(), FMOD_ERR_FORMAT},
        {"/proc/self/exe", FMOD_ERR_FORMAT}, // executables hold runs of layer I look-alikes
    };
    for (const Case& c : cases) {
        FMOD::Sound* sound = nullptr;
        // The message opens the path a second time to put the error into words. gtest evaluates it
        // only when the comparison fails, so a passing case opens each path once.
        EXPECT_EQ(system->createStream(c.path.c_str(), FMOD_SOFTWARE, nullptr, &sound), c.result)
            << c.path << ": " << FMOD_ErrorString(system->createStream(c.path.c_str(), 0, nullptr, &sound));
    }
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_FORMAT), "Unsupported file or audio format.");
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_FILE_NOTFOUND), "File not found.");
}

// Files checked ahead on the prefetch thread give createStream the answers
// it finds by itself, pipes and devices included; a file changed after its
// check is checked again.
TEST_F(SoundPlayback, PrefetchedChecksGiveTheSameAnswers)
{
    const std::string folder = fixtureFolder();
    const std::string pipe = folder + "/prefetch-pipe.mp3";
    if (!std::filesystem::exists(pipe)) {
        ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    }
    std::string windowsStyle = trackPath("13 - Ostatni dzwiek.mp3");
    windowsStyle[windowsStyle.rfind('/')] = '\\';
    const std::vector<std::string> paths = {
        trackPath("02 - Dym, nad rzeka.mp3"),
        windowsStyle,
        truncatedPath(),
        sinePath(22050),
        folder + "/missing.mp3",
        folder,
        pipe,
        "/dev/zero",
        textPath(),
        noisePath(),
    };
    struct Answer {
        FMOD_RESULT result;
        unsigned int length;
        // Compares result and length together, so a prefetched check that accepts a file but gets
        // its playing time wrong fails too.
        bool operator==(const Answer&) const = default;
    };
    // The length stays 0 when the stream is refused, so two refusals are equal when their error
    // codes are.
    auto answer = [&](const std::string& path) {
        FMOD::Sound* sound = nullptr;
        Answer a{system->createStream(path.c_str(), FMOD_SOFTWARE, nullptr, &sound), 0};
        if (sound)
            sound->getLength(&a.length, FMOD_TIMEUNIT_MS);
        return a;
    };
    // Collected before anything is prefetched, so these are the answers createStream finds by
    // itself. Moved below the prefetch, the comparison would prove nothing.
    std::vector<Answer> direct;
    for (const std::string& path : paths)
        direct.push_back(answer(path));
    sound::prefetchStreams(paths);
    // Does not wait for the prefetch thread: a path may be asked for before, during or after its
    // check, and the answer must be the same.
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(answer(paths[i]) == direct[i]) << paths[i];

    const std::string changing = folder + "/changing.mp3";
    // Starts out as text, which is refused with a format error. An answer remembered past the
    // change below would still be that refusal, while the new content is a track that opens.
    std::filesystem::copy_file(textPath(), changing, std::filesystem::copy_options::overwrite_existing);
    sound::prefetchStreams({changing});
    // Long enough for the check to end before the file changes; the answer
    // must be right either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::filesystem::copy_file(trackPath("03 - Kreg.mp3"), changing,
                               std::filesystem::copy_options::overwrite_existing);
    // Compared with the track it was copied from, so the length has to come from the new content
    // as well.
    EXPECT_TRUE(answer(changing) == answer(trackPath("03 - Kreg.mp3")));
    std::filesystem::remove(changing);
}

// A track whose file was replaced after it was opened: a pipe in its place
// must neither block the start nor play.
TEST_F(SoundPlayback, AFileReplacedByAPipeIsNotFoundWhenPlayed)
{
    // Works on a copy, because the file is deleted below and the other tests share the fixture
    // tracks.
    const std::string path = fixtureFolder() + "/replaced.mp3";
    std::filesystem::copy_file(trackPath("03 - Kreg.mp3"), path,
                               std::filesystem::copy_options::overwrite_existing);
    FMOD::Sound* sound = open(path);
    // The path has to be free before mkfifo can make the pipe there.
    std::filesystem::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    FMOD::Channel* channel = nullptr;
    // Opening the sound succeeded earlier, so the refusal must come from looking at the path again
    // when it is played. Nobody writes to the pipe: a plain blocking open would hang the test
    // here.
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_REUSE, sound, false, &channel), FMOD_ERR_FILE_NOTFOUND);
    // copy_file refuses a target that is not a regular file, so a pipe left behind would fail the
    // next run at its copy.
    std::filesystem::remove(path);
}

TEST_F(SoundPlayback, EndIsReportedOnceAndOnlyByUpdate)
{
    FMOD::Sound* sound = open(trackPath("01 - Slad.mp3"));
    FMOD::Channel* channel = playWithCallback(sound);
    int marker = 0;
    ASSERT_EQ(channel->setUserData(&marker), FMOD_OK);

    // Half a second more than the track, so its end has passed on the clock although update has
    // not run yet.
    std::vector<float> mix = record(kTrackFrames + kRate / 2);
    EXPECT_GT(audibleFrames(mix), kTrackFrames * 9 / 10);
    EXPECT_EQ(ends.count, 0) << "reported outside update";
    bool playing = true;
    // Between its end and the next update the channel is in a state of its own: the handle is
    // still valid, but it no longer plays.
    ASSERT_EQ(channel->isPlaying(&playing), FMOD_OK);
    EXPECT_FALSE(playing);

    ASSERT_EQ(system->update(), FMOD_OK);
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(ends.channel, reinterpret_cast<FMOD_CHANNEL*>(channel));
    EXPECT_EQ(ends.thread, std::this_thread::get_id());
    EXPECT_EQ(ends.userData, &marker);

    // Another second and another update, to show that the end is not reported twice.
    record(kRate);
    system->update();
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE) << "an ended channel goes stale";
}

// The player's own path: inside the end callback it stops the ended channel
// and starts the next track, which may land on the same slot.
struct NextTrack {
    FMOD::System* system = nullptr;
    FMOD::Sound* next = nullptr;
    FMOD::Channel* started = nullptr;
    int ends = 0;
};
NextTrack nextTrack;

FMOD_RESULT startNextTrack(FMOD_CHANNEL* ended, FMOD_CHANNEL_CALLBACKTYPE, void*, void*)
{
    ++nextTrack.ends;
    // The ended channel's handle must still be accepted inside its own callback, and the system
    // must stand being called again while update is running: this stop and the playSound below
    // both do so.
    EXPECT_EQ(reinterpret_cast<FMOD::Channel*>(ended)->stop(), FMOD_OK);
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(nextTrack.system->playSound(FMOD_CHANNEL_REUSE, nextTrack.next, false, &channel), FMOD_OK);
    // Set on the channel just started, so that its end comes back here in turn.
    channel->setCallback(FMOD_CHANNEL_CALLBACKTYPE_END, startNextTrack, 0);
    nextTrack.started = channel;
    return FMOD_OK;
}

TEST_F(SoundPlayback, EndCallbackCanStartTheNextTrack)
{
    // Fills the whole struct afresh, the count included, because SetUp resets only `ends`.
    nextTrack = NextTrack{system, open(trackPath("02 - Dym, nad rzeka.mp3")), nullptr, 0};
    FMOD::Channel* first = play(open(trackPath("01 - Slad.mp3")));
    first->setCallback(FMOD_CHANNEL_CALLBACKTYPE_END, startNextTrack, 0);
    record(kTrackFrames + kRate / 4);
    system->update();
    ASSERT_EQ(nextTrack.ends, 1);
    FMOD::Channel* second = nextTrack.started;
    // Even if the new track takes over the old slot, its handle must differ, or an old handle
    // could control the new track.
    ASSERT_NE(second, first);
    bool playing = false;
    EXPECT_EQ(second->isPlaying(&playing), FMOD_OK);
    EXPECT_TRUE(playing);
    EXPECT_GT(audibleFrames(record(kTrackFrames + kRate / 4)), kTrackFrames * 9 / 10);
    // The second end starts the same sound once more, so the callback also covers a track that
    // follows itself.
    system->update();
    EXPECT_EQ(nextTrack.ends, 2) << "the next track's end is reported too";
}

TEST_F(SoundPlayback, StoppingNeverReportsAnEnd)
{
    FMOD::Sound* sound = open(trackPath("01 - Slad.mp3"));
    FMOD::ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), FMOD_OK);

    // Stopped while playing, stopped after its end but before update, and
    // stopped with the whole group.
    FMOD::Channel* early = playWithCallback(sound);
    record(kRate / 2);
    EXPECT_EQ(early->stop(), FMOD_OK);

    FMOD::Channel* late = playWithCallback(sound);
    // Runs past the end without an update, so an end is waiting to be reported when stop is
    // called. The stop must still succeed and must drop that end.
    record(2 * kTrackFrames);
    EXPECT_EQ(late->stop(), FMOD_OK);

    playWithCallback(sound);
    record(kRate / 4);
    EXPECT_EQ(master->stop(), FMOD_OK);
    EXPECT_EQ(peak(record(kRate / 4)), 0.0f) << "group stop silences";

    // The only update of this test comes after all three stops and enough time for the tracks to
    // have ended, so an end kept from any of them would be counted here.
    record(2 * kTrackFrames);
    system->update();
    EXPECT_EQ(ends.count, 0);
}

TEST_F(SoundPlayback, StaleHandleFailsAndTouchesNoOtherChannel)
{
    FMOD::Sound* first = open(trackPath("01 - Slad.mp3"));
    FMOD::Sound* second = open(trackPath("03 - Kreg.mp3"));
    FMOD::Channel* stale = play(first);
    ASSERT_EQ(stale->stop(), FMOD_OK);
    FMOD::Channel* live = play(second); // may take the stale channel's slot
    ASSERT_NE(live, stale);
    int marker = 0;
    live->setUserData(&marker);

    float spectrum[64];
    void* userData = nullptr;
    bool flag = false;
    // A handle that was never given out is refused the same way.
    for (FMOD::Channel* bad : {stale, reinterpret_cast<FMOD::Channel*>(uintptr_t{0x1234567})}) {
        EXPECT_EQ(bad->setPaused(true), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(bad->getPaused(&flag), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(bad->isPlaying(&flag), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(bad->setUserData(nullptr), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(bad->getUserData(&userData), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(bad->setCallback(FMOD_CHANNEL_CALLBACKTYPE_END, recordEnd, 0), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(bad->getSpectrum(spectrum, 64, 0, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS),
                  FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(bad->stop(), FMOD_ERR_INVALID_HANDLE);
    }
    // Both flags start with the wrong answer, so a call that returned OK without writing would be
    // caught.
    bool paused = true;
    bool playing = false;
    EXPECT_EQ(live->getPaused(&paused), FMOD_OK);
    EXPECT_EQ(live->isPlaying(&playing), FMOD_OK);
    EXPECT_EQ(live->getUserData(&userData), FMOD_OK);
    EXPECT_FALSE(paused);
    EXPECT_TRUE(playing);
    // The marker survives setUserData(nullptr) on the stale handle, which may name the same slot.
    EXPECT_EQ(userData, &marker);
    // Still audible, so neither the pause nor the stop through the bad handles reached this
    // channel.
    EXPECT_GT(peak(record(kRate / 2)), 0.01f);
}

TEST_F(SoundPlayback, ReuseRestartsALiveChannelAndReplacesAStaleOne)
{
    const std::string path = trackPath("05 - Lumnika.mp3");
    const std::vector<float> start = reference(path);
    FMOD::Sound* sound = open(path);

    FMOD::Channel* channel = play(sound);
    record(kRate / 2);
    // The handle is live and half a second into the track. Reusing it keeps the same handle but
    // goes back to the start.
    FMOD::Channel* reused = play(sound, channel);
    EXPECT_EQ(reused, channel);
    std::vector<float> again = record(kRate / 4);
    // Sample for sample equal to the reference, so nothing of the interrupted run may remain in
    // the decoder or the mix.
    EXPECT_TRUE(std::equal(again.begin(), again.end(), start.begin())) << "plays from its start";

    reused->stop();
    FMOD::Channel* replaced = play(sound, reused);
    // Asking to reuse a stale channel is no error: the sound starts on a new handle and the old
    // one stays stale.
    EXPECT_NE(replaced, reused);
    bool playing = false;
    EXPECT_EQ(replaced->isPlaying(&playing), FMOD_OK);
    EXPECT_TRUE(playing);

    // A stream plays on one channel at a time: starting it elsewhere stops it here.
    FMOD::Channel* other = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &other), FMOD_OK);
    EXPECT_EQ(replaced->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(SoundPlayback, PauseKeepsThePosition)
{
    const std::string path = trackPath("07 - Mirta.mp3");
    const std::vector<float> whole = reference(path);
    FMOD::Channel* channel = play(open(path));

    // The track is heard in two parts, 20000 frames before the pause and the rest after it. The
    // silent recording in between is checked but not added, so the joined parts must match an
    // unbroken run.
    std::vector<float> heard = record(20000);
    ASSERT_EQ(channel->setPaused(true), FMOD_OK);
    bool paused = false;
    bool playing = false;
    channel->getPaused(&paused);
    channel->isPlaying(&playing);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(playing);
    EXPECT_EQ(peak(record(15000)), 0.0f) << "a paused channel is silent";
    ASSERT_EQ(channel->setPaused(false), FMOD_OK);
    const std::vector<float> rest = record(2 * kTrackFrames);
    heard.insert(heard.end(), rest.begin(), rest.end());

    // The joined recording is 20000 frames longer than the reference, all past the track's end;
    // the surplus is cut so that both have the same size.
    heard.resize(whole.size());
    for (size_t i = 0; i < whole.size(); ++i)
        ASSERT_FLOAT_EQ(heard[i], whole[i]) << "sample " << i;
}

TEST_F(SoundPlayback, MasterVolumeScalesTheMix)
{
    const std::string path = trackPath("10 - Rusty Harbor.mp3");
    const std::vector<float> full = reference(path);
    FMOD::Sound* sound = open(path);
    FMOD::ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), FMOD_OK);
    for (float volume : {0.5f, 0.25f, 0.0f}) {
        ASSERT_EQ(master->setVolume(volume), FMOD_OK);
        // Starts the track from its beginning for each volume, so that sample i here is the same
        // moment as sample i of the full-volume reference.
        FMOD::Channel* channel = play(sound);
        const std::vector<float> mix = record(kRate);
        channel->stop();
        for (size_t i = 0; i < mix.size(); ++i)
            ASSERT_NEAR(mix[i], full[i] * volume, 1e-6) << "volume " << volume << " sample " << i;
    }
    // Guards the loop above: if the track were silent, each scaled comparison would hold whatever
    // the volume did.
    EXPECT_GT(peak(full), 0.3f);
}

TEST_F(SoundPlayback, SpectrumPeaksInTheSineBandOfEachSpeaker)
{
    // Files at other rates are converted to the output's rate: same bands, same length.
    for (int fileRate : kSineFileRates) {
        SCOPED_TRACE(fileRate);
        FMOD::Channel* channel = play(open(sinePath(fileRate)));
        // Half a second in, the sine is sounding, so the spectra below are taken while the channel
        // plays.
        std::vector<float> mix = record(kRate / 2);
        float left[64];
        float right[64];
        ASSERT_EQ(channel->getSpectrum(left, 64, 0, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS), FMOD_OK);
        ASSERT_EQ(channel->getSpectrum(right, 64, 1, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS), FMOD_OK);
        EXPECT_EQ(std::max_element(left, left + 64) - left, kSineLeftBand);
        EXPECT_EQ(std::max_element(right, right + 64) - right, kSineRightBand);
        EXPECT_NEAR(left[kSineLeftBand], kSineAmplitude, 0.1);
        EXPECT_NEAR(right[kSineRightBand], kSineAmplitude, 0.1);
        // Each speaker must hold only its own sine; a mix-up or a blend of the two would show in
        // the other's band.
        EXPECT_LT(left[kSineRightBand], 0.02);
        EXPECT_LT(right[kSineLeftBand], 0.02);
        const std::vector<float> rest = record(kRate);
        mix.insert(mix.end(), rest.begin(), rest.end());
        // One and a half seconds are recorded, of which about one should sound. A file at half the
        // output's rate played without conversion would last half as long and miss the lower
        // bound; the upper one leaves room for some padding.
        EXPECT_GT(audibleFrames(mix), kRate * 97 / 100);
        EXPECT_LT(audibleFrames(mix), kRate * 108 / 100);
        channel->stop();
    }

    FMOD::Channel* channel = play(open(sinePath()));
    record(kRate / 2);
    float left[64];
    ASSERT_EQ(channel->getSpectrum(left, 64, 0, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS), FMOD_OK);
    // Paused, the spectrum stays what it was; bad arguments are refused.
    channel->setPaused(true);
    record(kRate / 10);
    float still[64];
    ASSERT_EQ(channel->getSpectrum(still, 64, 0, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS), FMOD_OK);
    // Compared bit for bit: while paused, the silence in the output must not find its way into the
    // channel's spectrum.
    EXPECT_EQ(std::memcmp(still, left, sizeof left), 0);
    // One bad argument at a time: an odd band count, a speaker past left (0) and right (1), and no
    // array to write to.
    EXPECT_EQ(channel->getSpectrum(still, 63, 0, FMOD_DSP_FFT_WINDOW_RECT), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(channel->getSpectrum(still, 64, 2, FMOD_DSP_FFT_WINDOW_RECT), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(channel->getSpectrum(nullptr, 64, 0, FMOD_DSP_FFT_WINDOW_RECT), FMOD_ERR_INVALID_PARAM);
}

TEST_F(SoundPlayback, TruncatedMp3PlaysWhatItHasAndEnds)
{
    FMOD::Channel* channel = playWithCallback(open(truncatedPath()));
    const std::vector<float> mix = record(2 * kTrackFrames);
    system->update();
    // Running out of data early counts as an ordinary end, reported once, so a player waiting for
    // it still moves on.
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(ends.channel, reinterpret_cast<FMOD_CHANNEL*>(channel));
    const int heard = audibleFrames(mix);
    // Wide bounds: a good part of the track must be heard, yet clearly less than the whole.
    EXPECT_GT(heard, kTrackFrames * 3 / 10);
    EXPECT_LT(heard, kTrackFrames * 7 / 10);
}

// The whole file's playing time, whatever its rate; a time unit the layer
// does not know is refused.
TEST_F(SoundPlayback, LengthIsTheFilesPlayingTimeInMilliseconds)
{
    struct Case {
        std::string path;
        unsigned int ms;
    };
    const Case cases[] = {
        {trackPath("05 - Lumnika.mp3"), static_cast<unsigned int>(kTrackSeconds * 1000)},
        {sinePath(kRate), 1000},
        {sinePath(22050), 1000},
    };
    for (const Case& c : cases) {
        unsigned int length = 0;
        EXPECT_EQ(open(c.path)->getLength(&length, FMOD_TIMEUNIT_MS), FMOD_OK);
        // Without a header that tells them, the encoder's delay and padding
        // (about 1100 samples) and the rest of the last frame count too: at
        // 22.05 kHz up to about 76 ms.
        EXPECT_GE(length, c.ms) << c.path;
        // At 22.05 kHz, 1100 samples are about 50 ms and a last frame of 576 about 26 ms: 76 ms
        // together, within the 80 allowed.
        EXPECT_LE(length, c.ms + 80) << c.path;
    }
    unsigned int length = 0;
    EXPECT_EQ(open(sinePath())->getLength(&length, 0x2u), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(open(sinePath())->getLength(nullptr, FMOD_TIMEUNIT_MS), FMOD_ERR_INVALID_PARAM);
}

TEST_F(SoundPlayback, ReleaseFreesSoundsAndLeavesHandlesStale)
{
    FMOD::Sound* sound = open(trackPath("11 - Piora.mp3"));
    int marker = 0;
    EXPECT_EQ(sound->setUserData(&marker), FMOD_OK);
    void* userData = nullptr;
    EXPECT_EQ(sound->getUserData(&userData), FMOD_OK);
    EXPECT_EQ(userData, &marker);
    FMOD::Channel* channel = play(sound);
    record(kRate / 4);
    // Released while its channel still plays: the channel must go with it and its handle turn
    // stale.
    EXPECT_EQ(sound->release(), FMOD_OK);
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    // The released sound is passed on purpose; it must be recognised as stale and refused, not
    // used.
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_ERR_INVALID_HANDLE);

    FMOD::Channel* survivor = play(open(trackPath("12 - Bebenek.mp3")));
    EXPECT_EQ(system->close(), FMOD_OK);
    EXPECT_EQ(survivor->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    // The same stale sound as above now gives a different error, so a closed system must be
    // noticed before the sound is looked at.
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_ERR_UNINITIALIZED);
}

} // namespace
