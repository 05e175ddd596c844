// The player at scale 2 under Xvfb: a 1024 x 1024 window centred on the
// screen, its outline the mask with every band doubled, clicks found in the
// panel's zones at half their window position, and a drag from a gap that
// moves the window.
#include "harness.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int Size = 1024;

class PlayerAtScaleTwo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
        display.xdotool("mousemove 0 0");
        player.start();
        ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
        window = display.findWindow("^Kestrava$");
        ASSERT_FALSE(window.empty());
    }

    bool logHas(const std::string& line) const
    {
        const auto lines = player.logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    void endPlayer()
    {
        display.pressKey(window, "Escape");
        EXPECT_EQ(player.waitForExit(), 0) << player.output();
    }

    e2e::VirtualDisplay display; // 1280 x 1024
    // The desktop's pointer is 48 pixels: the cursors are drawn at twice their size.
    e2e::Player player{
        {.arguments = {"--scale", "2", "-d"}, .display = &display, .environment = {{"XCURSOR_SIZE", "48"}}}};
    std::string window;
};

TEST_F(PlayerAtScaleTwo, WindowIsTwiceTheSizeAndItsOutlineTheMaskDoubled)
{
    EXPECT_TRUE(logHas("  -  Window: window created, (128, 0) : 1024x1024"));
    EXPECT_TRUE(logHas("  -  Window: drawn at scale 2 (--scale 2)"));
    const e2e::VirtualDisplay::Geometry where = display.geometry(window);
    EXPECT_EQ(where.x, 128);
    EXPECT_EQ(where.y, 0);
    EXPECT_EQ(where.width, Size);
    EXPECT_EQ(where.height, Size);

    const std::vector<bool>& mask = referenceMask();
    std::vector<bool> shape(static_cast<std::size_t>(Size) * Size, false);
    int odd = 0;
    const std::vector<e2e::VirtualDisplay::Geometry> rectangles = display.shape(window);
    ASSERT_FALSE(rectangles.empty());
    for (const auto& r : rectangles) {
        odd += (r.x | r.y | r.width | r.height) & 1;
        for (int row = std::max(r.y, 0); row < std::min(r.y + r.height, Size); ++row)
            for (int column = std::max(r.x, 0); column < std::min(r.x + r.width, Size); ++column)
                shape[static_cast<std::size_t>(row) * Size + column] = true;
    }
    EXPECT_EQ(odd, 0) << "every rectangle starts and ends on even pixels";
    int differences = 0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            differences += shape[static_cast<std::size_t>(y) * Size + x] !=
                           mask[static_cast<std::size_t>(y / 2) * 512 + x / 2];
    EXPECT_EQ(differences, 0);
    endPlayer();
}

// Window pixel (590, 92) is the player's (295, 46): the Next button. Its
// gap neighbour (548, 90), the player's (274, 45), drags the window.
TEST_F(PlayerAtScaleTwo, ClicksReachTheButtonsAtHalfTheirPositionAndGapsDrag)
{
    const e2e::VirtualDisplay::Geometry before = display.geometry(window);
    display.click(window, 590, 92);
    EXPECT_TRUE(player.waitForLogLine("[Playing] EventNext", 10s)) << player.output();
    EXPECT_TRUE(display.waitForWindowAt(window, before.x, before.y)) << "a button click does not drag";

    display.moveTo(window, 548, 90);
    EXPECT_EQ(display.cursorOnceItIs("64 64 22 16"), "64 64 22 16") << "the arrow at twice its size";
    e2e::PointerDrag drag(display, window, 548, 90);
    drag.moveBy(-60, 40);
    EXPECT_TRUE(display.waitForWindowAt(window, before.x - 60, before.y + 40));
    drag.release();
    endPlayer();
}

} // namespace

namespace {

// A desktop set for 192 dpi (the X resource Xft.dpi on the root window) gets
// scale 2 without being asked; GDK_SCALE, set but not a whole number, does not decide.
TEST(DesktopAt192Dpi, GetsTheWindowAtScaleTwo)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    display.run("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi:\t192\n'");
    e2e::Player player({.arguments = {"-d"}, .display = &display, .environment = {{"GDK_SCALE", ""}}});
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
    const auto lines = player.logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  -  Window: drawn at scale 2 (Xft.dpi 192)"),
              lines.end());
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(display.geometry(window).width, Size);
    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
}

} // namespace
