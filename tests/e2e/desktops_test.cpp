// The player on the desktops it meets besides a bare X server. On a Wayland
// compositor (sway, headless), reached through Xwayland or natively, the
// window is see-through outside the outline: the compositor's background
// shows there, the show inside. Under a window manager (openbox) the window
// manager runs the drag.
#include "e2e/harness.h"
#include "e2e/wayland_compositor.h"
#include "e2e/window_manager.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr int Size = 512;

struct Client {
    const char* name;
    bool native;
    int scale;
    const char* createdLine; // natively, Wayland gives a client no position
};

void PrintTo(const Client& client, std::ostream* out) { *out << client.name; }

class OnACompositor : public ::testing::TestWithParam<Client> {};

TEST_P(OnACompositor, AroundTheOutlineTheBackgroundShowsAndInsideItTheShow)
{
    e2e::WaylandCompositor compositor;
    ASSERT_TRUE(compositor.ok()) << compositor.why();
    const int scale = GetParam().scale, size = Size * scale;
    e2e::Player player(
        {.arguments = {"-d", "--scale", std::to_string(scale)},
         .environment = GetParam().native ? compositor.waylandClient() : compositor.xwaylandClient()});
    const std::filesystem::path before = player.workDir() / "background.ppm";
    const std::filesystem::path shot = player.workDir() / "at-12s.ppm";
    ASSERT_TRUE(compositor.screenshot(before));
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
    const auto started = e2e::Clock::now();
    const e2e::WaylandCompositor::Rectangle where = compositor.windowRectangle("Kestrava");
    ASSERT_EQ(where.width, size);
    ASSERT_EQ(where.height, size);

    std::this_thread::sleep_until(started + 12s);
    ASSERT_TRUE(compositor.screenshot(shot));
    const Picture background = cropped(readPpm(before), where.x, where.y, size, size);
    const Picture frame = cropped(readPpm(shot), where.x, where.y, size, size);
    ASSERT_EQ(frame.width, size);
    // Each of the mask's pixels covers scale x scale of the window's.
    const std::vector<bool>& mask = referenceMask();
    int outside = 0, shownOutside = 0, wellIn = 0, backgroundInside = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool sameAsBackground = channelDifference(frame.at(x, y), background.at(x, y)) == 0;
            if (!mask[static_cast<std::size_t>(y / scale) * Size + x / scale]) {
                ++outside;
                shownOutside += !sameAsBackground;
            } else if (wellInside(mask, Size, x / scale, y / scale)) {
                ++wellIn;
                backgroundInside += sameAsBackground;
            }
        }
    }
    EXPECT_GT(outside, 1000);
    EXPECT_EQ(shownOutside, 0) << "of " << outside << " pixels outside the outline; screenshots kept with "
                               << "LUMNIKA_KEEP_E2E=1 in " << player.workDir();
    EXPECT_LT(backgroundInside, wellIn / 100) << "of " << wellIn << " pixels inside the outline";

    const std::vector<std::string> lines = player.logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), GetParam().createdLine), lines.end());
    player.sendSignal(SIGTERM);
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
}

INSTANTIATE_TEST_SUITE_P(
    Sway, OnACompositor,
    ::testing::Values(Client{"ThroughXwayland", false, 1,
                             "  -  Window: window created, (384, 256) : 512x512"},
                      Client{"Natively", true, 1, "  -  Window: window created, (0, 0) : 512x512"},
                      Client{"NativelyAtScale2", true, 2, "  -  Window: window created, (0, 0) : 1024x1024"}),
    [](const ::testing::TestParamInfo<Client>& client) { return std::string(client.param.name); });

// Press in the gap between the previous and next buttons and move: the
// window manager moves the window. It holds the keyboard while it does, so
// Escape ends its move where the move began and the player never hears it.
// A second drag moves the window again, even one whose press, move and
// release come together; and a click on a button is the button's.
TEST(UnderAWindowManager, TheWindowManagerRunsTheDrag)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::WindowManager openbox(display);
    ASSERT_TRUE(openbox.ok()) << "openbox did not start";
    e2e::Player player({.arguments = {"-d"}, .display = &display});
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    const e2e::VirtualDisplay::Geometry start = display.geometry(window);

    // SDL names the press's place on the screen in its request, from where
    // it last heard the window is: a moment for the window manager's
    // placement to reach it.
    display.moveTo(window, 274, 45);
    std::this_thread::sleep_for(500ms);
    {
        e2e::PointerDrag drag(display, window, 274, 45);
        drag.moveBy(60, 40);
        EXPECT_TRUE(display.waitForWindowAt(window, start.x + 60, start.y + 40));
        display.xdotool("key Escape");
        EXPECT_TRUE(display.waitForWindowAt(window, start.x, start.y));
    }
    EXPECT_TRUE(player.running());

    // However fast the press, the move and the release come, the window
    // ends where the whole move puts it.
    display.moveTo(window, 274, 45);
    std::this_thread::sleep_for(500ms);
    display.xdotool("mousedown 1 mousemove_relative -- 30 20 mouseup 1");
    EXPECT_TRUE(display.waitForWindowAt(window, start.x + 30, start.y + 20));

    // The buttons still take their clicks.
    display.click(window, 294, 46);
    EXPECT_TRUE(player.waitForLogLine("[Playing] EventNext"));

    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
}

} // namespace
