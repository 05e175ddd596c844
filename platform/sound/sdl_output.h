// The SDL audio device, stereo float. SDL's own environment settings choose
// the driver (SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE records the mix).
// When no device opens, SDL audio is started again with its dummy driver,
// which consumes the mix in real time without making a sound.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/sound/audio_output.h"

namespace sound {

class SdlOutput : public AudioOutput {
public:
    ~SdlOutput() override;
    bool start(MixSource* source) override;
    void stop() override;
    int sampleRate() const override { return rate_; }
    const char* name() const override { return driver_.c_str(); }

private:
    static void SDLCALL fill(void* userdata, Uint8* stream, int len);
    bool openDevice();
    bool startDummyDriver();

    MixSource* source_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    std::string driver_;
    bool subsystemStarted_ = false; // SDL_InitSubSystem succeeded
    bool driverStarted_ = false;    // we started the dummy driver ourselves
};

} // namespace sound
