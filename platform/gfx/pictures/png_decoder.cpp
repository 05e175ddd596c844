// PNG through libpng's simplified reader, which reports every error by its
// result (it catches libpng's long jumps itself).

#include "platform/gfx/pictures/picture_decoders.h"

#include <png.h>

namespace gfx {

bool decodePng(const std::uint8_t* data, std::size_t size, Picture* picture, std::string* error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0) {
        *error = image.message;
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide ||
        image.height > kMaxPictureSide) {
        png_image_free(&image);
        *error = "PNG size out of range";
        return false;
    }
    // Deflate packs at most about 1032 bytes into one, and a row takes at
    // least a filter byte and one bit a pixel: a header that claims more rows
    // than its bytes can hold is damaged, and is refused before the pixels
    // are allocated.
    constexpr std::uint64_t kMaxDeflateRatio = 1032;
    const std::uint64_t leastRawBytes =
        static_cast<std::uint64_t>(image.height) * (1 + (image.width + 7ull) / 8);
    if (leastRawBytes > static_cast<std::uint64_t>(size) * kMaxDeflateRatio) {
        png_image_free(&image);
        *error = "PNG too small for its size";
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    picture->width = image.width;
    picture->height = image.height;
    picture->bgra.assign(PNG_IMAGE_SIZE(image), 0);
    if (png_image_finish_read(&image, nullptr, picture->bgra.data(), 0, nullptr) == 0) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace gfx
