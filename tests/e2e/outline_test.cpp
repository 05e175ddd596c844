// The running player's outline and pointer, read from the X server: the
// window's shape is the mask's black pixels, what lies outside it shows the
// root window, and a drag from a gap between the buttons moves the window
// under the open hand.
#include "harness.h"
#include "screenshot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int Size = 512;

std::string probe(const e2e::VirtualDisplay& display, const std::string& arguments)
{
    return display.run(std::string(LUMNIKA_BINARY_DIR) + "/tests/x11-probe " + arguments);
}

// The pixels of the window's X shape, row by row.
std::vector<bool> shapeOf(const e2e::VirtualDisplay& display, const std::string& window)
{
    std::vector<bool> inside(static_cast<std::size_t>(Size) * Size, false);
    std::istringstream rectangles(probe(display, "shape " + window));
    for (int x, y, width, height; rectangles >> x >> y >> width >> height;)
        for (int row = std::max(y, 0); row < std::min(y + height, Size); ++row)
            for (int column = std::max(x, 0); column < std::min(x + width, Size); ++column)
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

    // The pointer's cursor as "width height xhot yhot", once it is `wanted`.
    std::string cursorOnceItIs(const std::string& wanted)
    {
        std::string shown;
        for (auto waited = 0ms; waited < 3s && shown != wanted; waited += 50ms) {
            shown = e2e::trimmed(probe(display, "cursor"));
            if (shown != wanted)
                std::this_thread::sleep_for(50ms);
        }
        return shown;
    }

    e2e::VirtualDisplay display;
    e2e::Player player{{.arguments = {"-d"}, .display = &display}};
    std::string window;
};

TEST_F(ShapedWindow, ShapeIsTheMasksBlackPixelsAndTheRootShowsAroundIt)
{
    const std::vector<bool> mask =
        e2e::readMask(std::filesystem::path(LUMNIKA_SOURCE_DIR) / "pack/vqrn/tolek407.wuz");
    const std::vector<bool> shape = shapeOf(display, window);
    EXPECT_EQ(countDifferences(shape, mask), 0);
    EXPECT_FALSE(shape[0]) << "the top-left corner is cut away";

    // Every pixel cut away shows the root window exactly as it was before.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(display.screenshot(player.workDir() / "shaped.ppm"));
    const e2e::Picture root = e2e::readPpm(player.workDir() / "root.ppm");
    const e2e::Picture shaped = e2e::readPpm(player.workDir() / "shaped.ppm");
    const e2e::VirtualDisplay::Geometry where = display.geometry(window);
    int outside = 0, changed = 0;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            if (mask[static_cast<std::size_t>(y) * Size + x])
                continue;
            const e2e::Rgb& before = root.at(where.x + x, where.y + y);
            const e2e::Rgb& after = shaped.at(where.x + x, where.y + y);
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
    EXPECT_EQ(cursorOnceItIs(arrow), arrow);

    display.xdotool("mousedown 1");
    display.xdotool("mousemove_relative --sync -- 60 40");
    bool moved = false;
    for (auto waited = 0ms; waited < 5s && !moved; waited += 50ms) {
        const e2e::VirtualDisplay::Geometry now = display.geometry(window);
        moved = now.x == before.x + 60 && now.y == before.y + 40;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(cursorOnceItIs(openHand), openHand);
    display.xdotool("mouseup 1");

    display.xdotool("mousemove_relative --sync 5 5");
    EXPECT_EQ(cursorOnceItIs(arrow), arrow);
    endPlayer();
}

// Without the pack there is no mask: the window stays square, and an absent
// mask is no error.
TEST(UnshapedWindow, WithoutThePackTheWindowStaysSquareAndNothingIsLogged)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player({.arguments = {"-d"}, .display = &display, .linkPack = false});
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());

    EXPECT_EQ(countDifferences(shapeOf(display, window), std::vector<bool>(Size * Size, true)), 0);
    for (const std::string& line : player.logLines())
        EXPECT_EQ(line.find("mask"), std::string::npos) << line;

    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
}

} // namespace
