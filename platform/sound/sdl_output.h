// The SDL audio device, stereo float. SDL's own environment settings choose
// the driver (SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE records the mix).
//
// The output follows the sound system: a watcher thread of its own notices
// a device that SDL reports stopped, or whose callback stops being called
// (a sound server that died), logs it once and reopens the default device,
// trying again after a growing pause while none can be opened. A player
// started with no device does the same from the start. Whenever no device
// plays, a SilentOutput pulls the mix in real time, so the album keeps its
// clock and sound resumes where the album is. A reopen restarts SDL's audio
// driver (a driver whose server went away cannot open again), so one
// process has one SdlOutput.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sound/audio_output.h"
#include "platform/sound/silent_output.h"

namespace sound {

class SdlOutput : public AudioOutput {
public:
    ~SdlOutput() override;
    bool start(MixSource* source) override;
    void stop() override;
    int sampleRate() const override { return rate_; }
    // The driver it started on.
    const char* name() const override { return driver_.c_str(); }

private:
    using Clock = std::chrono::steady_clock;

    static void SDLCALL fill(void* userdata, Uint8* stream, int len);
    bool openDevice(int allowedChanges);
    void closeDevice();
    bool deviceLost();
    static bool canBeLost();
    bool reopen();
    void playSilently();
    void watch();

    MixSource* source_ = nullptr;
    SDL_AudioDeviceID device_ = 0; // the watcher's once it runs
    int rate_ = 0;
    std::string driver_;
    bool subsystemStarted_ = false; // SDL_InitSubSystem succeeded

    std::unique_ptr<SilentOutput> silent_; // while no device plays
    std::atomic<uint64_t> fills_{0};       // callbacks so far
    uint64_t fillsAtOpen_ = 0;
    uint64_t fillsSeen_ = 0;
    Clock::time_point lastFill_;

    std::thread watcher_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
};

} // namespace sound
