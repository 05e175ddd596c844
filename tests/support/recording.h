#pragma once
// The sound a test heard: interleaved stereo 32-bit floats, as SDL's disk
// audio driver writes them to its file and as the manual-clock output hands
// them over.

#include <filesystem>
#include <vector>

// The rate the player's output asks the device for, and gets from the disk driver.
constexpr int kRecordingRate = 44100;

// The samples of a recording file (SDL_DISKAUDIOFILE); empty when there is none.
std::vector<float> readRecording(const std::filesystem::path& path);

// The root mean square of each whole half second.
std::vector<double> halfSecondLevels(const std::vector<float>& stereo, int rate = kRecordingRate);

// The level of the last whole half second recorded so far in a recording
// file; -1 before there is one.
double lastHalfSecondLevel(const std::filesystem::path& path);

// Frames from the first to the last sample louder than `floor`.
int audibleFrames(const std::vector<float>& stereo, float floor = 1e-4f);

// The largest magnitude of any sample.
float peak(const std::vector<float>& stereo);

// How far a recording of a steady sine, `period` frames to a cycle, strays
// from one unbroken tone, looked at in its left channel from the first to
// the last audible frame (the last two cycles left out, where a stop may
// cut it).
struct ToneFlaws {
    int cycles = 0;            // whole cycles looked at
    int longestQuietRun = 0;   // samples in a row below 1 % of full scale
    double largestShift = 0.0; // frames a cycle lies off the first cycle's phase
    double lowestLevel = 0.0;  // the smallest amplitude of a cycle
    int worstCycleFrame = -1;  // where the largest shift was found
};
ToneFlaws toneFlaws(const std::vector<float>& stereo, int period);
