/*
 * Makes the audio tests' input files on demand and runs a sound system whose mix advances when a
 * test asks. Each path function hands a file name and a maker to made(), which runs the maker only
 * if the shared temporary folder lacks that name. The truncated and tagged files derive from a
 * demo-album track, itself made by the same route. Makers that encode or run the album tool throw
 * if that fails. SetUp must succeed before open and record, which use the system and clock it
 * sets.
 */
#include "unit/sound_fixtures.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "platform/sound/manual_clock_output.h"
#include "platform/sound/sound_system.h"
#include "support/temp_folder.h"
#include "tools/demo_album/mp3_writer.h"
#include "tools/demo_album/synth.h"

namespace sound_test {
namespace {

namespace fs = std::filesystem;

std::string sineName(int rate) { return "sine" + std::to_string(rate) + ".mp3"; }

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

void makeSine(const fs::path& path, int rate)
{
    const int frames = rate; // one second
    std::vector<float> samples(2 * frames);
    // Bands are counted at the mix rate, not the file's, so files of different rates hold the same
    // tones: 8 * 44100 / 128 = 2756.25 Hz left, 20 * 44100 / 128 = 6890.625 Hz right.
    const double leftHz = kSineLeftBand * kRate / 128.0;
    const double rightHz = kSineRightBand * kRate / 128.0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        samples[2 * i] = kSineAmplitude * static_cast<float>(std::sin(2 * std::numbers::pi * leftHz * t));
        samples[2 * i + 1] =
            kSineAmplitude * static_cast<float>(std::sin(2 * std::numbers::pi * rightHz * t));
    }
    std::string error;
    if (!demo::writeMp3(path.string(), samples, rate, &error))
        throw std::runtime_error(error);
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void makeTruncated(const fs::path& source, const fs::path& path)
{
    const std::string bytes = readBytes(source);
    writeBytes(path, bytes.substr(0, bytes.size() / 2 + 77)); // cut inside a frame
}

// The track behind an ID3v2.3 tag of 2000 bytes of padding.
void makeTagged(const fs::path& source, const fs::path& path)
{
    const int size = 2000;
    std::string tag = "ID3";
    // A braced list keeps the zero bytes; a plain string literal would end at the first one.
    tag += {'\x03', '\x00', '\x00'};
    // The size is stored seven bits to a byte, high part first, and leaves out the ten-byte
    // header: 2000 = 15 * 128 + 80 gives 0, 0, 15, 80.
    for (int shift : {21, 14, 7, 0})
        tag += static_cast<char>((size >> shift) & 0x7f);
    tag += std::string(size, '\0');
    writeBytes(path, tag + readBytes(source));
}

std::string makeNoise()
{
    std::string bytes(20000, '\0');
    // A fixed seed gives the same bytes on every run; the 32-bit arithmetic wraps, and the top
    // byte is used because the low bits repeat sooner.
    uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Each file is made the first time a test asks for it.
template <typename Make> std::string made(const std::string& name, Make make)
{
    const fs::path path = fs::path(fixtureFolder()) / name;
    // Existence alone decides, so an empty file counts as made, and different contents need
    // different names.
    if (!fs::exists(path))
        make(path);
    return path.string();
}

void makeTrack(const fs::path& path)
{
    // atoi stops at the first non-digit, so a name starting "04 - " asks for track 4.
    const std::string number = std::to_string(std::atoi(path.filename().c_str()));
    const std::string command = std::string("'") + DEMO_ALBUM_TOOL + "' --out '" +
                                path.parent_path().string() + "' --seconds " + std::to_string(kTrackSeconds) +
                                " --track " + number;
    // The tool is given only a folder and a number, so the file must also turn up under the name
    // asked for.
    if (std::system(command.c_str()) != 0 || !fs::exists(path))
        throw std::runtime_error("demo-album failed for " + path.string());
}

} // namespace

const std::string& fixtureFolder()
{
    static TempFolder folder("lumnika-sound");
    static const std::string path = folder.path().string();
    return path;
}

std::string trackPath(const char* fileName) { return made(fileName, makeTrack); }

std::string sinePath(int fileRate)
{
    return made(sineName(fileRate), [fileRate](const fs::path& path) { makeSine(path, fileRate); });
}

std::string toneSlicePath(int index)
{
    return made("tone" + std::to_string(index) + ".mp3", [index](const fs::path& path) {
        std::string error;
        // Slice 2 starts at frame 60000 of the sine.
        const std::vector<float> samples =
            demo::toneSlice(441.0, static_cast<long>(index) * kToneSliceFrames, kToneSliceFrames, kRate);
        if (!demo::writeMp3(path.string(), samples, kRate, &error))
            throw std::runtime_error(error);
    });
}

std::string truncatedPath()
{
    return made("truncated.mp3",
                [](const fs::path& path) { makeTruncated(trackPath("01 - Slad.mp3"), path); });
}

std::string taggedPath()
{
    return made("tagged.mp3", [](const fs::path& path) { makeTagged(trackPath("01 - Slad.mp3"), path); });
}

std::string textPath()
{
    return made("text.mp3", [](const fs::path& path) {
        writeBytes(path, "This is not music, only a few words of text.\n");
    });
}

std::string emptyPath()
{
    return made("empty.mp3", [](const fs::path& path) { writeBytes(path, ""); });
}

std::string noisePath()
{
    return made("noise.mp3", [](const fs::path& path) { writeBytes(path, makeNoise()); });
}

void ManualClockSound::SetUp()
{
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    auto output = std::make_unique<sound::ManualClockOutput>(kRate);
    // Taken before the move, which empties output and passes ownership on.
    clock = output.get();
    ASSERT_EQ(sound::SoundSystem::from(system)->start(100, std::move(output)), FMOD_OK);
}

void ManualClockSound::TearDown() { system->release(); }

FMOD::Sound* ManualClockSound::open(const std::string& path)
{
    FMOD::Sound* sound = nullptr;
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(system->createStream(path.c_str(), FMOD_SOFTWARE, nullptr, &sound), FMOD_OK) << path;
    return sound;
}

std::vector<float> ManualClockSound::record(int frames)
{
    std::vector<float> mix;
    clock->advance(frames, &mix);
    return mix;
}

} // namespace sound_test
