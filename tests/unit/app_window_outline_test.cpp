// The window's mask: BMP files read into bitmaps, damaged ones refused, and
// the outline made of the black runs of a bitmap. Runs on the window layer's
// bitmaps and regions, which need no display.

#include "app/bitmap_loader.h"
#include "app/window_outline.h"
#include "archive/memory_stream.h"
#include "platform/win/gdi_handles.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The log goes to "coredump" in the working folder: a folder of this run's own.
class LogFolder : public testing::Environment {
public:
    // Runs before the first test. The log is opened by a relative name, so the working folder has
    // to change before anything is logged or read back.
    void SetUp() override
    {
        folder.emplace("lumnika-outline");
        ASSERT_EQ(chdir(folder->path().c_str()), 0);
    }
    void TearDown() override { folder.reset(); }

private:
    // Optional, so the folder is made in SetUp and not while static objects are being initialised.
    std::optional<TempFolder> folder;
};

// The variable exists only for its initialiser, which registers the environment before main runs.
// GoogleTest owns the object and deletes it.
[[maybe_unused]] testing::Environment* const logFolder = testing::AddGlobalTestEnvironment(new LogFolder);

// The log's error lines without their five-character " !!! " mark. The whole log is read on each
// call, so a test compares the count before and after a step; a log that does not exist yet gives
// an empty list.
std::vector<std::string> errorLines()
{
    std::vector<std::string> lines;
    std::ifstream log("coredump");
    for (std::string line; std::getline(log, line);)
        if (line.rfind(" !!! ", 0) == 0)
            lines.push_back(line.substr(5));
    return lines;
}

// A BMP file. `rows` are top row first: colour indexes up to 8 bits,
// 0xRRGGBB for 24 bits, the raw pixel for 32. `table` is the colour table or
// the three colour masks.
struct Bmp {
    WORD bitCount = 24;
    std::vector<std::vector<DWORD>> rows = {{0, 0}, {0, 0}};
    std::vector<DWORD> table;
    DWORD compression = BI_RGB;
    bool topDown = false;
    DWORD coloursUsed = 0;

    // Lays out the file header (14 bytes), the info header (40), the table and then the pixels.
    // The default 2 x 2 picture at 24 bits has rows of 8 bytes and makes a file of 54 + 16 = 70
    // bytes.
    std::vector<BYTE> file() const
    {
        const LONG width = static_cast<LONG>(rows[0].size());
        const LONG height = static_cast<LONG>(rows.size());
        // BMP rows are padded to a multiple of 4 bytes: 2 pixels of 24 bits are 48 bits, (48 + 31)
        // / 32 = 2 double words, so 8 bytes.
        const std::size_t stride = (width * bitCount + 31) / 32 * 4;
        const std::size_t pixels = 14 + 40 + 4 * table.size();
        std::vector<BYTE> bytes(pixels + stride * height, 0);
        const BITMAPFILEHEADER fileHeader{0x4D42, static_cast<DWORD>(bytes.size()), 0, 0,
                                          static_cast<DWORD>(pixels)};
        // A negative height is how a BMP says that its top row comes first.
        const BITMAPINFOHEADER info{
            40, width, topDown ? -height : height, 1, bitCount, compression, 0, 0, 0, coloursUsed, 0};
        std::memcpy(bytes.data(), &fileHeader, 14);
        std::memcpy(bytes.data() + 14, &info, 40);
        if (!table.empty())
            std::memcpy(bytes.data() + 54, table.data(), 4 * table.size());
        for (LONG y = 0; y < height; ++y) {
            // Rows are given top first but normally stored bottom first, so with 2 rows y = 0
            // lands in the second one.
            BYTE* row = bytes.data() + pixels + stride * (topDown ? y : height - 1 - y);
            for (LONG x = 0; x < width; ++x) {
                const DWORD v = rows[y][x];
                // Pixels narrower than a byte fill it from the high bits down: at 1 bit, x = 0 is
                // shifted by 7 and x = 1 by 6. At 8 bits the shift is 0. Wider pixels copy the low
                // bytes of the value, lowest first, so 0xRRGGBB is stored as blue, green, red.
                if (bitCount <= 8)
                    row[x * bitCount / 8] |= static_cast<BYTE>(v << (8 - bitCount - x * bitCount % 8));
                else
                    std::memcpy(row + x * bitCount / 8, &v, bitCount / 8);
            }
        }
        return bytes;
    }
};

// Header fields, counted from the start of the file.
constexpr std::size_t BiSize = 14, BiWidth = 18, BiHeight = 22, BiPlanes = 26, BiBitCount = 28,
                      BiCompression = 30, BiClrUsed = 46;

// Overwrites a field in place. Callers name T because its size decides how many bytes change: a
// WORD for planes and bit count, a DWORD or LONG for the others. The field must lie inside the
// bytes.
template <class T> void put(std::vector<BYTE>& bytes, std::size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The caller owns the bitmap and must delete it; null means that the bytes were refused.
HBITMAP load(const std::vector<BYTE>& bytes)
{
    MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return loadBitmapFromStream(&stream);
}

// One broken file. The bytes come from a function, so they are built when the test runs. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct Damaged {
    const char* name;
    std::function<std::vector<BYTE>()> bytes;
};

std::vector<BYTE> good() { return Bmp{}.file(); }

std::vector<BYTE> goodWith(const std::function<void(std::vector<BYTE>&)>& change)
{
    std::vector<BYTE> bytes = good();
    change(bytes);
    return bytes;
}

// The good file cut short. It is 70 bytes long, and a larger count would pad it with zeros
// instead.
std::vector<BYTE> firstBytes(std::size_t count)
{
    std::vector<BYTE> bytes = good();
    bytes.resize(count);
    return bytes;
}

const Damaged damagedBitmaps[] = {
    {"Empty", [] { return std::vector<BYTE>{}; }},
    {"ShortFileHeader", [] { return firstBytes(13); }},
    {"NotABmp", [] { return goodWith([](auto& b) { b[0] = 'P'; }); }},
    {"ShortInfoHeader", [] { return firstBytes(14 + 39); }},
    {"CoreHeader", [] { return goodWith([](auto& b) { put<DWORD>(b, BiSize, 12); }); }},
    {"LongerHeaderKind", [] { return goodWith([](auto& b) { put<DWORD>(b, BiSize, 124); }); }},
    {"ZeroWidth", [] { return goodWith([](auto& b) { put<LONG>(b, BiWidth, 0); }); }},
    {"NegativeWidth", [] { return goodWith([](auto& b) { put<LONG>(b, BiWidth, -2); }); }},
    {"WidthPast4096", [] { return goodWith([](auto& b) { put<LONG>(b, BiWidth, 4097); }); }},
    {"ZeroHeight", [] { return goodWith([](auto& b) { put<LONG>(b, BiHeight, 0); }); }},
    {"HeightPast4096", [] { return goodWith([](auto& b) { put<LONG>(b, BiHeight, 4097); }); }},
    {"TopDownPast4096", [] { return goodWith([](auto& b) { put<LONG>(b, BiHeight, -4097); }); }},
    {"AbsurdSizeInATinyFile",
     [] {
         // Both sides are within the 4096 limit, so only the missing data can give this away: the
         // rows would need 12,288 x 4096 bytes, about 50 million, and the file has 16.
         return goodWith([](auto& b) {
             put<LONG>(b, BiWidth, 4096);
             put<LONG>(b, BiHeight, 4096);
         });
     }},
    {"TwoPlanes", [] { return goodWith([](auto& b) { put<WORD>(b, BiPlanes, 2); }); }},
    {"SixteenBits", [] { return goodWith([](auto& b) { put<WORD>(b, BiBitCount, 16); }); }},
    {"NoBits", [] { return goodWith([](auto& b) { put<WORD>(b, BiBitCount, 0); }); }},
    {"BitFieldsAt24Bits",
     [] { return goodWith([](auto& b) { put<DWORD>(b, BiCompression, BI_BITFIELDS); }); }},
    {"RunLengthCompressed",
     [] {
         return Bmp{.bitCount = 8, .table = {0, 0xFFFFFF}, .compression = 1, .coloursUsed = 2}.file();
     }},
    {"MoreColoursThanTheBitsIndex",
     [] {
         // One bit can index two colours, and the header claims three.
         return goodWith([](auto& b) {
             put<WORD>(b, BiBitCount, 1);
             put<DWORD>(b, BiClrUsed, 3);
         });
     }},
    // A full 8-bit table is 1024 bytes; this file holds 8 bytes of it.
    {"ColourTablePastTheData",
     [] {
         // coloursUsed stays 0, which at 8 bits stands for all 256 colours.
         return Bmp{.bitCount = 8, .table = {0, 0xFFFFFF}}.file();
     }},
    // 4 x 2^30 colours wrap round to 0 bytes in 32 bits.
    {"ColourCountThatWrapsRound",
     [] { return goodWith([](auto& b) { put<DWORD>(b, BiClrUsed, 0x40000000); }); }},
    {"RowsPastTheEnd", [] { return firstBytes(good().size() - 1); }},
    {"IndexPastTheColourTable",
     [] {
         // The first row uses index 1, but the table holds colour 0 alone.
         return Bmp{.bitCount = 1, .rows = {{0, 1}, {0, 0}}, .table = {0}, .coloursUsed = 1}.file();
     }},
};

// GoogleTest finds this by its argument type and prints the row's name in place of the object's
// raw bytes.
void PrintTo(const Damaged& damaged, std::ostream* out) { *out << damaged.name; }

class DamagedBitmap : public ::testing::TestWithParam<Damaged> {};

// No bitmap, so the outline step never runs and the window stays square;
// one error line says why.
TEST_P(DamagedBitmap, GivesNoBitmapAndOneErrorLine)
{
    const std::vector<BYTE> bytes = GetParam().bytes();
    EXPECT_EQ(load(bytes), nullptr);

    // Counted after the direct load above, so the one extra line has to come from cutWindowToMask.
    const std::size_t before = errorLines().size();
    MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // A mask that cannot be read is reported in the log only; the result is still S_OK, so the
    // caller carries on.
    EXPECT_EQ(cutWindowToMask(nullptr, &stream), S_OK);
    const std::vector<std::string> lines = errorLines();
    // Stops the test here on a mismatch, since back() on an empty list is undefined.
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back(), "Window: the window mask is not a readable BMP; the window stays square");
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedBitmap, ::testing::ValuesIn(damagedBitmaps),
                         [](const ::testing::TestParamInfo<Damaged>& row) { return row.param.name; });

// A missing stream is not treated like a damaged one: there is no bitmap either way, but nothing
// is logged.
TEST(MaskBitmap, NoStreamIsNoBitmapAndNoErrorLine)
{
    const std::size_t before = errorLines().size();
    EXPECT_EQ(loadBitmapFromStream(nullptr), nullptr);
    EXPECT_EQ(cutWindowToMask(nullptr, nullptr), S_OK);
    EXPECT_EQ(errorLines().size(), before);
}

// GetPixel reads through a device context, so the bitmap is selected into one for the moment. The
// previous object goes back before the context is deleted, which leaves the bitmap free for the
// caller to delete.
COLORREF topLeftOf(HBITMAP bitmap)
{
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const COLORREF colour = GetPixel(memory, 0, 0);
    SelectObject(memory, previous);
    DeleteDC(memory);
    return colour;
}

// The loader refuses only what is wrong: each kind the screen takes loads,
// with its top-left pixel where it belongs.
TEST(MaskBitmap, ReadsEveryKindItTakes)
{
    // Every picture is red at the top left and black elsewhere, so swapped rows, reversed bits or
    // a wrong colour order would all show up as another colour in that one pixel.
    const struct {
        const char* name;
        Bmp bmp;
    } kinds[] = {
        {"24 bits", Bmp{.rows = {{0xFF0000, 0}, {0, 0}}}},
        {"24 bits top-down", Bmp{.rows = {{0xFF0000, 0}, {0, 0}}, .topDown = true}},
        {"8 bits, two colours",
         Bmp{.bitCount = 8, .rows = {{1, 0}, {0, 0}}, .table = {0, 0xFF0000}, .coloursUsed = 2}},
        {"1 bit", Bmp{.bitCount = 1, .rows = {{1, 0}, {0, 0}}, .table = {0, 0xFF0000}}},
        // Red in the low byte: the masks, not the usual order, say where.
        {"32 bits with masks", Bmp{.bitCount = 32,
                                   .rows = {{0xFF, 0}, {0, 0}},
                                   .table = {0xFF, 0xFF00, 0xFF0000},
                                   .compression = BI_BITFIELDS}},
    };
    for (const auto& kind : kinds) {
        HBITMAP bitmap = load(kind.bmp.file());
        ASSERT_NE(bitmap, nullptr) << kind.name;
        EXPECT_EQ(topLeftOf(bitmap), RGB(255, 0, 0)) << kind.name;
        DeleteObject(bitmap);
    }
    // 4096 is the widest that loads; the table above has 4097 refused.
    HBITMAP widest = load(Bmp{.rows = {std::vector<DWORD>(4096, 0)}}.file());
    EXPECT_NE(widest, nullptr);
    DeleteObject(widest);
}

// --- The outline ---------------------------------------------------------------

using Box = std::array<long, 4>; // left, top, right, bottom

// Loads the mask, makes its outline and returns copies of the region's rectangles, top to bottom
// and then left to right. Right and bottom edges are exclusive. The bitmap is deleted as soon as
// the region exists, because the region does not depend on it.
std::vector<Box> outlineRectanglesOf(const Bmp& mask, int pixelScale = 1)
{
    HBITMAP bitmap = load(mask.file());
    EXPECT_NE(bitmap, nullptr);
    HRGN outline = outlineOf(bitmap, pixelScale);
    DeleteObject(bitmap);
    std::vector<Box> boxes;
    {
        // Held while the region is looked up and its rectangles are copied, and released before
        // the region is deleted.
        const auto lock = lockGdi();
        if (HRGN found = findRegion(outline))
            for (const RECT& r : found->shape.rectangles())
                boxes.push_back({r.left, r.top, r.right, r.bottom});
    }
    DeleteObject(outline);
    return boxes;
}

constexpr DWORD K = 0x000000, W = 0xFFFFFF;

// Colours one step away from black end a run. In the first row 0x010000 splits the black into
// columns 0 to 1 and column 3, giving {0, 0, 2, 1} and {3, 0, 4, 1}. The white row adds nothing.
TEST(WindowOutline, OnlyExactBlackBelongsToIt)
{
    const Bmp mask{.rows = {{K, K, 0x010000, K}, {0x000001, K, K, 0x000100}, {W, W, W, W}}};
    EXPECT_EQ(outlineRectanglesOf(mask), (std::vector<Box>{{0, 0, 2, 1}, {3, 0, 4, 1}, {1, 1, 3, 2}}));
}

// At scale 2 every run is twice as long and high, from twice its place.
TEST(WindowOutline, AtScaleTwoEveryBandIsDoubled)
{
    const Bmp mask{.rows = {{K, K, 0x010000, K}, {0x000001, K, K, 0x000100}, {W, W, W, W}}};
    EXPECT_EQ(outlineRectanglesOf(mask, 2), (std::vector<Box>{{0, 0, 4, 2}, {6, 0, 8, 2}, {2, 2, 6, 4}}));
    const Bmp square{.rows = std::vector<std::vector<DWORD>>(512, std::vector<DWORD>(512, K))};
    EXPECT_EQ(outlineRectanglesOf(square, 2), (std::vector<Box>{{0, 0, 1024, 1024}}));
}

// Rows with the same runs are merged, so 512 full rows come out as one rectangle and not as 512.
TEST(WindowOutline, AllBlackIsTheWholeSquare)
{
    const Bmp mask{.rows = std::vector<std::vector<DWORD>>(512, std::vector<DWORD>(512, K))};
    EXPECT_EQ(outlineRectanglesOf(mask), (std::vector<Box>{{0, 0, 512, 512}}));
}

TEST(WindowOutline, NoBlackIsAnEmptyOutline)
{
    const Bmp mask{.rows = std::vector<std::vector<DWORD>>(8, std::vector<DWORD>(8, W))};
    EXPECT_TRUE(outlineRectanglesOf(mask).empty());
}

// A checkerboard is the most runs a mask can have: every black pixel is a
// run of its own, 131,072 of them, each its own rectangle.
TEST(WindowOutline, ACheckerboardHasARectanglePerBlackPixel)
{
    // Starts without rows; the default 2 x 2 picture would otherwise stay above the board.
    Bmp mask{.rows = {}};
    for (int y = 0; y < 512; ++y) {
        mask.rows.emplace_back(512, W);
        // Even rows start at column 0 and odd rows at column 1, which makes 256 black pixels in
        // each row.
        for (int x = y % 2; x < 512; x += 2)
            mask.rows.back()[x] = K;
    }
    const std::vector<Box> boxes = outlineRectanglesOf(mask);
    ASSERT_EQ(boxes.size(), 512u * 256u);
    EXPECT_EQ(boxes.front(), (Box{0, 0, 1, 1}));
    // The first 256 rectangles belong to row 0, so index 256 is the first of row 1, at column 1.
    EXPECT_EQ(boxes[256], (Box{1, 1, 2, 2}));
    EXPECT_EQ(boxes.back(), (Box{511, 511, 512, 512}));
}

} // namespace
