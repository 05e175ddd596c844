// Device-dependent bitmaps made from device-independent pixel data. A
// bitmap of the screen keeps 32 bits a pixel, whatever the data had.
#include "platform/win/bitmap.h"
#include "platform/win/gdi_handles.h"
#include "platform/win/gdi_object.h"

#include <bit>
#include <cstring>
#include <optional>

namespace {

// Copies the bytes because masks and pixels may lie at an address not aligned for a DWORD.
DWORD readDword(const BYTE* at)
{
    DWORD value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// One colour channel of a BI_BITFIELDS pixel: where its bits are and how to
// widen them to 8.
struct Channel {
    DWORD mask = 0;
    int shift = 0;
    int bits = 0;

    // Empty or broken (bits not in one block) masks give nothing.
    static std::optional<Channel> of(DWORD mask)
    {
        if (mask == 0)
            return std::nullopt;
        // The zero mask is gone by now; it would give a shift of 32, which is undefined for a
        // DWORD.
        const int shift = std::countr_zero(mask);
        const DWORD block = mask >> shift;
        // Adding one to an unbroken block of ones clears them all: 0111 & 1000 is 0, while the
        // broken 0101 & 0110 leaves 0100. A full 32-bit mask wraps to 0 and passes.
        if ((block & (block + 1)) != 0)
            return std::nullopt;
        return Channel{mask, shift, std::popcount(mask)};
    }

    std::uint32_t eightBits(DWORD pixel) const
    {
        const DWORD value = (pixel & mask) >> shift;
        // Wide channels keep their top eight bits, so ten bits of 1023 give 1023 >> 2 = 255. This
        // branch also keeps the shift below under 32.
        if (bits >= 8)
            return value >> (bits - 8);
        // Scales so that the largest value becomes 255: with five bits, 31 gives 255 and 16 gives
        // 4080 / 31 = 131, rounded down.
        return value * 255 / ((1u << bits) - 1);
    }
};

// How the pixel data are laid out, checked once before any pixel is read.
struct Layout {
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    int bitCount = 0;
    std::size_t stride = 0;
    std::vector<std::uint32_t> palette; // 0x00RRGGBB, bit counts up to 8
    Channel red, green, blue;           // BI_BITFIELDS
    // While this is false the three channels are unset and must not be used for decoding.
    bool bitFields = false;
};

// The info header's kinds: the 40-byte one and its longer successors.
bool knownHeaderSize(DWORD size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool sizeInRange(LONG width, LONG height)
{
    // The lower bound on the height also makes it possible to negate a negative one without
    // overflow.
    return width >= 1 && width <= kMaxBitmapSide && height != 0 && height >= -kMaxBitmapSide &&
           height <= kMaxBitmapSide;
}

bool readPalette(const BITMAPINFOHEADER& header, const BYTE* table, Layout& layout)
{
    const DWORD capacity = 1u << header.biBitCount;
    // At 8 bits a count of 0 means 256 entries. A count of 16 reads just 16, and decodeRow then
    // refuses a pixel with index 16.
    const DWORD entries = header.biClrUsed == 0 ? capacity : header.biClrUsed;
    if (entries > capacity)
        return false;
    for (DWORD i = 0; i < entries; ++i) {
        // An entry's bytes are blue, green, red and a reserved one, which is skipped.
        const BYTE* quad = table + 4 * i;
        layout.palette.push_back(static_cast<std::uint32_t>(quad[2]) << 16 |
                                 static_cast<std::uint32_t>(quad[1]) << 8 | quad[0]);
    }
    return true;
}

bool readMasks(const BYTE* info, Layout& layout)
{
    // The 40-byte header is followed by the masks; the longer kinds hold
    // them from their byte 40 on.
    const BYTE* masks = info + 40;
    const auto red = Channel::of(readDword(masks));
    const auto green = Channel::of(readDword(masks + 4));
    const auto blue = Channel::of(readDword(masks + 8));
    if (!red || !green || !blue)
        return false;
    if ((red->mask & green->mask) || (red->mask & blue->mask) || (green->mask & blue->mask))
        return false;
    layout.red = *red;
    layout.green = *green;
    layout.blue = *blue;
    layout.bitFields = true;
    return true;
}

std::optional<Layout> layoutOf(const BITMAPINFO& info)
{
    const BITMAPINFOHEADER& header = info.bmiHeader;
    if (!knownHeaderSize(header.biSize) || !sizeInRange(header.biWidth, header.biHeight) ||
        header.biPlanes != 1)
        return std::nullopt;
    Layout layout;
    layout.width = header.biWidth;
    layout.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    layout.bottomUp = header.biHeight > 0;
    layout.bitCount = header.biBitCount;
    // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 units, so 16 bytes with one of padding.
    layout.stride = (static_cast<std::size_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&info);
    switch (header.biBitCount) {
    case 1:
    case 4:
    case 8:
        if (header.biCompression != BI_RGB || !readPalette(header, bytes + header.biSize, layout))
            return std::nullopt;
        return layout;
    case 24:
        if (header.biCompression != BI_RGB)
            return std::nullopt;
        return layout;
    case 32:
        // The masks are read only for BI_BITFIELDS; with BI_RGB the bytes at that place need not
        // be masks.
        if (header.biCompression == BI_BITFIELDS && !readMasks(bytes, layout))
            return std::nullopt;
        if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS)
            return std::nullopt;
        return layout;
    default: return std::nullopt;
    }
}

// One row of pixels as 0x00RRGGBB; false when a pixel lies past the palette.
bool decodeRow(const Layout& layout, const BYTE* row, std::uint32_t* out)
{
    for (int x = 0; x < layout.width; ++x) {
        switch (layout.bitCount) {
        case 24:
            out[x] = static_cast<std::uint32_t>(row[3 * x + 2]) << 16 |
                     static_cast<std::uint32_t>(row[3 * x + 1]) << 8 | row[3 * x];
            break;
        case 32: {
            const DWORD pixel = readDword(row + 4 * x);
            // Without masks the low 24 bits already are 0x00RRGGBB, and the top byte is dropped.
            out[x] = layout.bitFields ? layout.red.eightBits(pixel) << 16 |
                                            layout.green.eightBits(pixel) << 8 | layout.blue.eightBits(pixel)
                                      : pixel & 0xFFFFFF;
            break;
        }
        default: {
            // Indexes are packed from the high bits of each byte.
            const int bit = x * layout.bitCount;
            // At 4 bits, pixel 2 starts at bit 8 and takes shift 4, the high half of byte 1; pixel
            // 3 starts at bit 12 and takes shift 0, the low half.
            const int shift = 8 - layout.bitCount - bit % 8;
            const unsigned index = (row[bit / 8] >> shift) & ((1u << layout.bitCount) - 1);
            if (index >= layout.palette.size())
                return false;
            out[x] = layout.palette[index];
        }
        }
    }
    return true;
}

bool decodePixels(const Layout& layout, const BYTE* bits, std::vector<std::uint32_t>& pixels)
{
    for (int y = 0; y < layout.height; ++y) {
        // The result is top-down whatever the source: in a bottom-up picture of height 3, row 0
        // comes from source row 2.
        const int sourceRow = layout.bottomUp ? layout.height - 1 - y : y;
        if (!decodeRow(layout, bits + sourceRow * layout.stride,
                       &pixels[static_cast<std::size_t>(y) * layout.width]))
            return false;
    }
    return true;
}

} // namespace

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage)
{
    if (header == nullptr || !knownHeaderSize(header->biSize) ||
        !sizeInRange(header->biWidth, header->biHeight) || (init & ~CBM_INIT) != 0)
        return nullptr;
    {
        // Held only for the lookup, so the decoding below runs without the GDI lock. The context
        // is not used again afterwards.
        const auto lock = lockGdi();
        if (findDc(dc) == nullptr)
            return nullptr;
    }
    // A local until addBitmap takes it, so the early returns below leave no half-made bitmap
    // behind.
    HBITMAP__ bitmap;
    bitmap.width = header->biWidth;
    bitmap.height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // Zero is black, which is what remains without CBM_INIT; bits, info and usage are then not
    // looked at.
    bitmap.pixels.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);

    if (init & CBM_INIT) {
        if (bits == nullptr || info == nullptr || usage != DIB_RGB_COLORS)
            return nullptr;
        const std::optional<Layout> layout = layoutOf(*info);
        // The sizes have to agree before decoding: decodePixels writes by the layout's size into
        // pixels allocated by the header's.
        if (!layout || layout->width != bitmap.width || layout->height != bitmap.height ||
            !decodePixels(*layout, static_cast<const BYTE*>(bits), bitmap.pixels))
            return nullptr;
    }

    const auto lock = lockGdi();
    return addBitmap(std::move(bitmap));
}

int GetObjectW(HGDIOBJ object, int size, void* description)
{
    const auto lock = lockGdi();
    HBITMAP bitmap = findBitmap(object);
    if (bitmap == nullptr)
        return 0;
    // A null description asks for the size needed, whatever the size argument says.
    if (description == nullptr)
        return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    // Zeroed first, so bmType stays 0 and bmBits null: the caller gets no pointer to the pixels.
    BITMAP result{};
    result.bmWidth = bitmap->width;
    result.bmHeight = bitmap->height;
    // Rows are counted in whole 16-bit units here, not the 32-bit units of the source data: 3
    // pixels of 32 bits give (96 + 15) / 16 x 2 = 12 bytes.
    result.bmWidthBytes = (bitmap->width * bitmap->bitsPerPixel + 15) / 16 * 2;
    result.bmPlanes = 1;
    result.bmBitsPixel = static_cast<WORD>(bitmap->bitsPerPixel);
    std::memcpy(description, &result, sizeof result);
    return sizeof(BITMAP);
}
