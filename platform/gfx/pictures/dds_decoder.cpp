// DDS files: the header, uncompressed 24/32-bit pixels with channel masks,
// and the DXT1/3/5 block formats decoded on the CPU.

#include "platform/gfx/pictures/picture_decoders.h"

#include <cstring>

namespace gfx {

namespace {

constexpr std::size_t kHeaderSize = 128; // "DDS " and the 124-byte header
constexpr std::uint32_t kPixelFormatAlpha = 0x1;
constexpr std::uint32_t kPixelFormatFourCc = 0x4;
constexpr std::uint32_t kPixelFormatRgb = 0x40;

// Puts the bytes together one at a time, so the address needs no alignment and the host's byte
// order does not matter.
std::uint32_t readU32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

std::uint32_t fourCc(const char (&code)[5])
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[0])) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[3])) << 24);
}

struct DdsHeader {
    std::uint32_t width, height;
    std::uint32_t formatFlags, fourCc, bitCount;
    std::uint32_t masks[4]; // red, green, blue, alpha
};

// Reads at fixed offsets without checking a length; decodeDds has already made sure that the whole
// header is there.
DdsHeader readHeader(const std::uint8_t* data)
{
    const std::uint8_t* header = data + 4;
    const std::uint8_t* format = header + 72; // the pixel format record
    DdsHeader h{};
    h.height = readU32(header + 8);
    h.width = readU32(header + 12);
    h.formatFlags = readU32(format + 4);
    h.fourCc = readU32(format + 8);
    h.bitCount = readU32(format + 12);
    for (int i = 0; i < 4; ++i)
        h.masks[i] = readU32(format + 16 + 4 * i);
    return h;
}

// The value of a channel scaled to 0..255; `absent` when its mask is empty.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask, std::uint8_t absent)
{
    // An empty mask has to leave here: the loop below would find no set bit, and the division
    // would be by zero.
    if (mask == 0)
        return absent;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    // For mask 0xF800 the shift is 11 and the maximum 31, so a stored 16 becomes 16 * 255 / 31 =
    // 131.
    const std::uint32_t maximum = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255u / maximum);
}

// Bytes the first level needs, 0 for a format we do not read.
std::size_t levelBytes(const DdsHeader& h)
{
    // Both sides have passed the kMaxPictureSide check by now, so these products fit in size_t.
    const std::size_t width = h.width, height = h.height;
    if (h.formatFlags & kPixelFormatFourCc) {
        // Partial blocks count as whole ones: a 5 x 5 picture takes 2 x 2 blocks, 32 bytes as
        // DXT1.
        const std::size_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
        if (h.fourCc == fourCc("DXT1"))
            return blocks * 8;
        if (h.fourCc == fourCc("DXT3") || h.fourCc == fourCc("DXT5"))
            return blocks * 16;
        return 0;
    }
    if ((h.formatFlags & kPixelFormatRgb) && (h.bitCount == 32 || h.bitCount == 24))
        return width * height * (h.bitCount / 8);
    return 0;
}

void decodeUncompressed(const DdsHeader& h, const std::uint8_t* pixels, Picture* picture)
{
    const std::size_t bytesPerPixel = h.bitCount / 8;
    // Rows are taken as tightly packed, the same assumption levelBytes makes when it computes the
    // size.
    const std::size_t pitch = static_cast<std::size_t>(h.width) * bytesPerPixel;
    // Without the alpha flag the mask is ignored, and channel() then returns 255, fully opaque,
    // for each pixel.
    const std::uint32_t alphaMask = (h.formatFlags & kPixelFormatAlpha) ? h.masks[3] : 0;
    for (std::uint32_t y = 0; y < h.height; ++y)
        for (std::uint32_t x = 0; x < h.width; ++x) {
            const std::uint8_t* at = pixels + y * pitch + x * bytesPerPixel;
            // A 24-bit pixel is read as three bytes; a four-byte read of the last one would run
            // past the checked data.
            const std::uint32_t value = bytesPerPixel == 4 ? readU32(at)
                                                           : static_cast<std::uint32_t>(at[0]) |
                                                                 (static_cast<std::uint32_t>(at[1]) << 8) |
                                                                 (static_cast<std::uint32_t>(at[2]) << 16);
            std::uint8_t* out = &picture->bgra[(static_cast<std::size_t>(y) * h.width + x) * 4];
            // The masks are in red, green, blue order and the output is blue first, hence the
            // reversed indices.
            out[0] = channel(value, h.masks[2], 0);
            out[1] = channel(value, h.masks[1], 0);
            out[2] = channel(value, h.masks[0], 0);
            out[3] = channel(value, alphaMask, 255);
        }
}

// The four colours of a colour block, B, G, R, A each.
void blockColors(const std::uint8_t* block, bool allowTransparent, std::uint8_t colors[4][4])
{
    // The end colours are little-endian 16-bit values with 5 bits of red, 6 of green and 5 of
    // blue.
    const unsigned c0 = block[0] | (block[1] << 8);
    const unsigned c1 = block[2] | (block[3] << 8);
    const auto expand = [](unsigned c, std::uint8_t* out) {
        out[2] = static_cast<std::uint8_t>(((c >> 11) & 31) * 255 / 31);
        out[1] = static_cast<std::uint8_t>(((c >> 5) & 63) * 255 / 63);
        out[0] = static_cast<std::uint8_t>((c & 31) * 255 / 31);
        out[3] = 255;
    };
    expand(c0, colors[0]);
    expand(c1, colors[1]);
    // The order of the two end colours selects the mode. In DXT1, c0 <= c1 means three colours and
    // a transparent black; DXT3 and DXT5 pass allowTransparent as false and get four opaque
    // colours whatever the order.
    const bool fourColors = c0 > c1 || !allowTransparent;
    for (int i = 0; i < 3; ++i) {
        const int a = colors[0][i], b = colors[1][i];
        // With end values 255 and 0, four-colour mode gives 170 and 85 in between, and
        // three-colour mode gives 127 and then 0.
        colors[2][i] = static_cast<std::uint8_t>(fourColors ? (2 * a + b) / 3 : (a + b) / 2);
        colors[3][i] = static_cast<std::uint8_t>(fourColors ? (a + 2 * b) / 3 : 0);
    }
    colors[2][3] = 255;
    colors[3][3] = fourColors ? 255 : 0;
}

// Sixteen alphas of a DXT5 alpha block.
void interpolatedAlphas(const std::uint8_t* block, std::uint8_t alphas[16])
{
    const int a0 = block[0], a1 = block[1];
    int palette[8] = {a0, a1};
    // The order of the end alphas selects the palette. 255 and 0 give six steps between them, the
    // first 6 * 255 / 7 = 218; 0 and 255 give four steps, the first 51, and the last two places
    // hold fixed 0 and 255.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i < 5; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    // The six bytes after the end alphas form one 48-bit little-endian number, 3 bits a texel, so
    // an index may straddle two bytes; texel 15 uses bits 45 to 47.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        alphas[i] = static_cast<std::uint8_t>(palette[(bits >> (3 * i)) & 7]);
}

void decodeBlocks(const DdsHeader& h, const std::uint8_t* blocks, Picture* picture)
{
    const bool dxt1 = h.fourCc == fourCc("DXT1");
    const bool dxt3 = h.fourCc == fourCc("DXT3");
    const bool dxt5 = h.fourCc == fourCc("DXT5");
    const std::size_t blockSize = dxt1 ? 8 : 16;
    const std::size_t across = (h.width + 3) / 4, down = (h.height + 3) / 4;
    for (std::size_t by = 0; by < down; ++by)
        for (std::size_t bx = 0; bx < across; ++bx) {
            // Blocks are stored row by row, left to right. levelBytes counted them with the same
            // rounding, so the last block ends within the checked data.
            const std::uint8_t* block = blocks + (by * across + bx) * blockSize;
            std::uint8_t alphas[16];
            // DXT3 stores 4 bits of alpha a texel, low half of each byte first; times 17 maps
            // 0..15 exactly onto 0..255. For DXT1 the array stays unset and is not read.
            if (dxt3)
                for (int i = 0; i < 16; ++i)
                    alphas[i] = static_cast<std::uint8_t>(((block[i / 2] >> (4 * (i % 2))) & 15) * 17);
            else if (dxt5)
                interpolatedAlphas(block, alphas);
            const std::uint8_t* colorBlock = dxt1 ? block : block + 8;
            std::uint8_t colors[4][4];
            blockColors(colorBlock, dxt1, colors);
            // Two bits a texel, starting from the lowest bits at the block's top-left and going
            // row by row.
            const std::uint32_t indices = readU32(colorBlock + 4);
            for (int i = 0; i < 16; ++i) {
                const std::size_t x = bx * 4 + static_cast<std::size_t>(i % 4);
                const std::size_t y = by * 4 + static_cast<std::size_t>(i / 4);
                // Blocks on the right and bottom edges may hang over the picture; without this
                // skip their texels would land in the next row or past the end of bgra.
                if (x >= h.width || y >= h.height)
                    continue;
                std::uint8_t* out = &picture->bgra[(y * h.width + x) * 4];
                // This copies the colour's own alpha too, which is final for DXT1 and replaced
                // just below for the other two.
                std::memcpy(out, colors[(indices >> (2 * i)) & 3], 4);
                if (!dxt1)
                    out[3] = alphas[i];
            }
        }
}

} // namespace

bool decodeDds(const std::uint8_t* data, std::size_t size, Picture* picture, std::string* error)
{
    // The size test comes first, so the signature and the length field are read only when they lie
    // within the buffer.
    if (size < kHeaderSize || std::memcmp(data, "DDS ", 4) != 0 || readU32(data + 4) != 124) {
        *error = "not a DDS header";
        return false;
    }
    const DdsHeader h = readHeader(data);
    if (h.width == 0 || h.height == 0 || h.width > kMaxPictureSide || h.height > kMaxPictureSide) {
        *error = "DDS size out of range";
        return false;
    }
    // Checked before anything is allocated: a damaged header must not cost
    // a large allocation.
    const std::size_t needed = levelBytes(h);
    if (needed == 0) {
        *error = "DDS pixel format not supported";
        return false;
    }
    // The subtraction cannot wrap, because size is at least kHeaderSize here. The decoders below
    // rely on this test and check no source bounds themselves.
    if (needed > size - kHeaderSize) {
        *error = "DDS pixels truncated";
        return false;
    }
    picture->width = h.width;
    picture->height = h.height;
    picture->bgra.assign(static_cast<std::size_t>(h.width) * h.height * 4, 0);
    if (h.formatFlags & kPixelFormatFourCc)
        decodeBlocks(h, data + kHeaderSize, picture);
    else
        decodeUncompressed(h, data + kHeaderSize, picture);
    return true;
}

} // namespace gfx
