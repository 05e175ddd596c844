// Which decoder a picture needs, from its first bytes.

#include "platform/gfx/pictures/picture_decoders.h"

#include <cstring>

namespace gfx {

// Each test checks the size before touching the bytes, so a short or empty buffer falls through to
// Unknown.
PictureFormat pictureFormatOf(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return PictureFormat::Dds;
    if (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0)
        return PictureFormat::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return PictureFormat::Jpeg;
    return PictureFormat::Unknown;
}

bool decodePicture(const std::uint8_t* data, std::size_t size, Picture* picture, std::string* error)
{
    // The signature only selects the decoder, which still has to validate the rest and may fail
    // with an error of its own.
    switch (pictureFormatOf(data, size)) {
    case PictureFormat::Dds: return decodeDds(data, size, picture, error);
    case PictureFormat::Png: return decodePng(data, size, picture, error);
    case PictureFormat::Jpeg: return decodeJpeg(data, size, picture, error);
    // Reached for Unknown; the picture is left as the caller passed it.
    default: *error = "not a DDS, PNG or JPEG picture"; return false;
    }
}

} // namespace gfx
