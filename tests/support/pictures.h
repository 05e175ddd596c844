#pragma once
// Pictures the tests compare what they see with, read independently of the
// player's own loaders: JPEG files through libjpeg, screenshots as
// ImageMagick writes them (binary PPM), and the window's mask (a 24-bit BMP).

#include <filesystem>
#include <vector>

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels; // rows top to bottom
    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Picture readJpeg(const std::filesystem::path& path);
// A binary PPM with 8 or 16 bits a channel; empty when it is none.
Picture readPpm(const std::filesystem::path& path);
// The window's outline from a bottom-up BMP of size x size: true where the
// pixel is black (the window shows there). All false when the file is short.
std::vector<bool> readMask(const std::filesystem::path& path, int size = 512);

// The pack's cover (512 x 512) and the window's mask, read once from the
// source tree: what the end-to-end tests compare the screen with.
const Picture& referenceCover();
const std::vector<bool>& referenceMask();

// The width x height pixels whose top left is (left, top); empty when the
// picture does not hold them all.
Picture cropped(const Picture& picture, int left, int top, int width, int height);

// The largest difference of the three channels.
int channelDifference(const Rgb& a, const Rgb& b);

// Inside a size x size mask with all four neighbours, so that the pixels
// on the outline's edge, which the window may or may not show, do not count.
bool wellInside(const std::vector<bool>& mask, int size, int x, int y);
