#pragma once
// An uncompressed 32-bit DDS picture: a picture whose texels are known
// exactly after loading.

#include "support/device_fixture.h"

#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<BYTE> ddsOf(const Image& picture)
{
    std::uint32_t header[32] = {};
    header[0] = 0x20534444; // "DDS "
    header[1] = 124;        // header size
    header[2] = 0x100F;     // caps, height, width, pitch, pixel format
    header[3] = static_cast<std::uint32_t>(picture.height);
    header[4] = static_cast<std::uint32_t>(picture.width);
    header[5] = static_cast<std::uint32_t>(picture.width) * 4;
    header[19] = 32;   // pixel format size
    header[20] = 0x41; // RGB with alpha
    header[22] = 32;   // bits per pixel
    header[23] = 0x00FF0000;
    header[24] = 0x0000FF00;
    header[25] = 0x000000FF;
    header[26] = 0xFF000000;
    header[27] = 0x1000; // texture
    std::vector<BYTE> bytes(sizeof header + picture.pixels.size() * 4);
    std::memcpy(bytes.data(), header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, picture.pixels.data(), picture.pixels.size() * 4);
    return bytes;
}
