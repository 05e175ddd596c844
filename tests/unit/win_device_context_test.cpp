// Bitmaps from device-independent data, memory contexts and their pixels,
// and the screen's logical resolution.
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"
#include "platform/win/windows.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// A device-independent bitmap as a BMP file holds it after its file header:
// the info header, the colour table (or masks), then the rows.
struct Dib {
    // One block for header, table and rows. The accessors below return pointers into it, so they
    // are valid only while the vector is not resized.
    std::vector<BYTE> bytes;
    // Where the rows begin: 40 bytes of header plus 4 for each table entry.
    std::size_t bitsOffset = 0;

    BITMAPINFOHEADER& header() { return *reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
    const BITMAPINFO* info() { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
    const BYTE* bits() { return bytes.data() + bitsOffset; }
    // Entry i lies 4 * i bytes after the 40-byte header, so entry 1 starts at byte 44. For masks
    // the entries 0, 1 and 2 are red, green and blue.
    DWORD* tableEntry(int i)
    {
        return reinterpret_cast<DWORD*>(bytes.data() + sizeof(BITMAPINFOHEADER) + 4 * i);
    }
};

// `rows` top row first, one value a pixel: a colour index up to 8 bits,
// 0xRRGGBB for 24 bits, the raw pixel for 32. `table` is the colour table
// (0xRRGGBB) or the three masks.
Dib makeDib(WORD bitCount, const std::vector<std::vector<DWORD>>& rows, const std::vector<DWORD>& table = {},
            DWORD compression = BI_RGB, bool topDown = false, DWORD coloursUsed = 0)
{
    // The first row sets the width, so there must be at least one row and all rows must be equally
    // long.
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    // Rows are padded to a multiple of 4 bytes. Three pixels of 24 bits are 72 bits, (72 + 31) /
    // 32 = 3 words, so 12 bytes for 9 bytes of colour.
    const std::size_t stride = (width * bitCount + 31) / 32 * 4;
    Dib dib;
    dib.bitsOffset = sizeof(BITMAPINFOHEADER) + 4 * table.size();
    // The zero fill matters: padding stays 0, and pixels below 8 bits are merged into their bytes
    // with OR.
    dib.bytes.assign(dib.bitsOffset + stride * height, 0);
    // A negative height is how the format marks rows stored top first. The image size is left at
    // 0, which the format allows for uncompressed data.
    dib.header() = BITMAPINFOHEADER{
        40, width, topDown ? -height : height, 1, bitCount, compression, 0, 0, 0, coloursUsed, 0};
    // On a little-endian machine 0xRRGGBB lands in memory as blue, green, red, 0, which is the
    // layout of a colour table entry.
    if (!table.empty())
        std::memcpy(dib.tableEntry(0), table.data(), 4 * table.size());
    for (int y = 0; y < height; ++y) {
        // Bottom-up data holds the last row first: with two rows, y = 0 is written to the second
        // slot.
        BYTE* row = dib.bytes.data() + dib.bitsOffset + stride * (topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const DWORD v = rows[y][x];
            // The leftmost pixel takes the highest bits of its byte. With 4 bits a pixel, x = 0 is
            // shifted by 4, x = 1 by 0, and x = 2 starts the next byte.
            if (bitCount <= 8)
                row[x * bitCount / 8] |= static_cast<BYTE>(v << (8 - bitCount - x * bitCount % 8));
            else if (bitCount == 24)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = static_cast<BYTE>(v >> (8 * c));
            else
                std::memcpy(row + 4 * x, &v, 4);
        }
    }
    return dib;
}

// Uses the same header for the bitmap's size and for the description of the data, so the two
// agree. The caller owns the result and deletes it; it is null when the data is refused.
HBITMAP bitmapOf(HDC screen, Dib& dib)
{
    return CreateDIBitmap(screen, &dib.header(), CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
}

// The bitmap's pixels as GetPixel reads them from a memory context, top row first.
std::vector<std::vector<COLORREF>> pixelsOf(HDC screen, HBITMAP bitmap)
{
    // Takes the size from the bitmap itself rather than from the test's data, so a wrong size
    // shows up as a wrong shape.
    BITMAP size{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof size, &size), static_cast<int>(sizeof size));
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    std::vector<std::vector<COLORREF>> pixels(size.bmHeight);
    for (int y = 0; y < size.bmHeight; ++y)
        for (int x = 0; x < size.bmWidth; ++x)
            pixels[y].push_back(GetPixel(memory, x, y));
    // The bitmap has to leave the context before the caller can delete it; the context gets back
    // the one it started with.
    SelectObject(memory, previous);
    DeleteDC(memory);
    return pixels;
}

// RGB puts red in the lowest byte, while the test data is written 0xRRGGBB.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
// kOdd has three different channels, so any swap of channels changes it; black and white would
// hide one.
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kOdd = RGB(0x12, 0x34, 0x56);

// Gives each test a screen context of its own, obtained before the test body runs and released
// after it.
class Bitmaps : public ::testing::Test {
protected:
    // A result of 1 means the context was still alive, so this also catches a test that wrongly
    // got rid of it.
    void TearDown() override { EXPECT_EQ(ReleaseDC(nullptr, screen), 1); }
    HDC screen = GetDC(nullptr);
};

// Three pixels a row, so that every row is padded.
TEST_F(Bitmaps, EveryBitCountReadsBackItsColours)
{
    // Entry i is the grey with all three channels equal to i, so a pixel's index can be read
    // straight off its colour.
    std::vector<DWORD> greys;
    for (DWORD i = 0; i < 256; ++i)
        greys.push_back(i * 0x010101);
    const std::vector<std::vector<DWORD>> rgb = {{0xFF0000, 0x00FF00, 0x0000FF},
                                                 {0x123456, 0xFFFFFF, 0x000000}};
    const std::vector<std::vector<COLORREF>> rgbSeen = {{kRed, kGreen, kBlue}, {kOdd, kWhite, kBlack}};
    // The same picture with a fourth byte that is not 0; the colours read back must be those of
    // the plain picture.
    std::vector<std::vector<DWORD>> rgbUnusedByte = rgb;
    for (auto& row : rgbUnusedByte)
        for (DWORD& v : row)
            v |= 0xAB000000; // the fourth byte of a 32-bit pixel means nothing
    // Masks of other widths are brought to 8 bits. A 10-bit 0x200 gives 128, its top 8 bits. In
    // 5-6-5, 0x8410 holds 16, 32 and 16: 16 * 255 / 31 is 131 and 32 * 255 / 63 is 129, both
    // rounded down. A full field gives 255 in either layout.
    const struct {
        const char* what;
        Dib dib;
        std::vector<std::vector<COLORREF>> seen;
    } cases[] = {
        {"1 bit",
         makeDib(1, {{1, 0, 1}, {0, 1, 1}}, {0x000000, 0x00FF00}),
         {{kGreen, kBlack, kGreen}, {kBlack, kGreen, kGreen}}},
        {"4 bits, three colours used",
         makeDib(4, {{2, 1, 0}, {0, 2, 1}}, {0x000000, 0x123456, 0xFF0000}, BI_RGB, false, 3),
         {{kRed, kOdd, kBlack}, {kBlack, kRed, kOdd}}},
        {"8 bits, a full table",
         makeDib(8, {{0, 255, 17}, {200, 3, 128}}, greys),
         {{RGB(0, 0, 0), RGB(255, 255, 255), RGB(17, 17, 17)},
          {RGB(200, 200, 200), RGB(3, 3, 3), RGB(128, 128, 128)}}},
        {"24 bits, bottom-up", makeDib(24, rgb), rgbSeen},
        {"24 bits, top-down", makeDib(24, rgb, {}, BI_RGB, true), rgbSeen},
        {"32 bits", makeDib(32, rgbUnusedByte), rgbSeen},
        {"32 bits, top-down", makeDib(32, rgbUnusedByte, {}, BI_RGB, true), rgbSeen},
        {"32 bits, 8-bit masks", makeDib(32, rgbUnusedByte, {0xFF0000, 0x00FF00, 0x0000FF}, BI_BITFIELDS),
         rgbSeen},
        {"32 bits, 10-bit masks",
         makeDib(32, {{0x3FF00000, 0x000FFC00, 0x000003FF}, {0x20080200, 0, 0x3FFFFFFF}},
                 {0x3FF00000, 0x000FFC00, 0x000003FF}, BI_BITFIELDS),
         {{kRed, kGreen, kBlue}, {RGB(128, 128, 128), kBlack, kWhite}}},
        {"32 bits, 5-6-5 masks",
         makeDib(32, {{0xF800, 0x07E0, 0x001F}, {0x8410, 0, 0xFFFF}}, {0xF800, 0x07E0, 0x001F}, BI_BITFIELDS),
         {{kRed, kGreen, kBlue}, {RGB(131, 129, 131), kBlack, kWhite}}},
    };
    // Copies each case, because the array is const and the accessors of Dib are not.
    for (auto c : cases) {
        HBITMAP bitmap = bitmapOf(screen, c.dib);
        // Stops the test here, since the checks below need a bitmap.
        ASSERT_NE(bitmap, nullptr) << c.what;
        BITMAP size{};
        ASSERT_EQ(GetObjectW(bitmap, sizeof size, &size), static_cast<int>(sizeof size)) << c.what;
        EXPECT_EQ(size.bmWidth, 3) << c.what;
        EXPECT_EQ(size.bmHeight, 2) << c.what;
        EXPECT_EQ(pixelsOf(screen, bitmap), c.seen) << c.what;
        // Succeeds only because pixelsOf has taken the bitmap out of its context again.
        EXPECT_TRUE(DeleteObject(bitmap)) << c.what;
    }
}

TEST_F(Bitmaps, DamagedHeadersGiveNoBitmap)
{
    // Uses indexes 0 to 2, so a table cut down to two colours leaves index 2 without an entry.
    const std::vector<std::vector<DWORD>> indexes = {{2, 1, 0}, {0, 2, 1}};
    // A full table of 256 entries, so no pixel value can be out of range until a case shortens it.
    const auto eightBits = [&] { return makeDib(8, indexes, std::vector<DWORD>(256, 0x808080)); };
    // The three table entries are the channel masks that BI_BITFIELDS expects after the header.
    const auto masked = [] { return makeDib(32, {{1, 2, 3}}, {0xFF0000, 0x00FF00, 0x0000FF}, BI_BITFIELDS); };
    // Each case builds its own bitmap and then spoils one field. INT_MIN stands apart from the
    // other heights because its sign cannot be flipped within an int. Of the masks, 0xF0F000 has a
    // gap between its bits, and 0x0001FF shares bit 8 with the green 0x00FF00.
    const struct {
        const char* what;
        std::function<Dib()> make;
        std::function<void(Dib&)> damage;
    } cases[] = {
        {"header size 12", eightBits, [](Dib& d) { d.header().biSize = 12; }},
        {"header size 39", eightBits, [](Dib& d) { d.header().biSize = 39; }},
        {"header size 41", eightBits, [](Dib& d) { d.header().biSize = 41; }},
        {"header size huge", eightBits, [](Dib& d) { d.header().biSize = 0x7FFFFFFF; }},
        {"width 0", eightBits, [](Dib& d) { d.header().biWidth = 0; }},
        {"width negative", eightBits, [](Dib& d) { d.header().biWidth = -3; }},
        {"width past the limit", eightBits, [](Dib& d) { d.header().biWidth = kMaxBitmapSide + 1; }},
        {"height 0", eightBits, [](Dib& d) { d.header().biHeight = 0; }},
        {"height past the limit", eightBits, [](Dib& d) { d.header().biHeight = kMaxBitmapSide + 1; }},
        {"height past the limit, top-down", eightBits,
         [](Dib& d) { d.header().biHeight = -kMaxBitmapSide - 1; }},
        {"smallest height", eightBits, [](Dib& d) { d.header().biHeight = INT_MIN; }},
        {"no planes", eightBits, [](Dib& d) { d.header().biPlanes = 0; }},
        {"two planes", eightBits, [](Dib& d) { d.header().biPlanes = 2; }},
        {"0 bits", eightBits, [](Dib& d) { d.header().biBitCount = 0; }},
        {"2 bits", eightBits, [](Dib& d) { d.header().biBitCount = 2; }},
        {"16 bits", eightBits, [](Dib& d) { d.header().biBitCount = 16; }},
        {"48 bits", eightBits, [](Dib& d) { d.header().biBitCount = 48; }},
        {"run-length coded", eightBits, [](Dib& d) { d.header().biCompression = 1; }},
        {"JPEG inside", eightBits, [](Dib& d) { d.header().biCompression = 4; }},
        {"masks on 8 bits", eightBits, [](Dib& d) { d.header().biCompression = BI_BITFIELDS; }},
        {"more colours than 8 bits index", eightBits, [](Dib& d) { d.header().biClrUsed = 257; }},
        {"a pixel past the colours used", eightBits, [](Dib& d) { d.header().biClrUsed = 2; }},
        {"masks on 24 bits",
         [] {
             return makeDib(24, {{1, 2, 3}});
         },
         [](Dib& d) { d.header().biCompression = BI_BITFIELDS; }},
        {"an empty mask", masked, [](Dib& d) { *d.tableEntry(1) = 0; }},
        {"a mask in two pieces", masked, [](Dib& d) { *d.tableEntry(0) = 0xF0F000; }},
        {"overlapping masks", masked, [](Dib& d) { *d.tableEntry(2) = 0x0001FF; }},
    };
    for (const auto& c : cases) {
        Dib dib = c.make();
        // Loading the intact data first proves that the later refusal comes from the damage and
        // not from a mistake in the test's own bitmap.
        HBITMAP undamaged = bitmapOf(screen, dib);
        ASSERT_NE(undamaged, nullptr) << c.what << ": the undamaged one must load";
        DeleteObject(undamaged);
        c.damage(dib);
        EXPECT_EQ(bitmapOf(screen, dib), nullptr) << c.what;
    }
}

TEST_F(Bitmaps, ArgumentsThatDoNotFitGiveNoBitmap)
{
    Dib dib = makeDib(24, {{1, 2, 3}, {4, 5, 6}});
    // One pixel wider than dib but of the same height and depth, so only the width can give the
    // mismatch away.
    Dib wider = makeDib(24, {{1, 2, 3, 4}, {4, 5, 6, 7}});
    // Refers into dib's bytes, which stay valid because dib is not resized in this test. Each call
    // below changes one argument of an otherwise good call.
    BITMAPINFOHEADER& header = dib.header();
    EXPECT_EQ(CreateDIBitmap(nullptr, &header, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS), nullptr);
    EXPECT_EQ(CreateDIBitmap(screen, nullptr, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS), nullptr);
    EXPECT_EQ(CreateDIBitmap(screen, &header, CBM_INIT, nullptr, dib.info(), DIB_RGB_COLORS), nullptr);
    EXPECT_EQ(CreateDIBitmap(screen, &header, CBM_INIT, dib.bits(), nullptr, DIB_RGB_COLORS), nullptr);
    EXPECT_EQ(CreateDIBitmap(screen, &header, CBM_INIT, dib.bits(), dib.info(), 1), nullptr)
        << "palette indexes";
    // An extra flag bit is refused rather than ignored, even with CBM_INIT present.
    EXPECT_EQ(CreateDIBitmap(screen, &header, CBM_INIT | 1, dib.bits(), dib.info(), DIB_RGB_COLORS), nullptr);
    EXPECT_EQ(CreateDIBitmap(screen, &header, CBM_INIT, wider.bits(), wider.info(), DIB_RGB_COLORS), nullptr)
        << "data of another size than the header's";
    // The handle is used after its deletion on purpose: a context that once was valid must be told
    // from a live one.
    HDC memory = CreateCompatibleDC(screen);
    DeleteDC(memory);
    EXPECT_EQ(CreateDIBitmap(memory, &header, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS), nullptr)
        << "a context that is gone";

    // Without CBM_INIT only the size counts, and the bitmap is black.
    HBITMAP blank = CreateDIBitmap(screen, &header, 0, nullptr, nullptr, DIB_RGB_COLORS);
    ASSERT_NE(blank, nullptr);
    // Two rows of three, the size in the header, even though neither data nor description was
    // given.
    EXPECT_EQ(pixelsOf(screen, blank), (std::vector<std::vector<COLORREF>>(2, {kBlack, kBlack, kBlack})));
    DeleteObject(blank);
}

// A bitmap sits in one memory context at a time and is deleted only out of
// it; contexts and objects that are gone are refused.
TEST_F(Bitmaps, SelectionReleaseAndDeletion)
{
    // Red in the top left corner and blue in the bottom right, so that a flipped or mirrored
    // picture would be noticed.
    Dib dib = makeDib(24, {{0xFF0000, 0, 0}, {0, 0, 0x0000FF}});
    HBITMAP bitmap = bitmapOf(screen, dib);
    HDC first = CreateCompatibleDC(screen);
    // No reference context is needed to make a memory context.
    HDC second = CreateCompatibleDC(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // SelectObject returns what was selected before, which is kept here to be put back later.
    HGDIOBJ initial = SelectObject(first, bitmap);
    ASSERT_NE(initial, nullptr) << "a memory context starts with a bitmap of its own";
    EXPECT_NE(initial, static_cast<HGDIOBJ>(bitmap));
    EXPECT_EQ(SelectObject(second, bitmap), nullptr) << "already in another context";
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr) << "not a memory context";
    // Deleting must fail while a context still holds the bitmap, otherwise the reads below would
    // have nothing to read.
    EXPECT_FALSE(DeleteObject(bitmap)) << "still selected";

    EXPECT_EQ(GetPixel(first, 0, 0), kRed);
    EXPECT_EQ(GetPixel(first, 2, 1), kBlue);
    // The bitmap is 3 wide and 2 high, so these are the nearest points outside each of its four
    // edges.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}})
        EXPECT_EQ(GetPixel(first, x, y), CLR_INVALID) << x << "," << y;
    EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID);

    EXPECT_EQ(ReleaseDC(nullptr, first), 0) << "memory contexts are deleted, not released";
    EXPECT_FALSE(DeleteDC(screen)) << "the screen's context is released, not deleted";
    // Deleting a context also lets go of the bitmap in it, without deleting that bitmap; the next
    // lines rely on this.
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_FALSE(DeleteDC(first));
    EXPECT_EQ(GetPixel(first, 0, 0), CLR_INVALID);

    // The result equals the initial bitmap of the first context, so both contexts started out with
    // the same one.
    EXPECT_EQ(SelectObject(second, bitmap), initial) << "free again once its context is gone";
    // Swapping the initial bitmap back in frees ours, which the deletion that follows needs.
    EXPECT_EQ(SelectObject(second, initial), static_cast<HGDIOBJ>(bitmap));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap));
    BITMAP size{};
    // A deleted bitmap's handle is refused by every call that takes it, here with a size of 0
    // bytes written.
    EXPECT_EQ(GetObjectW(bitmap, sizeof size, &size), 0);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_TRUE(DeleteDC(second));
}

TEST_F(Bitmaps, GetObjectDescribesBitmapsOnly)
{
    // One bit a pixel and a negative height, so both the depth and the sign of the height have to
    // change in the description.
    Dib dib = makeDib(1, {{1, 0, 1}}, {0, 0xFFFFFF}, BI_RGB, true);
    HBITMAP bitmap = bitmapOf(screen, dib);
    BITMAP size{};
    EXPECT_EQ(GetObjectW(bitmap, 0, nullptr), static_cast<int>(sizeof size)) << "the size it needs";
    // A buffer one byte too small gets nothing instead of a partial description.
    EXPECT_EQ(GetObjectW(bitmap, sizeof size - 1, &size), 0);
    ASSERT_EQ(GetObjectW(bitmap, sizeof size, &size), static_cast<int>(sizeof size));
    EXPECT_EQ(size.bmWidth, 3);
    EXPECT_EQ(size.bmHeight, 1) << "a top-down bitmap's height is positive";
    EXPECT_EQ(size.bmPlanes, 1);
    // Describes the bitmap as it is kept, not as it was loaded: 32 bits a pixel although the data
    // had 1, and so 3 * 4 = 12 bytes a row.
    EXPECT_EQ(size.bmBitsPixel, 32);
    EXPECT_EQ(size.bmWidthBytes, 12);
    // A live object of another kind, so the refusal is about its type and not about a dead handle.
    HRGN region = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(GetObjectW(region, sizeof size, &size), 0);
    DeleteObject(region);
    DeleteObject(bitmap);
}

TEST(ScreenResolution, XftDpiThenTheScreensSizeThen96)
{
    // Without a usable resource the result is pixels * 25.4 / millimetres, rounded: 1024 * 25.4 /
    // 260 is 100.04, so 100. Fractions in the resource are rounded too, 96.6 to 97. Text, zero,
    // negative and absurdly large values count as absent, and a size of 0 on either side leaves
    // 96.
    const struct {
        const char* resources;
        int pixels, millimetres;
        int dpi;
    } cases[] = {
        {nullptr, 1024, 260, 100},
        {"", 1080, 286, 96},
        {"Xft.dpi:\t120\n", 1024, 260, 120},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1024, 260, 144},
        {"*dpi: 192\n", 1024, 260, 192},
        {"Xft.dpi: 96.6\n", 1024, 260, 97},
        {"Xft.dpi: banana\n", 1024, 260, 100},
        {"Xft.dpi: 0\n", 1024, 260, 100},
        {"Xft.dpi: -120\n", 1024, 260, 100},
        {"Xft.antialias: 1\n", 1024, 260, 100},
        {nullptr, 1024, 0, 96},
        {nullptr, 0, 260, 96},
        {nullptr, 1024, 1, 96}, // a screen an inch high is a broken report
        {"Xft.dpi: 1e9\n", 0, 0, 96},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logicalResolution(c.resources, c.pixels, c.millimetres), c.dpi)
            << (c.resources ? c.resources : "(none)") << " " << c.pixels << "/" << c.millimetres;
}

TEST(ScreenResolution, OnlyLogPixelsYOfALiveContext)
{
    HDC screen = GetDC(nullptr);
    // The value depends on the machine that runs the test, so only its sign is checked.
    EXPECT_GT(GetDeviceCaps(screen, LOGPIXELSY), 0);
    EXPECT_EQ(GetDeviceCaps(screen, 8), 0); // the screen's width: not known here
    ReleaseDC(nullptr, screen);
    // The released handle yields 0, which also shows that the value is not simply a constant.
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 0);
}

} // namespace
