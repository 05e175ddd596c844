/*
 * Loads raw float recordings and measures loudness per half second, the audible length, the peak
 * and the steadiness of a tone. The measures work on interleaved samples in memory, except the
 * last-level one, which reads the file itself at each call. The tone check narrows the recording
 * to the audible span of the left channel, then looks for quiet runs, and then compares phase and
 * amplitude cycle by cycle.
 */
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
    // The division drops an incomplete float at the end: 4099 bytes give 1024 samples.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::vector<double> halfSecondLevels(const std::vector<float>& stereo, int rate)
{
    std::vector<double> levels;
    const std::size_t stretch = static_cast<std::size_t>(rate); // two channels: half a second
    // An unfinished last stretch is ignored: at 44100, 100000 samples give two levels and leave
    // 11800 unused.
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
        // Dividing by two turns a sample index into a frame, so either channel can mark it. Loud
        // samples 10 and 17 lie in frames 5 and 8, which counts as 4 frames.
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

namespace {

// Where the left channel is first and last louder than -60 dB of full scale.
bool audibleSpan(const std::vector<float>& stereo, long* first, long* last)
{
    *first = *last = -1;
    for (std::size_t frame = 0; 2 * frame < stereo.size(); ++frame) {
        if (std::fabs(stereo[2 * frame]) <= 1e-3f)
            continue;
        if (*first < 0)
            *first = static_cast<long>(frame);
        *last = static_cast<long>(frame);
    }
    return *first >= 0;
}

} // namespace

ToneFlaws toneFlaws(const std::vector<float>& stereo, int period)
{
    ToneFlaws flaws;
    long first = 0, last = 0;
    if (!audibleSpan(stereo, &first, &last))
        return flaws;
    int quiet = 0;
    for (long frame = first; frame <= last; ++frame) {
        // A sine passes through zero twice a cycle, so even an unbroken tone shows short quiet
        // runs.
        quiet = std::fabs(stereo[2 * frame]) < 0.01f ? quiet + 1 : 0;
        flaws.longestQuietRun = std::max(flaws.longestQuietRun, quiet);
    }
    // Each cycle's phase, measured against the same sine and cosine fixed to
    // the recording's frame numbers: an unbroken tone keeps one phase.
    const double step = 2.0 * M_PI / period;
    double firstPhase = 0.0;
    // Starts above the amplitude 1 of a full-scale sine, so that the first cycle replaces it.
    flaws.lowestLevel = 2.0;
    // With period 100 and a span from 0 to 1000, cycles start at 0 to 700, which makes 8.
    for (long start = first; start + 3 * period <= last; start += period, ++flaws.cycles) {
        double sine = 0.0, cosine = 0.0;
        for (long frame = start; frame < start + period; ++frame) {
            sine += stereo[2 * frame] * std::sin(step * (frame % period));
            cosine += stereo[2 * frame] * std::cos(step * (frame % period));
        }
        // For a tone A * sin(step * n + p) the sums are proportional to cos p and sin p, so this
        // gives p whatever the loudness.
        const double phase = std::atan2(cosine, sine);
        if (flaws.cycles == 0)
            firstPhase = phase;
        // The remainder wraps the difference to half a turn either way, so phases just across the
        // wrap count as close. Dividing by step gives frames: a quarter turn at period 100 is 25,
        // and no shift can exceed 50.
        const double off = std::remainder(phase - firstPhase, 2.0 * M_PI) / step;
        if (std::fabs(off) > flaws.largestShift) {
            flaws.largestShift = std::fabs(off);
            flaws.worstCycleFrame = static_cast<int>(start);
        }
        // Scales the sums back to an amplitude: a sine of 0.5 with period 100 gives a hypotenuse
        // of 25, hence 0.5.
        flaws.lowestLevel = std::min(flaws.lowestLevel, 2.0 * std::hypot(sine, cosine) / period);
    }
    return flaws;
}
