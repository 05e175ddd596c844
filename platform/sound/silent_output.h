// An output with no device: a thread of its own pulls the mix in real time
// and lets it go unheard, so the album keeps its clock while nothing can
// sound. Its timing is ideal: the n-th block is mixed when n blocks' worth
// of time has passed since start.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/sound/audio_output.h"

namespace sound {

class SilentOutput : public AudioOutput {
public:
    explicit SilentOutput(int rate) : rate_(rate) {}
    ~SilentOutput() override { stop(); }

    bool start(MixSource* source) override;
    void stop() override;
    int sampleRate() const override { return rate_; }
    const char* name() const override { return "silent"; }

private:
    void run(MixSource* source);

    const int rate_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
};

} // namespace sound
