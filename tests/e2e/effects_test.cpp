// The running player shows the album cover behind everything: a screenshot
// of its window equals the decoded cover wherever nothing else draws yet.
#include "harness.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int Size = 512;
// Rows above this one belong to the panel, the logo and the spectrum strip.
constexpr int FirstFreeRow = 204;

} // namespace

TEST(PlayerCover, WindowShowsTheCoverBeforeTheLogo)
{
    const std::filesystem::path source(LUMNIKA_SOURCE_DIR);
    const Picture cover = readJpeg(source / "pack/data/cover512.jpg");
    ASSERT_EQ(cover.width, Size);
    const std::vector<bool> visible = readMask(source / "pack/vqrn/tolek407.wuz");

    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player({.arguments = {"-d"}, .display = &display});
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    display.xdotool("mousemove 0 0"); // away from the panel
    std::this_thread::sleep_for(700ms); // a few frames, well before the logo at 2.5 s

    const std::filesystem::path shot = player.workDir() / "screen.ppm";
    ASSERT_TRUE(display.screenshot(shot));
    const Picture screen = readPpm(shot);
    const e2e::VirtualDisplay::Geometry where = display.geometry(window);
    ASSERT_GE(screen.width, where.x + Size);
    ASSERT_GE(screen.height, where.y + Size);

    int compared = 0, mismatches = 0, largest = 0;
    for (int y = FirstFreeRow; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            if (!wellInside(visible, Size, x, y))
                continue;
            const int d = channelDifference(screen.at(where.x + x, where.y + y), cover.at(x, y));
            largest = std::max(largest, d);
            mismatches += d > 3;
            ++compared;
        }
    }
    EXPECT_GT(compared, Size * 150); // most of the lower part of the window
    EXPECT_EQ(mismatches, 0) << "of " << compared << " pixels; largest channel difference " << largest
                             << "; screenshot kept with LUMNIKA_KEEP_E2E=1 in " << player.workDir();

    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
}
