// A silent output on a clock the caller turns: each advance() is that many
// frames of ideal real time, mixed at once. The mix waits for the decoder
// first, so what it gives is the same on every run. Used by tests and
// benchmarks.
#pragma once

#include <vector>

#include "platform/sound/audio_output.h"

namespace sound {

class ManualClockOutput : public AudioOutput {
public:
    explicit ManualClockOutput(int rate) : rate_(rate) {}

    bool start(MixSource* source) override;
    void stop() override { source_ = nullptr; }
    int sampleRate() const override { return rate_; }
    const char* name() const override { return "manual clock"; }

    // Mixes `frames` frames and, if `recorded` is given, appends them to it
    // (interleaved stereo).
    void advance(int frames, std::vector<float>* recorded = nullptr);

private:
    MixSource* source_ = nullptr;
    int rate_;
    std::vector<float> buffer_;
};

} // namespace sound
