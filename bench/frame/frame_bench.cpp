// Runs the real player window for a while and prints the period between
// the starts of drawn frames (median and 99th percentile) and the share of
// one processor that the whole process used.
//
//   bench-frame [seconds]      (default 20; run it where a display is)
//
// It starts in the player's folder, so the pack and the album are found as
// the player finds them.
#include "base/debug_console.h"
#include "app/player_shell.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double processorSeconds();

// What the render thread records before each shown frame; it asks the window
// to close once the frames have run for the time asked.
struct FrameTimes {
    explicit FrameTimes(double seconds) : runFor(seconds) {}

    void record(HWND window)
    {
        const Clock::time_point now = Clock::now();
        if (frameStarts.empty())
            cpuAtFirstFrame = processorSeconds();
        frameStarts.push_back(now);
        if (!closeSent && std::chrono::duration<double>(now - frameStarts.front()).count() >= runFor) {
            closeSent = true;
            cpuAtLastFrame = processorSeconds();
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }

    // Written by the render thread only, read after it has ended.
    std::vector<Clock::time_point> frameStarts;
    double cpuAtFirstFrame = 0;
    double cpuAtLastFrame = 0;

private:
    double runFor;
    bool closeSent = false;
};

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const std::size_t index =
        std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5));
    return values[index];
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    if (chdir(LUMNIKA_PLAYER_DIR) != 0)
        std::fprintf(stderr, "bench-frame: cannot enter %s, staying here\n", LUMNIKA_PLAYER_DIR);

    FrameTimes times(seconds);
    PlayerShell player;
    player.watchFrames([&] { times.record(player.window()); });
    player.run();

    const auto& starts = times.frameStarts;
    if (starts.size() < 3) {
        std::printf("bench-frame: only %zu frames drawn (no display or no device?)\n", starts.size());
        return 1;
    }
    std::vector<double> periods;
    for (std::size_t i = 1; i < starts.size(); ++i)
        periods.push_back(std::chrono::duration<double, std::milli>(starts[i] - starts[i - 1]).count());
    const double drawnFor = std::chrono::duration<double>(starts.back() - starts.front()).count();

    std::printf("frames drawn          %zu in %.1f s (%.1f per second)\n", starts.size(), drawnFor,
                (starts.size() - 1) / drawnFor);
    std::printf("frame period median   %.2f ms\n", percentile(periods, 0.5));
    std::printf("frame period p99      %.2f ms\n", percentile(periods, 0.99));
    std::printf("frame period max      %.2f ms\n", percentile(periods, 1.0));
    const double cpu = times.cpuAtLastFrame - times.cpuAtFirstFrame;
    std::printf("process CPU           %.1f %% of one core while framing (%.2f s of CPU)\n",
                100.0 * cpu / drawnFor, cpu);
    return 0;
}
