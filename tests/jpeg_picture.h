#pragma once
// A JPEG file decoded with libjpeg, independently of the player's loaders:
// the reference the tests compare what they see with.

#include <cstddef>
#include <cstdint>
#include <cstdio> // before jpeglib.h, which uses size_t and FILE
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb; // three bytes a pixel, rows top to bottom
};

inline RgbPicture decodeJpegFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    jpeg_decompress_struct decoder{};
    jpeg_error_mgr errors{};
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&decoder, TRUE);
    decoder.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoder);
    RgbPicture picture{static_cast<int>(decoder.output_width), static_cast<int>(decoder.output_height), {}};
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW rows[1] = {picture.rgb.data() + static_cast<std::size_t>(decoder.output_scanline) * picture.width * 3};
        jpeg_read_scanlines(&decoder, rows, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return picture;
}
