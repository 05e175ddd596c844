// The keyboard with the player's window focused, under Xvfb with xdotool:
// the transport keys write what the panel's buttons write, the volume keys
// turn the volume as the wheel does, and a held key repeats only the volume.
#include "harness.h"
#include "support/recording.h"
#include "transport_steps.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

class PlayerWithTheFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
        player.start();
        ASSERT_TRUE(player.waitForLogLine("Playback: entered Playing")) << player.output();
        window = display.findWindow("^Kestrava$");
        ASSERT_FALSE(window.empty());
        display.pressKey(window, "shift"); // pointer over the window, focus given
    }

    // A key held down for a while, auto-repeating as the X server repeats it.
    void hold(const std::string& key, std::chrono::milliseconds howLong)
    {
        display.xdotool("keydown " + key);
        std::this_thread::sleep_for(howLong);
        display.xdotool("keyup " + key);
    }

    double lastLevel() const { return lastHalfSecondLevel(player.workDir() / "audio.raw"); }

    void quit()
    {
        display.pressKey(window, "Escape");
        EXPECT_EQ(player.waitForExit(), 0) << player.output();
    }

    e2e::VirtualDisplay display;
    e2e::Player player{{.arguments = {"-d"}, .display = &display}};
    std::string window;
};

TEST_F(PlayerWithTheFocus, TransportKeysWriteWhatTheButtonsWrite)
{
    const std::vector<e2e::TransportStep> steps = {
        {"Right", "[Playing] EventNext"}, {"Left", "[Playing] EventPrev"},
        {"space", "entered Paused"},      {"Right", nullptr},
        {"space", "entered Playing"},     {"s", "entered Stopped"},
        {"Right", "[Stopped] EventNext"}, {"space", "entered Playing"},
    };
    const auto lines =
        e2e::runTransportSteps(player, steps, [&](const std::string& key) { display.xdotool("key " + key); });
    EXPECT_EQ(lines, e2e::expectedLines(steps));
    quit();
}

// Holding Down long enough for many repeats takes the volume from 1 to 0
// (seventeen notches); holding Right meanwhile skipped one track, not many.
TEST_F(PlayerWithTheFocus, AHeldKeyRepeatsTheVolumeStepButNotTheTransport)
{
    hold("Right", 2s);
    std::this_thread::sleep_for(300ms);
    const auto log = player.logLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "  -  Playback: [Playing] EventNext"), 1);

    EXPECT_GT(lastLevel(), 0.01);
    hold("Down", 2500ms);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(lastLevel(), 0.0);

    display.xdotool("key Up"); // one notch: 0.06
    std::this_thread::sleep_for(1500ms);
    EXPECT_GT(lastLevel(), 0.0);
    quit();
}

} // namespace
