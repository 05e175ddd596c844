// A thread that asks for RenderMutex through WaitingRenderLock gets it after
// the frame in progress, even when the render thread holds the mutex through
// every frame and takes it again at once, as while the window is hidden.

#include "app/render_turns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(RenderTurns, WaitingThreadGetsTheMutexAfterTheFrameInProgress)
{
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread render([&] {
        while (!stop) {
            letWaitingThreadsIn();
            boost::mutex::scoped_lock lock(RenderMutex);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++frames;
        }
    });
    while (frames == 0)
        std::this_thread::yield();
    for (int turn = 0; turn < 10; ++turn) {
        const int asked = frames;
        {
            const WaitingRenderLock lock;
            // The frame that held the mutex when asked, and none after it.
            EXPECT_LE(frames - asked, 1) << "turn " << turn;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    render.join();
}
