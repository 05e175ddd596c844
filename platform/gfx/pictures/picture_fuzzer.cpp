// libFuzzer entry for the picture decoders (built with LUMNIKA_FUZZ):
// any bytes must decode or fail cleanly, never read outside the buffer.

#include "platform/gfx/pictures/picture_decoders.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gfx::Picture picture;
    std::string error;
    if (gfx::decodePicture(data, size, &picture, &error) &&
        picture.bgra.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
        __builtin_trap();
    return 0;
}
