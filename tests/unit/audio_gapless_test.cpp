// The album as one piece: on an album that is one endless sine cut into
// thirteen one-second tracks, in MP3 from the demo-album tool and in FLAC,
// Ogg Vorbis and Opus, the player's mix is that sine unbroken across every
// track change, the wrap from 13 to 1 included, while the machine logs and
// tells exactly what it does when there is a silence between tracks. The
// files carry the track table's names, so the player opens them from the
// working folder; the decoder goes by their first bytes.
// A command given after a track has ended in the mix but before the update
// has reported it still acts at once, with no second track sounding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_player_fixture.h"
#include "support/album_copies.h"
#include "support/demo_album.h"
#include "support/recording.h"

using namespace audiotest;
using albumcopy::Format;

namespace {

constexpr int ToneHz = 441;
constexpr int TonePeriod = MixRate / ToneHz;
constexpr int ToneTrackSeconds = 1;
// About the message loop's pace; a track's end falls inside a stretch mixed
// between two updates, as it does on a real device.
constexpr int UpdateFrames = 512;

struct Encoding {
    const char* name;
    Format format;
    int rate;
    // Frames a cycle may lie off the first one's phase: none for MP3 and
    // lossless FLAC; a lossy codec smears the cut a little; a file at
    // another rate than the mix is resampled, and its phase drifts slowly
    // over the album.
    double largestShift;
};

void PrintTo(const Encoding& encoding, std::ostream* out) { *out << encoding.name; }

class PlayerOnEncodedToneAlbum : public PlayerOnDemoAlbum, public ::testing::WithParamInterface<Encoding> {
protected:
    fs::path album() override
    {
        const Encoding& encoding = GetParam();
        if (encoding.format == Format::Mp3) {
            static const fs::path folder = toneAlbum(ToneTrackSeconds, ToneHz);
            return folder;
        }
        return albumcopy::toneAlbum(fs::path(LUMNIKA_BINARY_DIR) / "tone-albums", trackNames(),
                                    encoding.format, ToneTrackSeconds, ToneHz, encoding.rate);
    }
};

TEST_P(PlayerOnEncodedToneAlbum, PlaysAsOneUnbrokenToneWithEveryLineAndNotificationInItsPlace)
{
    player->play();
    std::vector<float> heard;
    int changes = 0;
    for (int step = 0; changes < 14 && step < 16 * MixRate / UpdateFrames; ++step) {
        mix(UpdateFrames, &heard);
        const int track = player->currentTrack();
        player->update();
        ASSERT_TRUE(player->channelPlaying()) << "step " << step;
        changes += player->currentTrack() != track;
    }
    ASSERT_EQ(changes, 14);
    EXPECT_EQ(player->currentTrack(), 1);

    std::vector<std::string> expected{"Playback: entered Playing"};
    std::vector<std::string> panelCalls{"Playing"};
    for (int end = 0; end < 14; ++end) {
        expected.insert(expected.end(), {"Playback: Stream End Callback", "Playback: [Playing] EventNext"});
        panelCalls.push_back("TrackChange");
    }
    EXPECT_EQ(log.take(), expected);
    EXPECT_EQ(panel.calls, panelCalls);

    const ToneFlaws flaws = toneFlaws(heard, TonePeriod);
    EXPECT_GT(flaws.cycles, 13 * ToneHz); // the whole lap and into the next
    EXPECT_LE(flaws.longestQuietRun, 1);
    EXPECT_LT(flaws.largestShift, GetParam().largestShift) << "at frame " << flaws.worstCycleFrame;
    EXPECT_GT(flaws.lowestLevel, 0.45);
}

INSTANTIATE_TEST_SUITE_P(Formats, PlayerOnEncodedToneAlbum,
                         ::testing::Values(Encoding{"Mp3", Format::Mp3, MixRate, 0.05},
                                           Encoding{"Flac", Format::Flac, MixRate, 0.05},
                                           Encoding{"Vorbis", Format::Vorbis, MixRate, 0.5},
                                           Encoding{"Opus", Format::Opus, 48000, 100.0}),
                         [](const ::testing::TestParamInfo<Encoding>& row) { return row.param.name; });

class PlayerOnToneAlbum : public PlayerOnDemoAlbum {
protected:
    fs::path album() override
    {
        static const fs::path folder = toneAlbum(ToneTrackSeconds, ToneHz);
        return folder;
    }
};

// Track 2's file is gone before track 1 starts, so track 3 is readied in its
// place: track 2 fails at its turn with the lines of today, and track 3
// follows track 1 without a gap (each track holds whole cycles of the tone).
TEST_F(PlayerOnToneAlbum, ATrackThatCannotStartIsPassedOverWithoutAGap)
{
    fs::rename(trackNames(2, 2)[0], "gone.mp3");
    player->play();
    std::vector<float> heard;
    for (int step = 0; player->currentTrack() == 0 && step < 2 * MixRate / UpdateFrames; ++step) {
        mix(UpdateFrames, &heard);
        player->update();
    }
    mix(MixRate / 2, &heard);
    EXPECT_EQ(player->currentTrack(), 2);
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{"Playback: entered Playing", "Playback: Stream End Callback",
                                        "Playback: [Playing] EventNext", "Playback: idx = 1, File not found.",
                                        "Playback: Stream End Callback", "Playback: [Playing] EventNext"}));
    const ToneFlaws flaws = toneFlaws(heard, TonePeriod);
    EXPECT_GT(flaws.cycles, ToneHz);
    EXPECT_LE(flaws.longestQuietRun, 1);
    EXPECT_LT(flaws.largestShift, 0.05) << "at frame " << flaws.worstCycleFrame;
    EXPECT_GT(flaws.lowestLevel, 0.45);
}

enum class Command { Next, Prev, Stop, Pause };

struct AfterAnUnreportedEnd {
    const char* name;
    Command command;
    std::vector<std::string> log;
    int currentTrack; // 1..13
    bool sounds;
};

void PrintTo(const AfterAnUnreportedEnd& row, std::ostream* out) { *out << row.name; }

class CommandAfterAnUnreportedEnd : public PlayerOnToneAlbum,
                                    public ::testing::WithParamInterface<AfterAnUnreportedEnd> {};

// Track 1 has ended in the mix and track 2 has taken over, but no update has
// reported the end yet when the command comes. What follows sounds as one
// track does: a second tone in another phase would raise the level.
TEST_P(CommandAfterAnUnreportedEnd, ActsAtOnce)
{
    const AfterAnUnreportedEnd& row = GetParam();
    player->play();
    mix(ToneTrackSeconds * MixRate + 1025);
    switch (row.command) {
    case Command::Next: player->nextTrack(); break;
    case Command::Prev: player->previousTrack(); break;
    case Command::Stop: player->stop(); break;
    case Command::Pause: player->pause(); break;
    }
    std::vector<float> heard;
    const float loudest = mix(MixRate / 2, &heard);
    player->update();
    mix(MixRate / 2, &heard);

    std::vector<std::string> expected{"Playback: entered Playing"};
    for (const std::string& line : row.log)
        expected.push_back("Playback: " + line);
    EXPECT_EQ(log.take(), expected);
    EXPECT_EQ(player->currentTrack() + 1, row.currentTrack);
    if (!row.sounds) {
        EXPECT_EQ(peak(heard), 0.0f);
        return;
    }
    EXPECT_LT(loudest, 0.52f);
    const ToneFlaws flaws = toneFlaws(heard, TonePeriod);
    EXPECT_LT(flaws.largestShift, 0.05);
    EXPECT_GT(flaws.lowestLevel, 0.45);
}

const AfterAnUnreportedEnd afterAnUnreportedEnd[] = {
    {"Next", Command::Next, {"[Playing] EventNext"}, 2, true},
    {"Prev", Command::Prev, {"[Playing] EventPrev"}, 13, true},
    {"Stop", Command::Stop, {"entered Stopped"}, 1, false},
    // The end is reported while paused, and Paused drops the step.
    {"Pause", Command::Pause, {"entered Paused", "Stream End Callback"}, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Commands, CommandAfterAnUnreportedEnd, ::testing::ValuesIn(afterAnUnreportedEnd),
                         [](const ::testing::TestParamInfo<AfterAnUnreportedEnd>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
