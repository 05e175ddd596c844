// The album as one piece in FLAC, Ogg Vorbis and Opus too: one endless sine
// cut into thirteen one-second tracks of each format plays without a break
// or a drop across every track change. The files carry the track table's names, so the player
// opens them from the working folder; the decoder goes by their first bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_player_fixture.h"
#include "support/album_copies.h"
#include "support/recording.h"

using namespace audiotest;
using albumcopy::Format;

namespace {

constexpr int ToneHz = 441;
constexpr int UpdateFrames = 512;

struct Encoding {
    const char* name;
    Format format;
    int rate;
    // Frames a cycle may lie off the first one's phase: none for lossless
    // FLAC; a lossy codec smears the cut a little; a file at another rate
    // than the mix is resampled, and its phase drifts slowly over the album.
    double largestShift;
};

void PrintTo(const Encoding& encoding, std::ostream* out) { *out << encoding.name; }

class PlayerOnEncodedToneAlbum : public PlayerOnDemoAlbum, public ::testing::WithParamInterface<Encoding> {
protected:
    fs::path album() override
    {
        return albumcopy::toneAlbum(fs::path(LUMNIKA_BINARY_DIR) / "tone-albums", trackNames(),
                                    GetParam().format, 1, ToneHz, GetParam().rate);
    }
};

TEST_P(PlayerOnEncodedToneAlbum, PlaysAsOneUnbrokenTone)
{
    player->play();
    std::vector<float> heard;
    int changes = 0;
    for (int step = 0; changes < 13 && step < 15 * MixRate / UpdateFrames; ++step) {
        mix(UpdateFrames, &heard);
        const int track = player->currentTrack();
        player->update();
        changes += player->currentTrack() != track;
    }
    ASSERT_EQ(changes, 13);
    const ToneFlaws flaws = toneFlaws(heard, MixRate / ToneHz);
    EXPECT_GT(flaws.cycles, 12 * ToneHz);
    EXPECT_LE(flaws.longestQuietRun, 1);
    EXPECT_LT(flaws.largestShift, GetParam().largestShift) << "at frame " << flaws.worstCycleFrame;
    EXPECT_GT(flaws.lowestLevel, 0.45);
}

INSTANTIATE_TEST_SUITE_P(Formats, PlayerOnEncodedToneAlbum,
                         ::testing::Values(Encoding{"Flac", Format::Flac, MixRate, 0.05},
                                           Encoding{"Vorbis", Format::Vorbis, MixRate, 0.5},
                                           Encoding{"Opus", Format::Opus, 48000, 100.0}),
                         [](const ::testing::TestParamInfo<Encoding>& row) { return row.param.name; });

} // namespace
