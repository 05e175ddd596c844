#pragma once
// What SDL's disk audio driver recorded of the player's mix
// (workDir()/audio.raw): interleaved stereo floats at the device's rate.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace e2e {

constexpr int DeviceRate = 44100; // what the disk driver is opened with

inline std::vector<float> recordedSamples(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// Root mean square of each half second of the recording.
inline std::vector<double> halfSecondLevels(const std::vector<float>& samples)
{
    std::vector<double> levels;
    const std::size_t stretch = DeviceRate; // stereo: half a second
    for (std::size_t start = 0; start + stretch <= samples.size(); start += stretch) {
        double power = 0;
        for (std::size_t i = start; i < start + stretch; ++i)
            power += samples[i] * samples[i];
        levels.push_back(std::sqrt(power / stretch));
    }
    return levels;
}

// The level of the last whole half second recorded so far; -1 before one.
inline double lastHalfSecondLevel(const std::filesystem::path& file)
{
    const std::vector<double> levels = halfSecondLevels(recordedSamples(file));
    return levels.empty() ? -1.0 : levels.back();
}

} // namespace e2e
