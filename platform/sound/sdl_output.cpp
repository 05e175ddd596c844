#include "platform/sound/sdl_output.h"

#include "platform/sound/sound_log.h"

namespace sound {
namespace {
constexpr int kPreferredRate = 44100;
constexpr int kDeviceFrames = 1024;
} // namespace

SdlOutput::~SdlOutput() { stop(); }

bool SdlOutput::start(MixSource* source)
{
    source_ = source;
    subsystemStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystemStarted_ && openDevice())
        return true;
    logWarning("no audio device (%s); playing silently in real time", SDL_GetError());
    if (startDummyDriver() && openDevice())
        return true;
    logWarning("the silent audio driver failed too: %s", SDL_GetError());
    stop();
    return false;
}

bool SdlOutput::openDevice()
{
    SDL_AudioSpec want{};
    want.freq = kPreferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &SdlOutput::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0)
        return false;
    rate_ = have.freq;
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "sdl";
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// SDL_AudioInit restarts the audio subsystem on the named driver; it stays
// counted by SDL_InitSubSystem when that succeeded before, so SDL_QuitSubSystem
// still ends it.
bool SdlOutput::startDummyDriver()
{
    if (SDL_AudioInit("dummy") != 0)
        return false;
    driverStarted_ = !subsystemStarted_;
    return true;
}

void SdlOutput::stop()
{
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_); // waits for the callback to return
        device_ = 0;
    }
    if (driverStarted_)
        SDL_AudioQuit();
    if (subsystemStarted_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    driverStarted_ = subsystemStarted_ = false;
}

void SDLCALL SdlOutput::fill(void* userdata, Uint8* stream, int len)
{
    auto* self = static_cast<SdlOutput*>(userdata);
    const int frames = len / static_cast<int>(2 * sizeof(float));
    self->source_->render(reinterpret_cast<float*>(stream), frames);
}

} // namespace sound
