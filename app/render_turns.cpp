/*
 * Holds the render thread back while other threads are counted as waiting for RenderMutex.
 */
#include "app/render_turns.h"

#include <atomic>

namespace {

std::atomic<int> waiting{0};

} // namespace

WaitingRenderLock::WaitingRenderLock() : lock(RenderMutex, boost::defer_lock)
{
    waiting.fetch_add(1);
    lock.lock();
    // Uncounted only once the mutex is held, so a render thread let through now blocks on it.
    waiting.fetch_sub(1);
    waiting.notify_all();
}

void letWaitingThreadsIn()
{
    for (int now = waiting.load(); now > 0; now = waiting.load())
        waiting.wait(now);
}
