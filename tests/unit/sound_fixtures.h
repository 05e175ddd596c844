// Files and helpers shared by the audio layer's tests: a short demo album
// made once per run, a two-tone sine MP3, a truncated MP3 and non-MP3 files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sound/fmod.h"

namespace sound {
class ManualClockOutput;
}

namespace sound_test {

constexpr int kRate = 44100;
constexpr double kTrackSeconds = 1.5;

constexpr int kSineFileRates[] = {kRate, 48000, 22050};
// Sines centred on spectrum bands of a 64-band spectrum at kRate.
constexpr int kSineLeftBand = 8;
constexpr int kSineRightBand = 20;
constexpr float kSineAmplitude = 0.8f;

// Folder holding the files below, each made on first use; removed at exit.
const std::string& fixtureFolder();

std::string trackPath(const char* fileName); // a demo-album track
// One second of two sines, left on kSineLeftBand, right on kSineRightBand,
// in a file of one of kSineFileRates.
std::string sinePath(int fileRate = kRate);
// Slice `index` (0, 1, ...) of one endless 441 Hz sine, kToneSliceFrames
// long: slices played one after another join without a break.
constexpr int kToneSliceFrames = 30000; // not a whole number of MP3 frames
constexpr int kTonePeriod = kRate / 441;
std::string toneSlicePath(int index);
std::string truncatedPath(); // the first half of a track's bytes
std::string taggedPath();    // a track behind an ID3v2 tag
std::string textPath();      // a text file named .mp3
std::string emptyPath();     // an empty file named .mp3
std::string noisePath();     // random bytes named .mp3

// A sound system whose mix runs on a clock the test turns: a
// ManualClockOutput at kRate, started with 100 channels.
class ManualClockSound : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A stream of the file, expected to open.
    FMOD::Sound* open(const std::string& path);
    // Mixes `frames` and returns them, interleaved stereo.
    std::vector<float> record(int frames);

    FMOD::System* system = nullptr;
    sound::ManualClockOutput* clock = nullptr;
};

} // namespace sound_test
