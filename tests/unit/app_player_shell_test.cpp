#include "base/system_caps.h"
#include "app/player_shell.h"

#include "base/render_mutex.h"

#include <boost/function.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(FramePacing, PauseFillsTheFrameUpTo18ms)
{
    const struct {
        float elapsed;
        int pause;
    } cases[] = {
        {0.0f, 18}, {0.005f, 13}, {0.0175f, 0}, {0.018f, 0}, {0.020f, 0}, {1.5f, 0}, {0.0001f, 17},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerShell::framePause(c.elapsed), c.pause) << c.elapsed;
}

WPARAM wheelMessage(short distance, WORD keys) { return MAKEWPARAM(keys, static_cast<WORD>(distance)); }

TEST(WheelVolume, OneNotchIsSixHundredthsWhateverKeysAreHeld)
{
    const WORD keyStates[] = {0, MK_SHIFT, MK_CONTROL, MK_SHIFT | MK_CONTROL | MK_LBUTTON};
    for (WORD keys : keyStates) {
        EXPECT_FLOAT_EQ(PlayerShell::volumeChangeOf(wheelMessage(120, keys)), 0.06f) << keys;
        EXPECT_FLOAT_EQ(PlayerShell::volumeChangeOf(wheelMessage(-120, keys)), -0.06f) << keys;
        EXPECT_FLOAT_EQ(PlayerShell::volumeChangeOf(wheelMessage(-360, keys)), -0.18f) << keys;
    }
    EXPECT_FLOAT_EQ(PlayerShell::volumeChangeOf(wheelMessage(0, MK_SHIFT)), 0.0f);
}

TEST(SystemCapsTest, ShaderVersionTests)
{
    SystemCaps caps;
    EXPECT_FALSE(caps.pixelShaderAtLeast(1, 1));
    caps.pixelShaderVersion = 0; // a device without pixel shaders
    EXPECT_FALSE(caps.pixelShaderAtLeast(1, 1));
    for (unsigned version : {0xFFFF0101u, 0xFFFF0104u, 0xFFFF0200u}) {
        caps.pixelShaderVersion = version;
        EXPECT_TRUE(caps.pixelShaderAtLeast(1, 1)) << std::hex << version;
    }
    caps.pixelShaderVersion = 0xFFFF0100u;
    EXPECT_FALSE(caps.pixelShaderAtLeast(1, 1));

    caps.vertexShaderVersion = 0xFFFE0200u;
    EXPECT_TRUE(caps.vertexShaderAtLeast(1, 1));
    EXPECT_TRUE(caps.vertexShaderAtLeast(2, 0));
    EXPECT_FALSE(caps.vertexShaderAtLeast(3, 0));
}

TEST(SystemCapsTest, QuarterSecondOfCyclesAsMegahertz)
{
    EXPECT_EQ(SystemCaps::megahertzFromQuarterSecond(600000000), 2400);
    EXPECT_EQ(SystemCaps::megahertzFromQuarterSecond(250000000), 1000);
    EXPECT_EQ(SystemCaps::megahertzFromQuarterSecond(249999999), 999);
    // More than 2^32 cycles in a quarter second must not overflow.
    EXPECT_EQ(SystemCaps::megahertzFromQuarterSecond(5000000000LL), 20000);
}

} // namespace

namespace {

// A window without a screen: frames are counted instead of drawn.
class CountingWindow : public PlayerShell {
public:
    HRESULT createScene() override { return S_OK; }
    void updateScene(double) override { ++updates; }
    void renderScene() override { ++frames; }
    void releaseResources() override
    {
        ++releases;
        PlayerShell::releaseResources();
    }

    void startRendering()
    {
        renderThread = boost::thread(boost::function<void()>(MainRenderingThread{this}));
    }
    void setRunFlags()
    {
        boost::mutex::scoped_lock lock(RenderMutex);
        active = true;
        ready = true;
    }
    void waitForRenderThread() { renderThread.join(); }

    std::atomic<int> updates{0};
    std::atomic<int> frames{0};
    int releases = 0;
};

TEST(RenderThread, WaitsForTheRunFlagsFramesUnderTheLockAndEndsOnQuit)
{
    CountingWindow window;
    window.startRendering();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(window.frames, 0) << "no frame before the run flags are set";

    window.setRunFlags();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GT(window.frames, 0);
    EXPECT_EQ(window.updates, window.frames.load()); // no screen here, so nothing counts as hidden

    {
        // While the UI thread holds the lock, no frame runs.
        boost::mutex::scoped_lock lock(RenderMutex);
        const int before = window.frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(window.frames, before);
    }

    window.requestQuit();
    window.waitForRenderThread(); // bounded by the test's timeout
}

} // namespace

namespace {

TEST(ShutDown, EscapeFollowedByACloseReleasesOnce)
{
    CountingWindow window;
    window.startRendering();
    window.setRunFlags();
    window.handleMessage(WM_DESTROY, 0, 0); // sent by the Escape command
    window.handleMessage(WM_DESTROY, 0, 0); // a close that was already queued
    EXPECT_EQ(window.releases, 1);
    MSG quit{};
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

} // namespace
