// The running player's picture in screenshots of its window: the album cover
// behind everything, then the opening logo, then the spectrum strip and the
// captions of the track that plays.
#include "harness.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int Size = 512;
// Rows above this one belong to the panel, the logo and the spectrum strip.
constexpr int FirstFreeRow = 204;

std::vector<unsigned char> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An uncompressed 32-bit DDS picture (the logo is stored so): colour and alpha.
struct RgbaPicture {
    int width = 0, height = 0;
    std::vector<Rgb> colour;
    std::vector<int> alpha;
};

RgbaPicture readDds(const std::filesystem::path& path)
{
    const std::vector<unsigned char> bytes = readFile(path);
    auto word = [&](size_t at) {
        return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
               (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    RgbaPicture picture;
    if (bytes.size() < 128 || word(0) != 0x20534444 || word(88) != 32 || word(92) != 0x00FF0000 ||
        word(104) != 0xFF000000)
        return picture;
    picture.height = static_cast<int>(word(12));
    picture.width = static_cast<int>(word(16));
    if (bytes.size() != 128 + static_cast<size_t>(picture.width) * picture.height * 4)
        return RgbaPicture{};
    for (size_t at = 128; at < bytes.size(); at += 4) {
        picture.colour.push_back({bytes[at + 2], bytes[at + 1], bytes[at]});
        picture.alpha.push_back(bytes[at + 3]);
    }
    return picture;
}

struct Area {
    int left, top, right, bottom; // right and bottom exclusive
};

// How many pixels of the area, well inside the outline, differ by more than
// `tolerance` between the two pictures.
int differingPixels(const Picture& a, const Picture& b, const std::vector<bool>& visible, Area area,
                    int tolerance)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += wellInside(visible, Size, x, y) && channelDifference(a.at(x, y), b.at(x, y)) > tolerance;
    return count;
}

// Pixels of the area that are near white in the picture but not in the cover.
int whiteTextPixels(const Picture& picture, const Picture& cover, Area area)
{
    auto white = [](const Rgb& p) { return p.r >= 200 && p.g >= 200 && p.b >= 200; };
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += white(picture.at(x, y)) && !white(cover.at(x, y));
    return count;
}

} // namespace

TEST(PlayerCover, WindowShowsTheCoverBeforeTheLogo)
{
    const Picture& cover = referenceCover();
    ASSERT_EQ(cover.width, Size);
    const std::vector<bool>& visible = referenceMask();

    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player({.arguments = {"-d"}, .display = &display});
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    display.xdotool("mousemove 0 0");   // away from the panel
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

// The whole show from the start, each element in its own region as its own
// tests expect it: the panel shown at 1 s; ten blurred logos converging at
// about 4 s and the sharp logo over the cover at about 7 s; from 9.9 s the
// strip moving, the captions of track 1 and the sphere turning in the upper
// right, with the cover untouched below them all; the captions of track 2
// once track 1 has ended.
TEST(PlayerShow, PanelLogoStripCaptionsAndSphereEachInItsRegion)
{
    const std::filesystem::path source(LUMNIKA_SOURCE_DIR);
    const Picture& cover = referenceCover();
    const RgbaPicture logo = readDds(source / "pack/data/logo512.dds");
    ASSERT_EQ(cover.width, Size);
    ASSERT_EQ(logo.width, 256);
    const std::vector<bool>& visible = referenceMask();

    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player({.arguments = {"-d"}, .display = &display, .albumSeconds = 30});
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
    const auto started = e2e::Clock::now();
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    display.xdotool("mousemove 0 0"); // away from the panel
    const e2e::VirtualDisplay::Geometry where = display.geometry(window);
    auto shotAt = [&](std::chrono::milliseconds since, const std::string& name) {
        std::this_thread::sleep_until(started + since);
        const std::filesystem::path file = player.workDir() / (name + ".ppm");
        EXPECT_TRUE(display.screenshot(file));
        return cropped(readPpm(file), where.x, where.y, Size, Size);
    };
    const std::string kept = "; screenshots kept with LUMNIKA_KEEP_E2E=1 in " + player.workDir().string();

    // The sharp logo at 207/255 over the cover, texel for texel at (212, 75).
    Picture sharp = cover;
    for (int y = 0; y < logo.height; ++y)
        for (int x = 0; x < logo.width; ++x) {
            const size_t i = static_cast<size_t>(y) * logo.width + x;
            const double a = logo.alpha[i] / 255.0 * 207.0 / 255.0;
            Rgb& p = sharp.pixels[static_cast<size_t>(75 + y) * Size + 212 + x];
            const Rgb& l = logo.colour[i];
            p = {static_cast<int>(l.r * a + p.r * (1 - a) + 0.5),
                 static_cast<int>(l.g * a + p.g * (1 - a) + 0.5),
                 static_cast<int>(l.b * a + p.b * (1 - a) + 0.5)};
        }
    const Area logoArea{212, 75, 468, 203};

    // The panel's plate across the top stands out from the cover.
    const Picture panel = shotAt(1s, "panel");
    ASSERT_EQ(panel.width, Size);
    const Area plate{100, 18, 441, 57};
    const int plateSize = (plate.right - plate.left) * (plate.bottom - plate.top);
    EXPECT_GT(differingPixels(panel, cover, visible, plate, 6), plateSize / 2) << kept;

    const Picture converging = shotAt(4s, "converging");
    ASSERT_EQ(converging.width, Size);
    EXPECT_GT(differingPixels(converging, cover, visible, logoArea, 10), 2000) << kept;
    EXPECT_GT(differingPixels(converging, sharp, visible, logoArea, 10), 2000) << kept;

    const Picture holding = shotAt(7s, "holding");
    EXPECT_EQ(differingPixels(holding, sharp, visible, logoArea, 4), 0) << kept;

    // After 9.9 s: the logo is gone (where nothing else draws), the strip
    // on rows 110 to 173 moves, the title of track 1 stands at (60, 215).
    const Picture first = shotAt(12s, "strip-1");
    const Picture second = shotAt(12500ms, "strip-2");
    const Area strip{0, 110, Size, 174};
    EXPECT_EQ(differingPixels(first, cover, visible, Area{212, 75, 240, 110}, 3), 0) << kept;
    EXPECT_GT(differingPixels(first, cover, visible, strip, 10), 1000) << kept;
    EXPECT_GT(differingPixels(first, second, visible, strip, 10), 100) << kept;
    const Area shortTitle{60, 215, 140, 235}, beyondIt{150, 215, 250, 235};
    EXPECT_GT(whiteTextPixels(first, cover, shortTitle), 20) << "the title of track 1" << kept;
    EXPECT_EQ(whiteTextPixels(first, cover, beyondIt), 0) << kept;

    // The sphere's caps above and below the strip, around its centre at
    // (370, 144), stand out from the cover.
    int above = 0, below = 0;
    for (int y = 74; y < 215; ++y)
        for (int x = 300; x < 441; ++x)
            if ((y < strip.top || y >= strip.bottom) && std::hypot(x - 370, y - 144) <= 70.0 &&
                channelDifference(first.at(x, y), cover.at(x, y)) > 24)
                (y < strip.top ? above : below) += 1;
    EXPECT_GT(above, 40) << kept;
    EXPECT_GT(below, 40) << kept;

    // Below the captions and the sphere's blur square nothing draws.
    EXPECT_EQ(differingPixels(first, cover, visible, Area{0, 272, Size, Size}, 3), 0) << kept;

    // Track 2's title is much longer.
    ASSERT_TRUE(player.waitForLogLine("Playback: Stream End Callback", 40s));
    const Picture next =
        shotAt(std::chrono::duration_cast<std::chrono::milliseconds>(e2e::Clock::now() - started) + 500ms,
               "track-2");
    EXPECT_GT(whiteTextPixels(next, cover, beyondIt), 20) << "the title of track 2" << kept;

    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
}
