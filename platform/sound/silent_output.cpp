#include "platform/sound/silent_output.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace sound {
namespace {
constexpr int kSilentBlockFrames = 1024; // like one device buffer
// Further behind than this (the machine slept), the clock starts afresh
// rather than mixing the missed time at once.
constexpr std::chrono::seconds kLongestCatchUp{1};
} // namespace

bool SilentOutput::start(MixSource* source)
{
    stop();
    quit_ = false;
    thread_ = std::thread(&SilentOutput::run, this, source);
    return true;
}

void SilentOutput::stop()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SilentOutput::run(MixSource* source)
{
    using Clock = std::chrono::steady_clock;
    std::vector<float> block(2 * kSilentBlockFrames);
    Clock::time_point start = Clock::now();
    int64_t mixed = 0; // frames since start
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        const auto due = start + std::chrono::nanoseconds(mixed * 1'000'000'000 / rate_);
        if (wake_.wait_until(lock, due, [this] { return quit_; }))
            break;
        if (Clock::now() - due > kLongestCatchUp) {
            start = Clock::now();
            mixed = 0;
        }
        lock.unlock();
        source->render(block.data(), kSilentBlockFrames);
        lock.lock();
        mixed += kSilentBlockFrames;
    }
}

} // namespace sound
