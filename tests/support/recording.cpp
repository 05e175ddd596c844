#include "support/recording.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

std::vector<float> readRecording(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::vector<double> halfSecondLevels(const std::vector<float>& stereo, int rate)
{
    std::vector<double> levels;
    const std::size_t stretch = static_cast<std::size_t>(rate); // two channels: half a second
    for (std::size_t start = 0; start + stretch <= stereo.size(); start += stretch) {
        double power = 0;
        for (std::size_t i = start; i < start + stretch; ++i)
            power += stereo[i] * stereo[i];
        levels.push_back(std::sqrt(power / stretch));
    }
    return levels;
}

double lastHalfSecondLevel(const std::filesystem::path& path)
{
    const std::vector<double> levels = halfSecondLevels(readRecording(path));
    return levels.empty() ? -1.0 : levels.back();
}

int audibleFrames(const std::vector<float>& stereo, float floor)
{
    long first = -1;
    long last = -1;
    for (std::size_t i = 0; i < stereo.size(); ++i) {
        if (std::fabs(stereo[i]) <= floor)
            continue;
        if (first < 0)
            first = static_cast<long>(i / 2);
        last = static_cast<long>(i / 2);
    }
    return first < 0 ? 0 : static_cast<int>(last - first + 1);
}

float peak(const std::vector<float>& stereo)
{
    float most = 0.0f;
    for (float sample : stereo)
        most = std::max(most, std::fabs(sample));
    return most;
}
