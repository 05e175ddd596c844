/*
 * Turns a block of samples into band magnitudes: the samples are weighted, run through a real FFT
 * and scaled. What depends on the band count lives in a Transform, made on first use and then
 * shared by sampleBuffer() and analyze(), with window weights cached in it by type. analyze()
 * writes into the Transform's own arrays, so calls on one analyzer must not overlap; the mutex
 * covers only making and destroying plans.
 */
#include "platform/sound/spectrum.h"

#include <fftw3.h>

#include <cmath>
#include <mutex>
#include <numbers>
#include <numeric>

namespace sound {
namespace {

// FFTW's planner is not thread-safe; plans are made and destroyed under this.
std::mutex& plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// x is the position in the window, from 0 up to but not including 1. Hanning gives 0 at x = 0 and
// 1 at x = 0.5; a type without a case weighs everything 1.
double windowWeight(FMOD_DSP_FFT_WINDOW type, double x)
{
    const double c1 = std::cos(2.0 * std::numbers::pi * x);
    const double c2 = std::cos(4.0 * std::numbers::pi * x);
    const double c3 = std::cos(6.0 * std::numbers::pi * x);
    switch (type) {
    case FMOD_DSP_FFT_WINDOW_TRIANGLE: return 1.0 - std::fabs(2.0 * x - 1.0);
    case FMOD_DSP_FFT_WINDOW_HAMMING: return 0.54 - 0.46 * c1;
    case FMOD_DSP_FFT_WINDOW_HANNING: return 0.5 - 0.5 * c1;
    case FMOD_DSP_FFT_WINDOW_BLACKMAN: return 0.42 - 0.5 * c1 + 0.08 * c2;
    case FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS: return 0.35875 - 0.48829 * c1 + 0.14128 * c2 - 0.01168 * c3;
    default: return 1.0;
    }
}

} // namespace

std::vector<float> makeWindow(FMOD_DSP_FFT_WINDOW type, int length)
{
    std::vector<float> weights(length);
    for (int i = 0; i < length; ++i)
        weights[i] = static_cast<float>(windowWeight(type, static_cast<double>(i) / length));
    return weights;
}

struct SpectrumAnalyzer::Transform {
    explicit Transform(int bands) : size(2 * bands), samples(2 * bands)
    {
        input = fftwf_alloc_real(size);
        // A real FFT of n samples yields n / 2 + 1 complex values: 64 bands take 128 samples and
        // give 65.
        output = fftwf_alloc_complex(size / 2 + 1);
        std::lock_guard<std::mutex> lock(plannerMutex());
        plan = fftwf_plan_dft_r2c_1d(size, input, output, FFTW_ESTIMATE);
    }
    ~Transform()
    {
        {
            std::lock_guard<std::mutex> lock(plannerMutex());
            fftwf_destroy_plan(plan);
        }
        fftwf_free(input);
        fftwf_free(output);
    }
    int size;
    float* input;
    fftwf_complex* output;
    fftwf_plan plan;
    std::map<int, std::vector<float>> windows; // by window type
    std::vector<float> samples;                // the callers' sample buffer
};

SpectrumAnalyzer::SpectrumAnalyzer() = default;
SpectrumAnalyzer::~SpectrumAnalyzer() = default;

bool SpectrumAnalyzer::validBandCount(int bands)
{
    // A power of two shares no bit with the number below it: 128 & 127 is 0, but 96 & 95 is 64.
    return bands >= 64 && bands <= kMaxBands && (bands & (bands - 1)) == 0;
}

SpectrumAnalyzer::Transform& SpectrumAnalyzer::transform(int bands)
{
    std::unique_ptr<Transform>& slot = transforms_[bands];
    if (!slot)
        slot = std::make_unique<Transform>(bands);
    return *slot;
}

float* SpectrumAnalyzer::sampleBuffer(int bands) { return transform(bands).samples.data(); }

void SpectrumAnalyzer::analyze(const float* samples, int bands, FMOD_DSP_FFT_WINDOW window, float* out)
{
    Transform& t = transform(bands);
    std::vector<float>& weights = t.windows[window];
    if (weights.empty())
        weights = makeWindow(window, t.size);
    for (int i = 0; i < t.size; ++i)
        t.input[i] = samples[i] * weights[i];
    fftwf_execute(t.plan);
    // A real sine puts only half its amplitude in its positive frequency, hence the 2. With 128
    // Hanning weights the sum is 64, so a centred sine of amplitude 1 has magnitude 32, and 32 * 2
    // / 64 gives 1.
    const float scale = 2.0f / std::accumulate(weights.begin(), weights.end(), 0.0f);
    // The last FFT value, at half the sample rate, is left out.
    for (int k = 0; k < bands; ++k)
        out[k] = scale * std::hypot(t.output[k][0], t.output[k][1]);
}

} // namespace sound
