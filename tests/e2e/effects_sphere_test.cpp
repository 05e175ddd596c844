// The sphere in the running player: from 9.9 s it turns in the upper right
// of the window over the cover, drawn with the motion blur where the device
// has shaders and by the fixed-function renderer where it has none. Seen in
// two screenshots half a second apart, compared with the decoded cover.
#include "harness.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int Size = 512;
// The spectrum strip's rows, where the sphere is not looked for.
constexpr int StripTop = 110, StripBottom = 174;

struct Renderer {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* pixelShaderLine; // how the probe reports the device
    int centreX, centreY;        // the unturned sphere's centre in the window
};

const Renderer MotionBlur{"MotionBlur", {}, "Pixel shader vertsion: 2.0", 370, 144};
const Renderer FixedFunction{
    "FixedFunction", {{"LUMNIKA_GFX_NO_SHADERS", "1"}}, "Pixel shader vertsion: 0.0", 369, 140};

void PrintTo(const Renderer& renderer, std::ostream* out) { *out << renderer.name; }

class RunningSphere : public ::testing::TestWithParam<Renderer> {};

} // namespace

TEST_P(RunningSphere, TurnsInTheUpperRightOverTheCover)
{
    const Renderer& renderer = GetParam();
    const Picture& cover = referenceCover();
    ASSERT_EQ(cover.width, Size);
    const std::vector<bool>& visible = referenceMask();

    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    display.xdotool("mousemove 0 0"); // away from the window and its panel
    e2e::Player player(
        {.arguments = {"-d"}, .display = &display, .albumSeconds = 30, .environment = renderer.environment});
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
    const auto started = e2e::Clock::now();
    const std::string id = display.findWindow("^Kestrava$");
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(player.waitForLogLine(renderer.pixelShaderLine, 1s));
    const e2e::VirtualDisplay::Geometry where = display.geometry(id);

    std::vector<Picture> shots;
    for (const auto at : {12000ms, 12500ms}) {
        std::this_thread::sleep_until(started + at);
        const std::filesystem::path shot =
            player.workDir() / ("sphere-" + std::to_string(at.count()) + ".ppm");
        ASSERT_TRUE(display.screenshot(shot));
        shots.push_back(cropped(readPpm(shot), where.x, where.y, Size, Size));
        ASSERT_EQ(shots.back().width, Size);
    }
    display.pressKey(id, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();

    const std::string keep = "; screenshots kept with LUMNIKA_KEEP_E2E=1 in " + player.workDir().string();
    auto nearCentre = [&](int x, int y, double radius) {
        return std::hypot(x - renderer.centreX, y - renderer.centreY) <= radius;
    };
    auto outsideStrip = [](int y) { return y < StripTop || y >= StripBottom; };
    for (const Picture& shot : shots) {
        // The sphere's caps above and below the strip stand out from the cover.
        int above = 0, below = 0;
        long sumX = 0;
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                const bool sphereArea = nearCentre(x, y, 70.0) && outsideStrip(y);
                if (!sphereArea || channelDifference(shot.at(x, y), cover.at(x, y)) <= 24)
                    continue;
                (y < StripTop ? above : below) += 1;
                sumX += x;
            }
        }
        EXPECT_GT(above, 40) << keep;
        EXPECT_GT(below, 40) << keep;
        if (above + below > 0) {
            EXPECT_NEAR(static_cast<double>(sumX) / (above + below), renderer.centreX, 10.0) << keep;
        }

        // Around it, in the square the motion blur is laid over, the cover
        // shows as it is: no darkened square.
        int compared = 0, changed = 0;
        for (int y = 16; y < 272; ++y) {
            for (int x = 242; x < 498; ++x) {
                if (nearCentre(x, y, 100.0) || !outsideStrip(y) || !wellInside(visible, Size, x, y))
                    continue;
                ++compared;
                changed += channelDifference(shot.at(x, y), cover.at(x, y)) > 6;
            }
        }
        EXPECT_GT(compared, 5000);
        EXPECT_EQ(changed, 0) << "of " << compared << keep;
    }

    // Half a second later the sphere has turned: its lines lie elsewhere.
    int moved = 0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            moved += nearCentre(x, y, 70.0) && outsideStrip(y) &&
                     channelDifference(shots[0].at(x, y), shots[1].at(x, y)) > 24;
    EXPECT_GT(moved, 100) << keep;
}

INSTANTIATE_TEST_SUITE_P(BothRenderers, RunningSphere, ::testing::Values(MotionBlur, FixedFunction),
                         [](const ::testing::TestParamInfo<Renderer>& test) { return test.param.name; });
