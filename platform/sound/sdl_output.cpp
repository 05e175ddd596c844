#include "platform/sound/sdl_output.h"

#include <algorithm>
#include <cstring>

#include "platform/sound/sound_log.h"

namespace sound {
namespace {
constexpr int kPreferredRate = 44100;
constexpr int kDeviceFrames = 1024;
constexpr std::chrono::milliseconds kWatchPeriod{50};
// A callback is due every 23 ms; this much time without one is a lost device,
// once the device has got going: a sound server may hold a new stream for a
// while before it asks for more than its first buffers.
constexpr std::chrono::milliseconds kLongestQuiet{1000};
constexpr uint64_t kFillsBeforeWatching = 4;
// The pause between tries to open a device grows from the first to the
// longest; the longest keeps a device that comes back heard within a second.
constexpr std::chrono::milliseconds kFirstPause{100};
constexpr std::chrono::milliseconds kLongestPause{600};
} // namespace

SdlOutput::~SdlOutput() { stop(); }

bool SdlOutput::start(MixSource* source)
{
    source_ = source;
    quit_ = false;
    subsystemStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystemStarted_ || !openDevice(SDL_AUDIO_ALLOW_FREQUENCY_CHANGE)) {
        logWarning("no audio device (%s); playing silently in real time", SDL_GetError());
        rate_ = kPreferredRate;
        playSilently();
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = device_ != 0 && driver ? driver : "silent";
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 0);
    watcher_ = std::thread(&SdlOutput::watch, this);
    return true;
}

// Opens the default device paused; once a device played, at its rate, which
// the decoders were opened at (SDL converts when the device differs).
bool SdlOutput::openDevice(int allowedChanges)
{
    SDL_AudioSpec want{};
    want.freq = rate_ ? rate_ : kPreferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &SdlOutput::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, allowedChanges);
    if (device_ == 0)
        return false;
    if (have.freq != rate_) // only at start: a reopen gets the rate it asks for
        rate_ = have.freq;
    fillsAtOpen_ = fillsSeen_ = fills_.load();
    lastFill_ = Clock::now();
    return true;
}

void SdlOutput::closeDevice()
{
    if (device_ == 0)
        return;
    SDL_CloseAudioDevice(device_); // waits for the callback to return
    device_ = 0;
}

// SDL reports a device it lost as stopped; a server that went away may
// instead leave the device waiting, its callback no longer called.
bool SdlOutput::deviceLost()
{
    if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING)
        return true;
    const uint64_t fills = fills_.load();
    if (fills != fillsSeen_) {
        fillsSeen_ = fills;
        lastFill_ = Clock::now();
        return false;
    }
    return canBeLost() && fills - fillsAtOpen_ >= kFillsBeforeWatching &&
           Clock::now() - lastFill_ > kLongestQuiet;
}

// SDL's file and silent drivers never lose their device; only a slow
// machine keeps their callback waiting, and a reopen would start the file
// afresh.
bool SdlOutput::canBeLost()
{
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && std::strcmp(driver, "disk") != 0 && std::strcmp(driver, "dummy") != 0;
}

// The default device on the driver that runs, as long as that driver still
// knows of devices; otherwise on a fresh start of the driver, since one whose
// server went away cannot open again. (A driver whose server is there but has
// no device is not started afresh: SDL's PulseAudio driver crashes starting on
// a server without a default sink.)
bool SdlOutput::reopen()
{
    if (SDL_GetCurrentAudioDriver() && openDevice(0))
        return true;
    if (SDL_GetCurrentAudioDriver() && SDL_GetNumAudioDevices(0) == 0)
        return false;
    SDL_AudioQuit();
    if (SDL_AudioInit(nullptr) != 0)
        return false;
    return openDevice(0);
}

void SdlOutput::playSilently()
{
    silent_ = std::make_unique<SilentOutput>(rate_);
    silent_->start(source_);
}

void SdlOutput::watch()
{
    auto pause = kFirstPause;
    Clock::time_point nextTry = Clock::now() + pause;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, kWatchPeriod, [this] { return quit_; })) {
        lock.unlock();
        if (device_ != 0 && deviceLost()) {
            logWarning("the audio device was lost; playing silently in real time until one is back");
            SDL_PauseAudioDevice(device_, 1);
            playSilently();
            closeDevice();
            pause = kFirstPause;
            nextTry = Clock::now() + pause;
        } else if (device_ == 0 && Clock::now() >= nextTry) {
            if (reopen()) {
                silent_.reset();
                SDL_PauseAudioDevice(device_, 0);
                logWarning("playing on the audio device again (%s)", SDL_GetCurrentAudioDriver());
            } else {
                pause = std::min(2 * pause, kLongestPause);
                nextTry = Clock::now() + pause;
            }
        }
        lock.lock();
    }
}

void SdlOutput::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (watcher_.joinable())
        watcher_.join();
    closeDevice();
    silent_.reset();
    SDL_AudioQuit(); // a driver that a reopen started
    if (subsystemStarted_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted_ = false;
}

void SDLCALL SdlOutput::fill(void* userdata, Uint8* stream, int len)
{
    auto* self = static_cast<SdlOutput*>(userdata);
    const int frames = len / static_cast<int>(2 * sizeof(float));
    self->source_->render(reinterpret_cast<float*>(stream), frames);
    self->fills_.fetch_add(1, std::memory_order_relaxed);
}

} // namespace sound
