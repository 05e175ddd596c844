#pragma once
// Decoders of the picture formats the pack holds, from bytes in memory to
// B, G, R, A pixels, row 0 at the top. Every decoder checks each size
// against the bytes it was given and returns false on anything malformed or
// truncated; none of them reads outside the buffer or aborts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> bgra; // width * height * 4 bytes
};

// Pictures larger than this on a side are refused, so a damaged header
// cannot ask for more than 64 MB (the pack's largest picture is 512 x 512).
constexpr unsigned kMaxPictureSide = 4096;

enum class PictureFormat { Unknown, Dds, Png, Jpeg };
PictureFormat pictureFormatOf(const std::uint8_t* data, std::size_t size);

// The first level of a DDS: 32- or 24-bit uncompressed (any channel masks),
// or DXT1, DXT3, DXT5 (decoded here).
bool decodeDds(const std::uint8_t* data, std::size_t size, Picture* picture, std::string* error);
bool decodePng(const std::uint8_t* data, std::size_t size, Picture* picture, std::string* error);
// Decoding warnings (a truncated or damaged stream) count as failure.
bool decodeJpeg(const std::uint8_t* data, std::size_t size, Picture* picture, std::string* error);

// The next mipmap level down: each texel the average of up to 2 x 2 texels
// above, the sides halved (a side of 1 stays 1).
Picture nextMipLevel(const Picture& above);

// Whichever of the three the bytes are.
bool decodePicture(const std::uint8_t* data, std::size_t size, Picture* picture, std::string* error);

} // namespace gfx
