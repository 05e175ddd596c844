// The running player shows the album cover behind everything: a screenshot
// of its window equals the decoded cover wherever nothing else draws yet.
#include "harness.h"
#include "jpeg_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int Size = 512;
// Rows above this one belong to the panel, the logo and the spectrum strip.
constexpr int FirstFreeRow = 204;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

std::vector<unsigned char> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Picture decodeJpeg(const std::filesystem::path& path)
{
    const RgbPicture decoded = decodeJpegFile(path);
    Picture picture{decoded.width, decoded.height, {}};
    for (std::size_t i = 0; i + 2 < decoded.rgb.size(); i += 3)
        picture.pixels.push_back({decoded.rgb[i], decoded.rgb[i + 1], decoded.rgb[i + 2]});
    return picture;
}

// A binary PPM as ImageMagick writes it, with 8 or 16 bits a channel.
Picture readPpm(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Picture picture;
    file >> magic >> picture.width >> picture.height >> maximum;
    file.get();
    if (magic != "P6" || (maximum != 255 && maximum != 65535))
        return {};
    const size_t bytesPerChannel = maximum == 255 ? 1 : 2;
    std::vector<unsigned char> bytes(static_cast<size_t>(picture.width) * picture.height * 3 * bytesPerChannel);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto channel = [&](size_t i) {
        return bytesPerChannel == 1 ? bytes[i] : (bytes[i * 2] << 8 | bytes[i * 2 + 1]) / 257;
    };
    for (size_t i = 0; i + 2 < bytes.size() / bytesPerChannel; i += 3)
        picture.pixels.push_back({channel(i), channel(i + 1), channel(i + 2)});
    return picture;
}

// The window's outline: a 24-bit bottom-up BMP, black where the window shows.
std::vector<bool> readMask(const std::filesystem::path& path)
{
    const std::vector<unsigned char> bmp = readFile(path);
    std::vector<bool> visible(static_cast<size_t>(Size) * Size, false);
    if (bmp.size() < 54 + static_cast<size_t>(Size) * Size * 3)
        return visible;
    const std::uint32_t offset = bmp[10] | (bmp[11] << 8) | (bmp[12] << 16) | (static_cast<std::uint32_t>(bmp[13]) << 24);
    for (int y = 0; y < Size; ++y) {
        const unsigned char* row = bmp.data() + offset + static_cast<size_t>(Size - 1 - y) * Size * 3;
        for (int x = 0; x < Size; ++x)
            visible[static_cast<size_t>(y) * Size + x] = row[x * 3] == 0 && row[x * 3 + 1] == 0 && row[x * 3 + 2] == 0;
    }
    return visible;
}

// Inside the outline with all four neighbours, so edge pixels do not count.
bool wellInside(const std::vector<bool>& visible, int x, int y)
{
    if (x < 1 || y < 1 || x >= Size - 1 || y >= Size - 1)
        return false;
    auto at = [&](int px, int py) { return visible[static_cast<size_t>(py) * Size + px]; };
    return at(x, y) && at(x - 1, y) && at(x + 1, y) && at(x, y - 1) && at(x, y + 1);
}

int difference(const Rgb& a, const Rgb& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

} // namespace

TEST(PlayerCover, WindowShowsTheCoverBeforeTheLogo)
{
    const std::filesystem::path source(LUMNIKA_SOURCE_DIR);
    const Picture cover = decodeJpeg(source / "pack/data/cover512.jpg");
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
            if (!wellInside(visible, x, y))
                continue;
            const int d = difference(screen.at(where.x + x, where.y + y), cover.at(x, y));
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
