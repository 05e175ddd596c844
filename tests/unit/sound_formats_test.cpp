// FLAC, Ogg Vorbis and Opus beside MP3: each decodes to exactly the frames
// that were encoded, its length is known exactly, and a damaged file is
// refused or played as far as it goes, as a damaged MP3 is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound/fmod.h"
#include "platform/sound/manual_clock_output.h"
#include "platform/sound/sound_system.h"
#include "platform/sound/stream_decoder.h"
#include "support/album_copies.h"
#include "unit/sound_fixtures.h"

namespace {

namespace fs = std::filesystem;
using albumcopy::Format;

struct Encoded {
    Format format;
    int rate;
    int frames;
};

// Frame counts that fill no codec's block evenly.
const Encoded kFiles[] = {
    {Format::Flac, 44100, 44100 + 1234},   {Format::Flac, 22050, 11025 + 7},
    {Format::Vorbis, 44100, 44100 + 4321}, {Format::Vorbis, 48000, 24000 + 77},
    {Format::Opus, 48000, 48000 + 999},
};

std::string fileFor(const Encoded& e)
{
    return sound_test::fixtureFolder() + "/tone-" + std::to_string(e.rate) + "-" + std::to_string(e.frames) +
           "." + albumcopy::endingOf(e.format);
}

std::string made(const Encoded& e)
{
    const std::string path = fileFor(e);
    if (!fs::exists(path)) {
        EXPECT_TRUE(albumcopy::writeMusic(path, e.format, e.frames, e.rate)) << path;
    }
    return path;
}

// Every frame the decoder gives, at the file's own rate.
long long decodedFrames(const std::string& path, int rate)
{
    FMOD_RESULT error = FMOD_OK;
    std::unique_ptr<sound::StreamDecoder> decoder = sound::StreamDecoder::open(path, rate, &error);
    EXPECT_EQ(error, FMOD_OK) << path;
    if (!decoder)
        return -1;
    std::vector<float> frames(2 * 4096);
    long long total = 0;
    while (!decoder->finished())
        total += decoder->read(frames.data(), 4096);
    return total;
}

std::string copyWithBytes(const std::string& from, const std::string& to, std::size_t keep,
                          std::size_t spoilFrom)
{
    std::ifstream in(from, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    bytes.resize(std::min(keep, bytes.size()));
    for (std::size_t i = spoilFrom; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131 + 7);
    std::ofstream(to, std::ios::binary) << bytes;
    return to;
}

TEST(SoundFormats, EachDecodesToExactlyTheFramesEncodedAndKnowsItsLength)
{
    for (const Encoded& e : kFiles) {
        const std::string path = made(e);
        SCOPED_TRACE(path);
        EXPECT_EQ(decodedFrames(path, e.rate), e.frames);
        unsigned int lengthMs = 0;
        EXPECT_EQ(sound::StreamDecoder::probe(path, &lengthMs), FMOD_OK);
        EXPECT_EQ(lengthMs, static_cast<unsigned int>(static_cast<long long>(e.frames) * 1000 / e.rate));
    }
}

// A head that does not decode is refused with the MP3's error; a FLAC file
// cut short plays what it has and ends, as an MP3 does.
TEST(SoundFormats, ADamagedFileIsRefusedOrPlaysAsFarAsItGoes)
{
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    ASSERT_EQ(sound::SoundSystem::from(system)->start(
                  100, std::make_unique<sound::ManualClockOutput>(sound_test::kRate)),
              FMOD_OK);
    const std::string folder = sound_test::fixtureFolder();
    for (const Encoded& e : kFiles) {
        const std::string path = made(e);
        SCOPED_TRACE(path);
        const std::string ending = albumcopy::endingOf(e.format);
        const std::size_t size = fs::file_size(path);
        FMOD::Sound* sound = nullptr;
        const std::string spoiled = copyWithBytes(path, folder + "/spoiled." + ending, size, 4);
        EXPECT_EQ(system->createStream(spoiled.c_str(), FMOD_SOFTWARE, nullptr, &sound), FMOD_ERR_FORMAT);
        const std::string empty = copyWithBytes(path, folder + "/head-only." + ending, 4, 4);
        EXPECT_EQ(system->createStream(empty.c_str(), FMOD_SOFTWARE, nullptr, &sound), FMOD_ERR_FORMAT);

        if (e.frames < 40000)
            continue; // half of it would be too short to pass for music
        const std::string cut = copyWithBytes(path, folder + "/cut." + ending, size / 2, size);
        if (e.format != Format::Flac) {
            // An Ogg stream cut short has no last page to tell its length:
            // libsndfile refuses it.
            EXPECT_EQ(system->createStream(cut.c_str(), FMOD_SOFTWARE, nullptr, &sound), FMOD_ERR_FORMAT);
            continue;
        }
        ASSERT_EQ(system->createStream(cut.c_str(), FMOD_SOFTWARE, nullptr, &sound), FMOD_OK);
        const long long frames = decodedFrames(cut, e.rate);
        EXPECT_GT(frames, e.frames / 5);
        EXPECT_LT(frames, e.frames);
    }
    system->release();
}

// Cut elsewhere, an Ogg stream opens without a last page: its length is not
// known (0), and it plays what it has.
TEST(SoundFormats, AnOggStreamCutShortWithoutALengthPlaysWhatItHas)
{
    const std::string folder = sound_test::fixtureFolder();
    for (const Encoded& e :
         {Encoded{Format::Vorbis, 48000, 3 * 48000}, Encoded{Format::Opus, 48000, 3 * 48000}}) {
        const std::string path = made(e);
        const std::size_t size = fs::file_size(path);
        int opened = 0;
        for (int percent = 10; percent < 100; percent += 2) {
            const std::string cut = copyWithBytes(
                path, folder + "/cut-" + std::to_string(percent) + "." + albumcopy::endingOf(e.format),
                size * percent / 100, size);
            SCOPED_TRACE(cut);
            unsigned int lengthMs = 1;
            if (sound::StreamDecoder::probe(cut, &lengthMs) != FMOD_OK)
                continue;
            ++opened;
            EXPECT_EQ(lengthMs, 0u);
            const long long frames = decodedFrames(cut, e.rate);
            EXPECT_GT(frames, 0);
            EXPECT_LT(frames, e.frames);
        }
        EXPECT_GT(opened, 0) << path << ": no cut opened, so nothing was checked";
    }
}

} // namespace
