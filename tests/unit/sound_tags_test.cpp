// The tracks' tags are read from a file's head and tail only: a huge file
// named like a track costs no more than a small one, and tags behind a large
// picture are still found.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sound/track_tags.h"
#include "support/album_copies.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using albumcopy::Format;
using Clock = std::chrono::steady_clock;

constexpr std::uintmax_t kHugeFile = 1ull << 30; // sparse: it takes no room
// Reading one such file took 80 s (MP3) and 5 s (FLAC) when the whole file
// was searched; a bound that only a search of the file could break.
constexpr std::chrono::seconds kBound{2};

const Format kFormats[] = {Format::Mp3, Format::Flac, Format::Vorbis, Format::Opus};

// Reads the tags, failing the test if that took longer than the bound.
bool timedRead(const fs::path& file, sound::TrackTags* tags)
{
    const auto start = Clock::now();
    const bool read = sound::readTrackTags(file.string(), tags);
    EXPECT_LT(Clock::now() - start, kBound) << file;
    return read;
}

TEST(TrackTagsWindow, AHugeFileIsReadInBoundedTime)
{
    TempFolder folder;
    for (const Format format : kFormats) {
        const std::string ending = albumcopy::endingOf(format);
        // Nothing but zeros: no tag, and nothing that ends a search early.
        const fs::path empty = folder.path() / ("Track01." + ending);
        {
            std::ofstream(empty).put('\0');
        }
        fs::resize_file(empty, kHugeFile);
        sound::TrackTags tags;
        EXPECT_FALSE(timedRead(empty, &tags)) << empty;

        // A tagged track followed by a gigabyte of nothing: its tags still count.
        const fs::path grown = folder.path() / ("Track03." + ending);
        ASSERT_TRUE(albumcopy::writeMusic(grown, format, 4800, 48000)) << grown;
        ASSERT_TRUE(albumcopy::writeTags(grown, albumcopy::albumTags(3))) << grown;
        fs::resize_file(grown, kHugeFile);
        ASSERT_TRUE(timedRead(grown, &tags)) << grown;
        EXPECT_EQ(tags.title, "Kręg") << grown;
        EXPECT_EQ(tags.number, 3) << grown;
    }
}

TEST(TrackTagsWindow, TagsBehindALargePictureAreRead)
{
    TempFolder folder;
    for (const Format format : {Format::Mp3, Format::Flac}) {
        const fs::path file = folder.path() / (std::string("Track05.") + albumcopy::endingOf(format));
        ASSERT_TRUE(albumcopy::writeMusic(file, format, 4800, 48000)) << file;
        ASSERT_TRUE(albumcopy::writeTagsBehindPicture(file, format, albumcopy::albumTags(5), 3u << 20))
            << file;
        sound::TrackTags tags;
        ASSERT_TRUE(timedRead(file, &tags)) << file;
        EXPECT_EQ(tags.title, "Lumnika") << file;
        EXPECT_EQ(tags.artist, "Kestrava") << file;
    }
}

} // namespace
