// The control panel of the running player, seen from outside: its buttons
// drive the playback (read in the log written with "-d"), it fades out after
// start-up and comes back under the pointer (seen in screenshots).
#include "harness.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The playback lines of the log so far, without their level and "Playback: ".
std::vector<std::string> playbackLines(const e2e::Player& player)
{
    std::vector<std::string> lines;
    for (const std::string& line : player.logLines()) {
        const std::size_t at = line.find("Playback: ");
        // The track table's "<file> loaded" lines are not the machine's.
        if (at != std::string::npos && line.rfind(" loaded") != line.size() - 7)
            lines.push_back(line.substr(at + 10));
    }
    return lines;
}

class RunningPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
        display.xdotool("mousemove 0 0"); // away from the window and its panel
        player.start();
        ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
        started = e2e::Clock::now();
        window = display.findWindow("^Kestrava$");
        ASSERT_FALSE(window.empty());
    }

    // Waits until the log holds `count` playback lines, or a while longer.
    std::vector<std::string> playbackLinesOnceThereAre(std::size_t count)
    {
        for (auto waited = 0ms; waited < 10s; waited += 50ms) {
            if (playbackLines(player).size() >= count)
                break;
            std::this_thread::sleep_for(50ms);
        }
        return playbackLines(player);
    }

    void endPlayer()
    {
        display.pressKey(window, "Escape");
        EXPECT_EQ(player.waitForExit(), 0) << player.output();
    }

    e2e::VirtualDisplay display;
    e2e::Player player{{.arguments = {"-d"}, .display = &display}};
    std::string window;
    e2e::Clock::time_point started;
};

TEST_F(RunningPanel, TheFiveButtonsDriveThePlayback)
{
    ASSERT_EQ(playbackLinesOnceThereAre(2), (std::vector<std::string>{"entered Stopped", "entered Playing"}));
    const e2e::VirtualDisplay::Geometry before = display.geometry(window);

    // Each click waits for its line, so the log's order is the clicks' order.
    const struct {
        int x, y;
        int clicks;
        std::vector<std::string> lines;
    } steps[] = {
        {388, 46, 1, {"entered Paused"}},
        {420, 46, 1, {"entered Playing"}},
        {294, 46, 1, {"[Playing] EventNext"}},
        {253, 46, 1, {"[Playing] EventPrev"}},
        // Two button-downs: the window class takes no double clicks.
        {294, 46, 2, {"[Playing] EventNext", "[Playing] EventNext"}},
        {117, 30, 1, {}}, // a painted mark: nothing, not even a drag
        {352, 46, 1, {"entered Stopped"}},
    };
    std::vector<std::string> expected = playbackLines(player);
    for (const auto& step : steps) {
        display.moveTo(window, step.x, step.y);
        display.xdotool("click --repeat " + std::to_string(step.clicks) + " --delay 60 1");
        expected.insert(expected.end(), step.lines.begin(), step.lines.end());
        if (step.lines.empty())
            std::this_thread::sleep_for(300ms);
        EXPECT_EQ(playbackLinesOnceThereAre(expected.size()), expected)
            << "after a click at " << step.x << ", " << step.y;
    }

    const e2e::VirtualDisplay::Geometry after = display.geometry(window);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    endPlayer();
}

// How much of the panel's plate differs from the cover under it: most of it
// while the panel is shown, none of it once the panel has faded out.
double panelShown(const e2e::VirtualDisplay& display, const std::string& window,
                  const std::filesystem::path& shot)
{
    const Picture& cover = referenceCover();
    if (!display.screenshot(shot))
        return -1;
    const Picture screen = readPpm(shot);
    const e2e::VirtualDisplay::Geometry where = display.geometry(window);
    int differing = 0, compared = 0;
    for (int y = 18; y <= 56; ++y) {
        for (int x = 100; x <= 440; ++x, ++compared) {
            const Rgb& seen = screen.at(where.x + x, where.y + y);
            differing += channelDifference(seen, cover.at(x, y)) > 6;
        }
    }
    return static_cast<double>(differing) / compared;
}

TEST_F(RunningPanel, ShownAtStartFadedOutAfterThreeSecondsBackUnderThePointer)
{
    std::this_thread::sleep_until(started + 900ms);
    EXPECT_GT(panelShown(display, window, player.workDir() / "at-1s.ppm"), 0.5);

    std::this_thread::sleep_until(started + 4s);
    EXPECT_LT(panelShown(display, window, player.workDir() / "at-4s.ppm"), 0.02);

    display.moveTo(window, 300, 30);
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(panelShown(display, window, player.workDir() / "hovered.ppm"), 0.5);

    // Leaving the window straight from the panel tells the panel nothing: it
    // stays shown longer than a fade lasts (and all before the visuals that
    // start at 9.9 s reach the panel's rows).
    display.xdotool("mousemove 0 0");
    std::this_thread::sleep_for(3200ms);
    EXPECT_GT(panelShown(display, window, player.workDir() / "left.ppm"), 0.5);
    endPlayer();
}

} // namespace
