/*
 * Decodes JPEG, binary PPM and BMP files into plain pixel arrays and offers small comparisons on
 * them. JPEG and BMP files are first read whole into memory by one helper, while the PPM reader
 * takes header and samples straight from its stream. The two reference accessors each load one
 * file from the source tree on first use and keep the result for the rest of the process.
 * Cropping, channel difference and the mask test work only on data already loaded.
 */
#include "support/pictures.h"

#include <algorithm>
#include <cstdint>
#include <cstdio> // before jpeglib.h, which uses size_t and FILE
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <jpeglib.h>

namespace {

std::vector<unsigned char> readBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty vector, so callers notice it only as too few
    // bytes.
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

Picture readJpeg(const std::filesystem::path& path)
{
    std::vector<unsigned char> bytes = readBytes(path);
    jpeg_decompress_struct decoder{};
    jpeg_error_mgr errors{};
    // The handler must be in place before the decoder is created, as creating can already report
    // errors. libjpeg's standard one ends the process on a fatal error, so a corrupt file does not
    // come back as an empty picture.
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&decoder, TRUE);
    // Reading the header fills in default settings and starting the decoder applies them, so the
    // colour space has to be set between the two.
    decoder.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoder);
    Picture picture{static_cast<int>(decoder.output_width), static_cast<int>(decoder.output_height), {}};
    std::vector<unsigned char> row(static_cast<std::size_t>(picture.width) * 3);
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&decoder, rows, 1);
        for (std::size_t i = 0; i + 2 < row.size(); i += 3)
            picture.pixels.push_back({row[i], row[i + 1], row[i + 2]});
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return picture;
}

Picture readPpm(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Picture picture;
    file >> magic >> picture.width >> picture.height >> maximum;
    // Exactly one whitespace byte separates the header from the samples. Skipping more would eat
    // samples whose value happens to be a whitespace character.
    file.get();
    if (magic != "P6" || (maximum != 255 && maximum != 65535))
        return {};
    const std::size_t bytesPerChannel = maximum == 255 ? 1 : 2;
    const std::size_t pixelCount = static_cast<std::size_t>(picture.width) * picture.height;
    std::vector<unsigned char> bytes(pixelCount * 3 * bytesPerChannel);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Sixteen-bit samples are stored high byte first. Dividing by 257 maps 65535 to 255 exactly;
    // bytes 128, 128 make 32896, which becomes 128.
    auto channel = [&](std::size_t i) {
        return bytesPerChannel == 1 ? bytes[i] : (bytes[i * 2] << 8 | bytes[i * 2 + 1]) / 257;
    };
    for (std::size_t i = 0; i + 2 < bytes.size() / bytesPerChannel; i += 3)
        picture.pixels.push_back({channel(i), channel(i + 1), channel(i + 2)});
    return picture;
}

std::vector<bool> readMask(const std::filesystem::path& path, int size)
{
    const std::vector<unsigned char> bmp = readBytes(path);
    std::vector<bool> visible(static_cast<std::size_t>(size) * size, false);
    // 54 bytes are the smallest headers, 14 for the file and 40 for the picture, so a 512 mask
    // needs at least 786486 bytes.
    if (bmp.size() < 54 + static_cast<std::size_t>(size) * size * 3)
        return visible;
    const std::uint32_t offset =
        bmp[10] | (bmp[11] << 8) | (bmp[12] << 16) | (static_cast<std::uint32_t>(bmp[13]) << 24);
    // The pixels may start later than byte 54, so the size is checked again with the real offset.
    if (offset + static_cast<std::size_t>(size) * size * 3 > bmp.size())
        return visible;
    for (int y = 0; y < size; ++y) {
        // The file's last row is the top of the picture: with size 512, y = 0 reads stored row
        // 511. Rows are taken as unpadded, which fits BMP's four-byte alignment when size is a
        // multiple of four.
        const unsigned char* row = bmp.data() + offset + static_cast<std::size_t>(size - 1 - y) * size * 3;
        for (int x = 0; x < size; ++x) {
            const unsigned char* pixel = row + x * 3;
            visible[static_cast<std::size_t>(y) * size + x] = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
        }
    }
    return visible;
}

Picture cropped(const Picture& picture, int left, int top, int width, int height)
{
    if (left < 0 || top < 0 || picture.width < left + width || picture.height < top + height)
        return {};
    Picture part{width, height, {}};
    part.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            part.pixels.push_back(picture.at(x, y));
    return part;
}

int channelDifference(const Rgb& a, const Rgb& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

bool wellInside(const std::vector<bool>& mask, int size, int x, int y)
{
    // Edge pixels lack a neighbour; refusing them first keeps the lookups below in range. For size
    // 512, x and y may run from 1 to 510.
    if (x < 1 || y < 1 || x >= size - 1 || y >= size - 1)
        return false;
    auto at = [&](int px, int py) { return mask[static_cast<std::size_t>(py) * size + px]; };
    return at(x, y) && at(x - 1, y) && at(x + 1, y) && at(x, y - 1) && at(x, y + 1);
}

const Picture& referenceCover()
{
    static const Picture cover =
        readJpeg(std::filesystem::path(LUMNIKA_SOURCE_DIR) / "pack/data/cover512.jpg");
    return cover;
}

const std::vector<bool>& referenceMask()
{
    static const std::vector<bool> mask =
        readMask(std::filesystem::path(LUMNIKA_SOURCE_DIR) / "pack/vqrn/tolek407.wuz");
    return mask;
}
