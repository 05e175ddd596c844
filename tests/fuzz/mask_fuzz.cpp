// libFuzzer target: any bytes as the window's mask. Reading them as a BMP
// and building the outline of what was read must never crash, hang or read
// out of bounds; damaged input ends as no bitmap and one log line.
//
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMNIKA_FUZZ=ON -DLUMNIKA_TESTS=OFF
//   cmake --build build-fuzz --target mask_fuzz
//   build-fuzz/app/mask_fuzz -max_len=65536 -max_total_time=600 <corpus folder>
//
// A good corpus: pack/vqrn/tolek407.wuz and a few small BMPs of each depth
// (1, 4, 8, 24 and 32 bits, with and without colour masks).
#include "app/bitmap_loader.h"
#include "app/window_outline.h"
#include "archive/memory_stream.h"
#include "base/debug_console.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A threshold above every level keeps log lines from the file.
    DebugConsole::instance().setLevel(DebugConsole::LevelError + 1);
    if (size > UINT32_MAX)
        return 0;
    MemoryStream mask(data, static_cast<std::uint32_t>(size));
    HBITMAP bitmap = loadBitmapFromStream(&mask);
    if (bitmap == nullptr)
        return 0;
    HRGN outline = outlineOf(bitmap);
    DeleteObject(bitmap);
    if (outline != nullptr)
        DeleteObject(outline);
    return 0;
}
