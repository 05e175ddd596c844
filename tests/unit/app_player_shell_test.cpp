#include "app/player_commands.h"
#include "app/player_shell.h"
#include "app/render_thread.h"
#include "base/debug_console.h"
#include "base/render_mutex.h"
#include "base/system_caps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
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
        EXPECT_EQ(RenderThread::framePause(c.elapsed), c.pause) << c.elapsed;
}

WPARAM wheelMessage(short distance, WORD keys) { return MAKEWPARAM(keys, static_cast<WORD>(distance)); }

TEST(WheelVolume, OneNotchIsSixHundredthsWhateverKeysAreHeld)
{
    const WORD keyStates[] = {0, MK_SHIFT, MK_CONTROL, MK_SHIFT | MK_CONTROL | MK_LBUTTON};
    for (WORD keys : keyStates) {
        EXPECT_FLOAT_EQ(volumeChangeOf(wheelMessage(120, keys)), 0.06f) << keys;
        EXPECT_FLOAT_EQ(volumeChangeOf(wheelMessage(-120, keys)), -0.06f) << keys;
        EXPECT_FLOAT_EQ(volumeChangeOf(wheelMessage(-360, keys)), -0.18f) << keys;
    }
    EXPECT_FLOAT_EQ(volumeChangeOf(wheelMessage(0, MK_SHIFT)), 0.0f);
}

// The keys' volume steps are exactly one wheel notch; a held key repeats the
// volume step but not a transport command.
TEST(PlayerCommands, KeysStepTheVolumeByOneWheelNotchAndRepeatOnlyThat)
{
    using Action = PlayerCommand::Action;
    constexpr LPARAM Repeated = static_cast<LPARAM>(KF_REPEAT) << 16;
    const struct {
        WPARAM key;
        LPARAM flags;
        Action action;
        float volume;
    } cases[] = {
        {VK_UP, 0, Action::ChangeVolume, volumeChangeOf(wheelMessage(WHEEL_DELTA, 0))},
        {VK_DOWN, Repeated, Action::ChangeVolume, volumeChangeOf(wheelMessage(-WHEEL_DELTA, 0))},
        {VK_RIGHT, 0, Action::Next, 0.0f},
        {VK_RIGHT, Repeated, Action::None, 0.0f},
        {VK_SPACE, 0, Action::PlayPause, 0.0f},
        {'S', Repeated, Action::None, 0.0f},
        {'Q', 0, Action::None, 0.0f},
    };
    for (const auto& c : cases) {
        const PlayerCommand command = playerCommandOf(WM_KEYDOWN, c.key, c.flags);
        EXPECT_EQ(command.action, c.action) << c.key;
        EXPECT_EQ(command.volume, c.volume) << c.key;
    }
    const PlayerCommand wheel = playerCommandOf(WM_MOUSEWHEEL, wheelMessage(-360, MK_SHIFT), 0);
    EXPECT_EQ(wheel.action, Action::ChangeVolume);
    EXPECT_FLOAT_EQ(wheel.volume, -0.18f);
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

// A scene without a screen: frames are counted instead of drawn.
struct CountingDrawer final : FrameDrawer {
    void update(double, bool) override { ++updates; }
    void render() override { ++frames; }

    std::atomic<int> updates{0};
    std::atomic<int> frames{0};
};

TEST(RenderThread, WaitsUntilFramesAreAllowedFramesUnderTheLockAndEndsOnQuit)
{
    CountingDrawer drawer;
    RenderThread thread(drawer);
    ASSERT_EQ(thread.start(nullptr), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(drawer.frames, 0) << "no frame before frames are allowed";

    thread.allowFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GT(drawer.frames, 0);
    EXPECT_EQ(drawer.updates, drawer.frames.load()); // no screen here, so nothing counts as hidden

    {
        // While the UI thread holds the lock, no frame runs.
        boost::mutex::scoped_lock lock(RenderMutex);
        const int before = drawer.frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(drawer.frames, before);
    }

    thread.stop(); // bounded by the test's timeout
    EXPECT_TRUE(thread.quitRequested());
}

} // namespace

namespace {

// The log, "coredump" in the working folder (the test's own: see
// app_window_outline_test.cpp): how many of its lines hold the text.
int logLinesContaining(const std::string& text)
{
    std::ifstream log("coredump");
    int count = 0;
    for (std::string line; std::getline(log, line);)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// The release step says so in the log, once.
TEST(ShutDown, EscapeFollowedByACloseReleasesOnce)
{
    const std::string released = "Window: window destroyed, resources released";
    const int before = logLinesContaining(released);
    DebugConsole::instance().setLevel(DebugConsole::LevelInfo);
    {
        PlayerShell shell;
        shell.handleMessage(WM_DESTROY, 0, 0); // sent by the Escape command
        shell.handleMessage(WM_DESTROY, 0, 0); // a close that was already queued
    }
    DebugConsole::instance().setLevel(DebugConsole::LevelError);
    EXPECT_EQ(logLinesContaining(released), before + 1);
    MSG quit{};
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

} // namespace
