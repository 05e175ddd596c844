#pragma once
// Pictures the end-to-end tests compare: screenshots as ImageMagick writes
// them, the album cover decoded independently of the player, and the window
// mask read straight from its BMP.

#include "jpeg_picture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline Picture decodeJpeg(const std::filesystem::path& path)
{
    const RgbPicture decoded = decodeJpegFile(path);
    Picture picture{decoded.width, decoded.height, {}};
    for (std::size_t i = 0; i + 2 < decoded.rgb.size(); i += 3)
        picture.pixels.push_back({decoded.rgb[i], decoded.rgb[i + 1], decoded.rgb[i + 2]});
    return picture;
}

// A binary PPM with 8 or 16 bits a channel.
inline Picture readPpm(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Picture picture;
    file >> magic >> picture.width >> picture.height >> maximum;
    file.get();
    if (magic != "P6" || (maximum != 255 && maximum != 65535))
        return {};
    const std::size_t bytesPerChannel = maximum == 255 ? 1 : 2;
    const std::size_t pixelCount = static_cast<std::size_t>(picture.width) * picture.height;
    std::vector<unsigned char> bytes(pixelCount * 3 * bytesPerChannel);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto channel = [&](std::size_t i) {
        return bytesPerChannel == 1 ? bytes[i] : (bytes[i * 2] << 8 | bytes[i * 2 + 1]) / 257;
    };
    for (std::size_t i = 0; i + 2 < bytes.size() / bytesPerChannel; i += 3)
        picture.pixels.push_back({channel(i), channel(i + 1), channel(i + 2)});
    return picture;
}

// The window's outline: a 24-bit bottom-up BMP of size x size, true where
// the pixel is black (the window shows there).
inline std::vector<bool> readMask(const std::filesystem::path& path, int size = 512)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bmp((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
    std::vector<bool> visible(static_cast<std::size_t>(size) * size, false);
    if (bmp.size() < 54 + static_cast<std::size_t>(size) * size * 3)
        return visible;
    const std::uint32_t offset =
        bmp[10] | (bmp[11] << 8) | (bmp[12] << 16) | (static_cast<std::uint32_t>(bmp[13]) << 24);
    for (int y = 0; y < size; ++y) {
        const unsigned char* row = bmp.data() + offset + static_cast<std::size_t>(size - 1 - y) * size * 3;
        for (int x = 0; x < size; ++x) {
            const unsigned char* pixel = row + x * 3;
            visible[static_cast<std::size_t>(y) * size + x] = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
        }
    }
    return visible;
}

} // namespace e2e
