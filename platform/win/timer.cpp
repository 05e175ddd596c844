#include "platform/win/timer.h"

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

std::atomic<SleepHook> sleepHook{nullptr};

} // namespace

void setSleepHook(SleepHook hook) { sleepHook = hook; }

DWORD timeGetTime()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ms =
        static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

void Sleep(DWORD milliseconds)
{
    if (const SleepHook hook = sleepHook)
        hook();
    // Zero gives the rest of the time slice to any thread that is ready and
    // returns at once when none is: a yield, not a timer that wakes later.
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
    }
}
