// Where the mix goes. Each output is a small class behind this interface;
// the mixer does not know which one runs.
#pragma once

namespace sound {

// What an output pulls its sound from.
class MixSource {
public:
    virtual ~MixSource() = default;
    // Mandatory: fill `frames` interleaved stereo float frames. Called from the
    // output's own thread (or the caller's, for a manual clock); never blocks
    // for long.
    virtual void render(float* out, int frames) = 0;
    // Optional: block until `frames` can be rendered without a gap. Only for
    // outputs whose clock is not real time.
    virtual void waitUntilReady(int /*frames*/) {}
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Mandatory: open the output and start pulling from `source`; false when
    // it cannot. The rate is known once this succeeded.
    virtual bool start(MixSource* source) = 0;
    // Mandatory: stop pulling; once it returns, render is not called again.
    virtual void stop() = 0;
    // Mandatory: frames per second of the running output.
    virtual int sampleRate() const = 0;
    // Mandatory: a short name for log lines.
    virtual const char* name() const = 0;
};

} // namespace sound
