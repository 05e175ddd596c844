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
