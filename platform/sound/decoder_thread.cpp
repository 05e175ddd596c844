#include "platform/sound/decoder_thread.h"

#include <chrono>
#include <vector>

namespace sound {
namespace {
// How often the queues are looked at when nothing wakes the thread. A queue
// holds half a second more than a chunk, so a look every 50 ms keeps it well
// ahead while the thread sleeps through most of the music.
constexpr auto kPollInterval = std::chrono::milliseconds(50);
} // namespace

void DecoderThread::start()
{
    if (thread_.joinable())
        return;
    quit_ = false;
    thread_ = std::thread(&DecoderThread::run, this);
}

void DecoderThread::stop()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wakeup_.notify_all();
    thread_.join();
}

void DecoderThread::wake()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = true;
    }
    wakeup_.notify_all();
}

void DecoderThread::run()
{
    std::vector<std::shared_ptr<PlayJob>> jobs;
    std::vector<float> frames(2 * kChunkFrames);
    for (;;) {
        mixer_.jobsToFill(&jobs, kChunkFrames);
        for (const std::shared_ptr<PlayJob>& job : jobs) {
            const int count = job->decoder->read(frames.data(), kChunkFrames);
            mixer_.deliver(*job, frames.data(), count, job->decoder->finished());
        }
        const bool busy = !jobs.empty();
        jobs.clear(); // the mixer may have let these go: free them here, unlocked
        std::unique_lock<std::mutex> lock(mutex_);
        if (quit_)
            return;
        if (busy)
            continue;
        wakeup_.wait_for(lock, kPollInterval, [this] { return quit_ || pending_; });
        pending_ = false;
        if (quit_)
            return;
    }
}

} // namespace sound
