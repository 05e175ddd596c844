// icon-export: writes the program's icon (resource 101, drawn in resources/)
// as the PNG files of a desktop icon theme, one per size:
//   <folder>/hicolor/<n>x<n>/apps/<name>.png
// Each size is the art scaled by area (an exact copy at 32, whole pixels
// repeated at its multiples).

#include "resources/resources.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Sizes[] = {16, 24, 32, 48, 64, 128, 256};

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0; // premultiplied, 0..1
};

const PictureResource* findProgramIcon()
{
    for (const PictureResource* icon : programResources.icons)
        if (icon != nullptr && icon->id == IDI_PROGRAM)
            return icon;
    return nullptr;
}

// Icon 101; set by main.
const PictureResource* art = nullptr;

// A character missing from the palette is transparent.
Rgba artPixel(int x, int y)
{
    std::uint32_t argb = 0;
    for (const PaletteEntry& entry : art->palette)
        if (entry.symbol == art->rows[y][x])
            argb = entry.argb;
    const double a = ((argb >> 24) & 0xFF) / 255.0;
    return {a * ((argb >> 16) & 0xFF) / 255.0, a * ((argb >> 8) & 0xFF) / 255.0, a * (argb & 0xFF) / 255.0,
            a};
}

// The art's area under one pixel of the scaled picture, averaged.
Rgba scaledPixel(int x, int y, int size)
{
    const double scale = static_cast<double>(art->width) / size;
    const double left = x * scale, right = (x + 1) * scale;
    const double top = y * scale, bottom = (y + 1) * scale;
    Rgba sum;
    for (int sy = static_cast<int>(top); sy < static_cast<int>(std::ceil(bottom)); ++sy) {
        const double h = std::min<double>(bottom, sy + 1) - std::max<double>(top, sy);
        for (int sx = static_cast<int>(left); sx < static_cast<int>(std::ceil(right)); ++sx) {
            const double w = std::min<double>(right, sx + 1) - std::max<double>(left, sx);
            const Rgba p = artPixel(sx, sy);
            sum.r += p.r * w * h;
            sum.g += p.g * w * h;
            sum.b += p.b * w * h;
            sum.a += p.a * w * h;
        }
    }
    const double area = scale * scale;
    return {sum.r / area, sum.g / area, sum.b / area, sum.a / area};
}

std::uint8_t byteOf(double value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// The picture as PNG scanlines: each row a filter byte (0, none) and RGBA.
std::vector<std::uint8_t> scanlines(int size)
{
    const std::size_t stride = 1 + static_cast<std::size_t>(size) * 4;
    std::vector<std::uint8_t> rows(stride * size, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Rgba p = scaledPixel(x, y, size);
            std::uint8_t* out = &rows[y * stride + 1 + static_cast<std::size_t>(x) * 4];
            // Back from premultiplied to straight alpha, as PNG stores it.
            out[0] = p.a > 0 ? byteOf(p.r / p.a) : 0;
            out[1] = p.a > 0 ? byteOf(p.g / p.a) : 0;
            out[2] = p.a > 0 ? byteOf(p.b / p.a) : 0;
            out[3] = byteOf(p.a);
        }
    }
    return rows;
}

void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// One chunk: length, type, data and the CRC of type and data.
void appendChunk(std::string& out, const char* type, const std::string& data)
{
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                          static_cast<uInt>(typed.size()))));
}

// An 8-bit RGBA PNG, not interlaced.
bool writePng(const std::filesystem::path& file, int size)
{
    const std::vector<std::uint8_t> rows = scanlines(size);
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, rows.data(),
                  static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(size));
    appendBigEndian(header, static_cast<std::uint32_t>(size));
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter set, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");

    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    return std::fclose(out) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon-export <folder> <name>\n");
        return 2;
    }
    art = findProgramIcon();
    if (art == nullptr) {
        std::fprintf(stderr, "icon-export: the program has no icon %d\n", IDI_PROGRAM);
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    for (int size : Sizes) {
        const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path apps = folder / "hicolor" / dimensions / "apps";
        std::error_code error;
        std::filesystem::create_directories(apps, error);
        if (error || !writePng(apps / (std::string(argv[2]) + ".png"), size)) {
            std::fprintf(stderr, "icon-export: cannot write the %s icon into %s\n", dimensions.c_str(),
                         apps.c_str());
            return 1;
        }
    }
    return 0;
}
