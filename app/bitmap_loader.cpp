/*
 * Turns the bytes of a BMP stream into a bitmap for the screen. The loader takes off the file
 * header, reads the rest into one buffer and has bitmapPixelOffset check it. Only when that yields
 * an offset does GDI get pointers into the same buffer, so a refused picture ends in null before a
 * device context is taken.
 */
#include "app/bitmap_loader.h"

#include "archive/stream.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
constexpr WORD BitmapSignature = 0x4D42; // "BM"
constexpr std::uint64_t ColourMasksSize = 12;

// A negative height means rows stored from the top down, so both signs pass and only zero is
// refused.
bool sizeInRange(LONG width, LONG height)
{
    return 1 <= width && width <= kMaxBitmapSide && height != 0 && -kMaxBitmapSide <= height &&
           height <= kMaxBitmapSide;
}

// The kinds the screen's bitmaps are made from.
bool formatKnown(WORD bitCount, DWORD compression)
{
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 24: return compression == BI_RGB;
    case 32: return compression == BI_RGB || compression == BI_BITFIELDS;
    default: return false;
    }
}

} // namespace

std::optional<std::size_t> bitmapPixelOffset(const BYTE* info, std::size_t size)
{
    if (size < InfoHeaderSize)
        return std::nullopt;
    BITMAPINFOHEADER header;
    // Copied out, because a byte buffer need not be aligned for the structure.
    std::memcpy(&header, info, sizeof header);
    if (header.biSize != InfoHeaderSize || !sizeInRange(header.biWidth, header.biHeight) ||
        header.biPlanes != 1 || !formatKnown(header.biBitCount, header.biCompression))
        return std::nullopt;

    // 64-bit sums: a colour count near 2^32 must not wrap round to fit.
    std::uint64_t offset = InfoHeaderSize;
    if (header.biBitCount <= 8) {
        const std::uint64_t capacity = std::uint64_t{1} << header.biBitCount;
        if (header.biClrUsed > capacity)
            return std::nullopt;
        // A count of zero means the full table: 4 bits a pixel give 16 entries of 4 bytes, so the
        // rows begin at 40 + 64 = 104.
        offset += 4 * (header.biClrUsed == 0 ? capacity : header.biClrUsed);
    } else {
        offset += 4 * std::uint64_t{header.biClrUsed};
        if (header.biCompression == BI_BITFIELDS)
            offset += ColourMasksSize;
    }
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, 16 bytes.
    const std::uint64_t stride = (std::uint64_t(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    const std::uint64_t rows = header.biHeight < 0 ? -std::int64_t{header.biHeight} : header.biHeight;
    if (offset + stride * rows > size)
        return std::nullopt;
    return static_cast<std::size_t>(offset);
}

HBITMAP loadBitmapFromStream(Stream* stream)
{
    if (stream == nullptr)
        return nullptr;
    BYTE fileHeader[FileHeaderSize];
    if (stream->read(fileHeader, FileHeaderSize) != FileHeaderSize)
        return nullptr;
    WORD signature;
    std::memcpy(&signature, fileHeader, sizeof signature);
    // The size test keeps the unsigned subtraction below from wrapping round.
    if (signature != BitmapSignature || stream->size() < FileHeaderSize)
        return nullptr;

    const std::uint32_t count = stream->size() - FileHeaderSize;
    std::vector<BYTE> info(count);
    if (stream->read(info.data(), count) != count)
        return nullptr;
    const std::optional<std::size_t> pixels = bitmapPixelOffset(info.data(), info.size());
    if (!pixels)
        return nullptr;

    HDC screen = GetDC(nullptr);
    // The caller owns the bitmap and must free it with DeleteObject.
    HBITMAP bitmap = CreateDIBitmap(screen, reinterpret_cast<const BITMAPINFOHEADER*>(info.data()), CBM_INIT,
                                    info.data() + *pixels, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                    DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}
