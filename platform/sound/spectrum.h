// Magnitude spectra of sample blocks: window, real FFT (FFTW, single
// precision), one value per band, lowest first, scaled by 2 / sum(window) so
// that a sine of amplitude A centred on a band gives A in that band.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/sound/fmod.h"
#include "platform/sound/audio_frame_queues.h"

namespace sound {

// Weights of the window, `length` long (periodic form).
std::vector<float> makeWindow(FMOD_DSP_FFT_WINDOW type, int length);

class SpectrumAnalyzer {
public:
    SpectrumAnalyzer();
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    static constexpr int kMaxBands = SampleHistory::kLength / 2;
    // A power of two from 64 to kMaxBands.
    static bool validBandCount(int bands);

    // samples: 2 * bands values, oldest first. out: `bands` magnitudes.
    // Allocates only the first time a band count or a window is used.
    void analyze(const float* samples, int bands, FMOD_DSP_FFT_WINDOW window, float* out);
    // Room for the 2 * bands samples of one analysis, kept for reuse, so that
    // a caller who asks for a spectrum every frame allocates nothing.
    float* sampleBuffer(int bands);

private:
    struct Transform;
    Transform& transform(int bands);

    std::map<int, std::unique_ptr<Transform>> transforms_;
};

} // namespace sound
