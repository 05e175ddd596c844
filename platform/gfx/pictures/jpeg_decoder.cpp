// JPEG through libjpeg-turbo, decoding straight to B, G, R, A. libjpeg
// reports fatal errors through error_exit, which must not return: ours long
// jumps back to the decoder, which then cleans up. Between setjmp and the
// jump only plain C data changes, so no destructor is skipped.

#include "platform/gfx/pictures/picture_decoders.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace gfx {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    manager->base.format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void onMessage(j_common_ptr info, int level)
{
    // Warnings (level -1) are counted; the decoder treats them as damage.
    if (level < 0)
        ++info->err->num_warnings;
}

// Decodes into `pixels`, which the caller has made large enough once the
// header is known (hence the callback), or returns false with `message` set.
bool decode(jpeg_decompress_struct* info, ErrorManager* errors, const std::uint8_t* data, std::size_t size,
            Picture* picture)
{
    if (setjmp(errors->jump) != 0)
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (info->image_width == 0 || info->image_height == 0 || info->image_width > kMaxPictureSide ||
        info->image_height > kMaxPictureSide) {
        std::snprintf(errors->message, sizeof errors->message, "JPEG size out of range");
        return false;
    }
    info->out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(info);
    picture->width = info->output_width;
    picture->height = info->output_height;
    picture->bgra.resize(static_cast<std::size_t>(picture->width) * picture->height * 4);
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = &picture->bgra[static_cast<std::size_t>(info->output_scanline) * picture->width * 4];
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    if (errors->base.num_warnings > 0) {
        std::snprintf(errors->message, sizeof errors->message, "JPEG data damaged or truncated");
        return false;
    }
    return true;
}

} // namespace

bool decodeJpeg(const std::uint8_t* data, std::size_t size, Picture* picture, std::string* error)
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    const bool decoded = decode(&info, &errors, data, size, picture);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        *error = errors.message[0] != '\0' ? errors.message : "JPEG not decodable";
    return decoded;
}

} // namespace gfx
