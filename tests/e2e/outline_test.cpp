// The running player's outline and pointer, read from the X server: the
// window's shape is the mask's black pixels, what lies outside it shows the
// root window, and a drag from a gap between the buttons moves the window
// under the open hand.
#include "harness.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int Size = 512;

// The pixels of the window's X shape, row by row.
std::vector<bool> shapeOf(const e2e::VirtualDisplay& display, const std::string& window)
{
    std::vector<bool> inside(static_cast<std::size_t>(Size) * Size, false);
    for (const auto& r : display.shape(window))
        for (int row = std::max(r.y, 0); row < std::min(r.y + r.height, Size); ++row)
            for (int column = std::max(r.x, 0); column < std::min(r.x + r.width, Size); ++column)
                inside[static_cast<std::size_t>(row) * Size + column] = true;
    return inside;
}

int countDifferences(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int differences = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differences += a[i] != b[i];
    return differences;
}

class ShapedWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
        display.xdotool("mousemove 0 0");
        ASSERT_TRUE(display.screenshot(player.workDir() / "root.ppm"));
        player.start();
        ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
        window = display.findWindow("^Kestrava$");
        ASSERT_FALSE(window.empty());
    }

    void endPlayer()
    {
        display.pressKey(window, "Escape");
        EXPECT_EQ(player.waitForExit(), 0) << player.output();
    }

    e2e::VirtualDisplay display;
    e2e::Player player{{.arguments = {"-d"}, .display = &display}};
    std::string window;
};

TEST_F(ShapedWindow, ShapeIsTheMasksBlackPixelsAndTheRootShowsAroundIt)
{
    const std::vector<bool>& mask = referenceMask();
    const std::vector<bool> shape = shapeOf(display, window);
    EXPECT_EQ(countDifferences(shape, mask), 0);
    EXPECT_FALSE(shape[0]) << "the top-left corner is cut away";

    // Every pixel cut away shows the root window exactly as it was before.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(display.screenshot(player.workDir() / "shaped.ppm"));
    const Picture root = readPpm(player.workDir() / "root.ppm");
    const Picture shaped = readPpm(player.workDir() / "shaped.ppm");
    const e2e::VirtualDisplay::Geometry where = display.geometry(window);
    int outside = 0, changed = 0;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            if (mask[static_cast<std::size_t>(y) * Size + x])
                continue;
            const Rgb& before = root.at(where.x + x, where.y + y);
            const Rgb& after = shaped.at(where.x + x, where.y + y);
            ++outside;
            changed += before.r != after.r || before.g != after.g || before.b != after.b;
        }
    }
    EXPECT_GT(outside, 1000);
    EXPECT_EQ(changed, 0) << "of " << outside << " pixels outside the outline";
    endPlayer();
}

// Press in the gap between the previous and next buttons, move, release: the
// window follows under the open hand, and the arrow is back afterwards.
TEST_F(ShapedWindow, ADragFromAGapMovesTheWindowUnderTheOpenHand)
{
    const std::string arrow = "32 32 11 8", openHand = "32 32 16 16";
    const e2e::VirtualDisplay::Geometry before = display.geometry(window);
    display.moveTo(window, 274, 45);
    EXPECT_EQ(display.cursorOnceItIs(arrow), arrow);

    e2e::PointerDrag drag(display, window, 274, 45);
    drag.moveBy(60, 40);
    EXPECT_TRUE(display.waitForWindowAt(window, before.x + 60, before.y + 40));
    EXPECT_EQ(display.cursorOnceItIs(openHand), openHand);
    drag.release();

    display.xdotool("mousemove_relative --sync 5 5");
    EXPECT_EQ(display.cursorOnceItIs(arrow), arrow);
    endPlayer();
}

// Without the pack the program runs on without pictures. There is no mask,
// so the window stays square; the frames show no cover, no panel, nothing
// but one plain colour; and a missing pack is no error: the log says nothing
// about the pack or what it would have held, the terminal one line of where
// the pack was looked for.
TEST(WithoutThePack, TheWindowStaysSquareShowsNoPicturesAndOnlyWhereThePackWasLookedForIsSaid)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player({.arguments = {"-d"}, .display = &display, .linkPack = false});
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
    const auto started = e2e::Clock::now();
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());

    EXPECT_EQ(countDifferences(shapeOf(display, window), std::vector<bool>(Size * Size, true)), 0);

    // At 1 s the panel and the cover would both show.
    std::this_thread::sleep_until(started + 1s);
    const std::filesystem::path shot = player.workDir() / "at-1s.ppm";
    ASSERT_TRUE(display.screenshot(shot));
    const e2e::VirtualDisplay::Geometry where = display.geometry(window);
    const Picture frame = cropped(readPpm(shot), where.x, where.y, Size, Size);
    ASSERT_EQ(frame.width, Size);
    int unlike = 0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            unlike += channelDifference(frame.at(x, y), frame.at(0, 0)) > 0;
    EXPECT_EQ(unlike, 0) << "screenshot kept with LUMNIKA_KEEP_E2E=1 in " << player.workDir();

    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
    const std::vector<std::string> lines = player.logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  -  Window: window destroyed, resources released"),
              lines.end());
    const std::string folder = player.workDir().string();
    const std::string installed =
        (std::filesystem::path(LUMNIKA_PLAYER_DIR).parent_path() / "share/lumnika").string();
    EXPECT_EQ(player.ownOutput(), "lumnika: no lumnika.pak in \"" + folder + "\" or in \"" + installed +
                                      "\"; the window shows no pictures\n");
    for (const std::string& text : lines) {
        EXPECT_NE(text.rfind(" !!! ", 0), 0u) << text;
        EXPECT_NE(text.rfind("  *  ", 0), 0u) << text;
        for (const char* word : {"pak", "pack", "mask", "data/", "fx/", ".dds", ".jpg", ".png"})
            EXPECT_EQ(text.find(word), std::string::npos) << text;
    }
}

} // namespace
