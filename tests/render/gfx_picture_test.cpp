// Textures from picture bytes: small PNG, JPEG and DDS fixtures made here,
// loaded through D3DXCreateTextureFromFileInMemory and read back texel by
// texel; damaged bytes must give an error and no texture.

#include "support/device_fixture.h"

#include "platform/gfx/pictures/picture_read_ahead.h"

#include <png.h>
#include <jpeglib.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 4 x 4 picture: red, green, blue, half-transparent white in its quadrants.
D3DCOLOR quadrantColor(UINT x, UINT y)
{
    const D3DCOLOR colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
    // The index is the row of quadrants times two plus the column: (3, 0) gives 1, green, and (0,
    // 3) gives 2, blue. Both coordinates must stay below 4, or the index runs past the table.
    return colors[(y / 2) * 2 + x / 2];
}

Bytes pngOf(UINT width, UINT height, D3DCOLOR (*colorOf)(UINT, UINT))
{
    std::vector<std::uint32_t> pixels;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            pixels.push_back(colorOf(x, y)); // little-endian: B, G, R, A
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // With no buffer the call only works out the size, and the second call writes into a buffer
    // that large. A row stride of 0 means rows packed without gaps, as the loop above lays them
    // out.
    EXPECT_NE(0, png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    Bytes bytes(size);
    EXPECT_NE(0, png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    // The second call sets size to the bytes really written, so the vector ends where the PNG
    // ends.
    bytes.resize(size);
    return bytes;
}

// A 16 x 16 JPEG of four flat quadrants (flat 8 x 8 blocks survive coding).
Bytes jpegOf(D3DCOLOR (*colorOf)(UINT, UINT))
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handlers have to be in place before jpeg_create_compress, which may already report
    // an error through them.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one itself and enlarges it as needed. The pointer and
    // the size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are chosen from in_color_space, so it must be set first; the quality then
    // replaces the default tables and so comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (UINT y = 0; y < 16; ++y) {
        unsigned char row[16 * 3];
        for (UINT x = 0; x < 16; ++x) {
            // Dividing by 4 stretches the 4 x 4 picture to 16 x 16: pixel 13 takes column 3, and
            // each quadrant becomes one 8 x 8 block. JPEG has no alpha, so the half-transparent
            // white is stored as plain white.
            const D3DCOLOR c = colorOf(x / 4, y / 4);
            row[x * 3] = static_cast<unsigned char>(c >> 16);
            row[x * 3 + 1] = static_cast<unsigned char>(c >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(c);
        }
        JSAMPROW rowPointer = row;
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the buffer goes; jpeg_destroy_compress does not free it, so
    // that is left to this function.
    Bytes bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}

// Writes the lowest byte first, as DDS files store their numbers: 0x1007 becomes 07 10 00 00. The
// four bytes must already exist, so callers that append grow the vector first.
void putU32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// "DDS " and a 124-byte header; the pixel format record starts at byte 76.
Bytes ddsHeader(UINT width, UINT height, std::uint32_t formatFlags, const char* fourCc,
                std::uint32_t bitCount, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                std::uint32_t alpha)
{
    // The 128 bytes are the 4 of the magic word plus the 124 of the header, and the offsets below
    // count from the start of the magic word. Fields not written stay zero.
    Bytes bytes(128, 0);
    std::memcpy(bytes.data(), "DDS ", 4);
    putU32(bytes, 4, 124);
    putU32(bytes, 8, 0x1007); // caps, height, width, pixel format
    putU32(bytes, 12, height);
    putU32(bytes, 16, width);
    // The pixel format record begins with its own size, 32 bytes. Its flags say which of the
    // fields after them count: 0x4 the four-letter code, 0x40 the bit count and colour masks, and
    // 0x41 the alpha mask too.
    putU32(bytes, 76, 32);
    putU32(bytes, 80, formatFlags);
    if (fourCc != nullptr)
        std::memcpy(&bytes[84], fourCc, 4);
    putU32(bytes, 88, bitCount);
    putU32(bytes, 92, red);
    putU32(bytes, 96, green);
    putU32(bytes, 100, blue);
    putU32(bytes, 104, alpha);
    return bytes;
}

Bytes dds32()
{
    // Pixels start at byte 128, 16 to a picture and 4 bytes each, so the whole file is 192 bytes.
    // The error cases below cut and patch it by these offsets.
    Bytes bytes = ddsHeader(4, 4, 0x41, nullptr, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) {
            bytes.resize(bytes.size() + 4);
            putU32(bytes, bytes.size() - 4, quadrantColor(x, y));
        }
    return bytes;
}

// Red and blue swapped in the masks (A8B8G8R8), to show masks are obeyed.
Bytes dds32Abgr()
{
    Bytes bytes = ddsHeader(4, 4, 0x41, nullptr, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) {
            const D3DCOLOR c = quadrantColor(x, y);
            // Green and alpha stay, while red and blue change places: 0xFFFF0000 is stored as
            // 0xFF0000FF. A loader that ignored the masks would show blue at (0, 0), where red is
            // expected.
            const std::uint32_t swapped = (c & 0xFF00FF00) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16);
            bytes.resize(bytes.size() + 4);
            putU32(bytes, bytes.size() - 4, swapped);
        }
    return bytes;
}

Bytes dds24()
{
    // The alpha mask is zero and the alpha flag is not set, so each texel must load as opaque; the
    // half-transparent quadrant is expected as 0xFFFFFFFF. Rows are 12 bytes long, without
    // padding.
    Bytes bytes = ddsHeader(4, 4, 0x40, nullptr, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) {
            const D3DCOLOR c = quadrantColor(x, y);
            bytes.push_back(static_cast<std::uint8_t>(c));
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
            bytes.push_back(static_cast<std::uint8_t>(c >> 16));
        }
    return bytes;
}

// One 4 x 4 colour block: red and blue end points, texel i uses index i % 4
// (red, blue, 2/3 red + 1/3 blue, 1/3 red + 2/3 blue).
void appendColorBlock(Bytes& bytes, std::uint16_t c0, std::uint16_t c1)
{
    // End points are stored low byte first, followed by one index byte per row, whose lowest two
    // bits belong to the leftmost texel. The block takes 8 bytes in all.
    bytes.push_back(static_cast<std::uint8_t>(c0));
    bytes.push_back(static_cast<std::uint8_t>(c0 >> 8));
    bytes.push_back(static_cast<std::uint8_t>(c1));
    bytes.push_back(static_cast<std::uint8_t>(c1 >> 8));
    for (int row = 0; row < 4; ++row)
        bytes.push_back(0xE4); // indices 0, 1, 2, 3 along the row
}

// Five bits of red, six of green, five of blue. Red is the greater number, and DXT1 goes by that
// order: red first gives four opaque colours, blue first gives three and a transparent one.
constexpr std::uint16_t kRed565 = 0xF800;
constexpr std::uint16_t kBlue565 = 0x001F;

Bytes ddsDxt1()
{
    Bytes bytes = ddsHeader(4, 4, 0x4, "DXT1", 0, 0, 0, 0, 0);
    appendColorBlock(bytes, kRed565, kBlue565);
    return bytes;
}

// c0 < c1 selects three colours and transparent black for index 3.
Bytes ddsDxt1Transparent()
{
    Bytes bytes = ddsHeader(4, 4, 0x4, "DXT1", 0, 0, 0, 0, 0);
    // Index 0 is now blue and index 1 red. Index 2 is their plain average, 0x7F or 0x80 in each
    // channel depending on rounding, which the tolerance of 1 allows for.
    appendColorBlock(bytes, kBlue565, kRed565);
    return bytes;
}

Bytes ddsDxt3()
{
    Bytes bytes = ddsHeader(4, 4, 0x4, "DXT3", 0, 0, 0, 0, 0);
    // The 8 alpha bytes come before the colour block, four bits to a texel, low half first. Four
    // bits widen to eight by a factor of 17, so 15 gives 255 and 5 gives 85, or 0x55.
    for (int i = 0; i < 8; ++i)
        bytes.push_back(0x5F); // texels alternate alpha 15 (255) and 5 (85)
    appendColorBlock(bytes, kRed565, kBlue565);
    return bytes;
}

Bytes ddsDxt5()
{
    Bytes bytes = ddsHeader(4, 4, 0x4, "DXT5", 0, 0, 0, 0, 0);
    // The first alpha being the greater selects the ramp of eight values. Index 3 is then (5 *
    // 255) / 7 = 182, the 0xB6 expected at (3, 3).
    bytes.push_back(255); // alpha 0
    bytes.push_back(0);   // alpha 1; index 2 gives (6 * 255) / 7 = 218
    // 3-bit indices 0, 1, 2, 3 repeating: 0b011'010'001'000 per four texels.
    const std::uint64_t four = 0b011010001000;
    // Sixteen texels of 3 bits make 48 bits. The 12-bit pattern of one row is repeated four times
    // and written as six bytes, lowest first.
    const std::uint64_t bits = four | (four << 12) | (four << 24) | (four << 36);
    for (int i = 0; i < 6; ++i)
        bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    appendColorBlock(bytes, kRed565, kBlue565);
    return bytes;
}

struct TexelCheck {
    UINT x, y;
    D3DCOLOR expected;
};

// One picture and what it should load as. The bytes come from a function, so the picture is built
// while its own test runs and a failed expectation inside the builder is reported there. The
// tolerance is 0 where texels are stored exactly, 1 where blended colours may round either way,
// and 6 for JPEG, which is lossy.
struct PictureCase {
    const char* name;
    Bytes (*bytes)();
    UINT width, height;
    std::vector<TexelCheck> texels;
    int tolerance;
};

void PrintTo(const PictureCase& pictureCase, std::ostream* out) { *out << pictureCase.name; }

const std::vector<PictureCase>& pictureCases()
{
    // Built at the first call, so the list is ready whenever the registration of the tests asks
    // for it. The JPEG is sampled at 2 and 13, well away from the borders between its quadrants at
    // 8.
    static const std::vector<PictureCase> cases = {
        {"Png",
         [] { return pngOf(4, 4, quadrantColor); },
         4,
         4,
         {{0, 0, 0xFFFF0000}, {3, 0, 0xFF00FF00}, {0, 3, 0xFF0000FF}, {3, 3, 0x80FFFFFF}},
         0},
        {"Jpeg",
         [] { return jpegOf(quadrantColor); },
         16,
         16,
         {{2, 2, 0xFFFF0000}, {13, 2, 0xFF00FF00}, {2, 13, 0xFF0000FF}, {13, 13, 0xFFFFFFFF}},
         6},
        {"Dds32",
         dds32,
         4,
         4,
         {{0, 0, 0xFFFF0000}, {3, 0, 0xFF00FF00}, {0, 3, 0xFF0000FF}, {3, 3, 0x80FFFFFF}},
         0},
        {"Dds32Abgr", dds32Abgr, 4, 4, {{0, 0, 0xFFFF0000}, {0, 3, 0xFF0000FF}, {3, 3, 0x80FFFFFF}}, 0},
        {"Dds24",
         dds24,
         4,
         4,
         {{0, 0, 0xFFFF0000}, {3, 0, 0xFF00FF00}, {0, 3, 0xFF0000FF}, {3, 3, 0xFFFFFFFF}},
         0},
        {"Dxt1",
         ddsDxt1,
         4,
         4,
         {{0, 0, 0xFFFF0000}, {1, 1, 0xFF0000FF}, {2, 2, 0xFFAA0055}, {3, 3, 0xFF5500AA}},
         1},
        {"Dxt1Transparent",
         ddsDxt1Transparent,
         4,
         4,
         {{0, 0, 0xFF0000FF}, {1, 0, 0xFFFF0000}, {2, 0, 0xFF7F007F}, {3, 0, 0x00000000}},
         1},
        {"Dxt3",
         ddsDxt3,
         4,
         4,
         {{0, 0, 0xFFFF0000}, {1, 0, 0x550000FF}, {2, 1, 0xFFAA0055}, {3, 1, 0x555500AA}},
         1},
        {"Dxt5",
         ddsDxt5,
         4,
         4,
         {{0, 0, 0xFFFF0000}, {1, 0, 0x000000FF}, {2, 0, 0xDAAA0055}, {3, 3, 0xB65500AA}},
         1},
    };
    return cases;
}

class PictureTest : public DeviceTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTest, DecodesToTheRightTexels)
{
    const PictureCase& pictureCase = GetParam();
    const Bytes bytes = pictureCase.bytes();
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileInMemory(device_, bytes.data(),
                                                        static_cast<UINT>(bytes.size()), &texture));
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(D3D_OK, texture->GetLevelDesc(0, &desc));
    EXPECT_EQ(pictureCase.width, desc.Width);
    EXPECT_EQ(pictureCase.height, desc.Height);
    EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
    EXPECT_GT(texture->GetLevelCount(), 1u); // a mipmap chain
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    for (const TexelCheck& check : pictureCase.texels) {
        D3DCOLOR texel;
        // Rows lie Pitch bytes apart, which may be more than the width times 4, so the offset has
        // to use the pitch: texel (3, 2) is at 2 * Pitch + 12.
        std::memcpy(&texel, static_cast<std::uint8_t*>(locked.pBits) + check.y * locked.Pitch + check.x * 4,
                    4);
        EXPECT_TRUE(colorMatch(texel, check.expected, pictureCase.tolerance))
            << "texel (" << check.x << ", " << check.y << ") is 0x" << std::hex << texel << ", expected 0x"
            << check.expected;
    }
    texture->UnlockRect(0);
    // The count reaching zero shows that the loader handed over the only reference and kept none.
    EXPECT_EQ(0u, texture->Release());
}

INSTANTIATE_TEST_SUITE_P(Gfx, PictureTest, ::testing::ValuesIn(pictureCases()),
                         [](const ::testing::TestParamInfo<PictureCase>& param) {
                             // The name becomes part of the test's name, so it must be unique and
                             // made of letters and digits only.
                             return std::string(param.param.name);
                         });

using GfxPackPictures = DeviceTest;

// Every picture the pack is built from loads, at its own size.
TEST_F(GfxPackPictures, EveryPictureOfThePackLoads)
{
    const struct {
        const char* path;
        UINT width, height;
    } pictures[] = {
        {"cover512.jpg", 512, 512},    {"panel.dds", 512, 128}, {"logo512.dds", 256, 128},
        {"logo512blur.dds", 256, 128}, {"blend.dds", 128, 64},  {"paleta.png", 256, 8},
        {"led_g.png", 16, 16},         {"led_r.png", 16, 16},   {"point.png", 16, 16},
    };
    for (const auto& picture : pictures) {
        const std::string path = std::string(LUMNIKA_SOURCE_DIR) + "/pack/data/" + picture.path;
        std::ifstream file(path, std::ios::binary);
        // A missing file ends the test with its path, rather than reaching the loader as an empty
        // picture.
        ASSERT_TRUE(file.good()) << path;
        // The extra parentheses keep this from being read as the declaration of a function. The
        // iterators take the raw bytes and skip no white space.
        const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileInMemory(device_, bytes.data(),
                                                            static_cast<UINT>(bytes.size()), &texture))
            << picture.path;
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(picture.width, desc.Width) << picture.path;
        EXPECT_EQ(picture.height, desc.Height) << picture.path;
        texture->Release();
    }
}

Bytes truncated(Bytes bytes, std::size_t keep)
{
    // Works on its own copy, so the caller's bytes stay whole. The minimum keeps a large count
    // from padding the picture with zeros.
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

using GfxPictureErrors = DeviceTest;

TEST_F(GfxPictureErrors, DamagedBytesGiveAnErrorAndNoTexture)
{
    Bytes badCrc = pngOf(4, 4, quadrantColor);
    badCrc[40] ^= 0x55; // inside the pixel data: its checksum no longer matches
    Bytes hugeDds = dds32();
    // Byte 12 is the height. With rows of 16 bytes the header now claims about 32 GiB of pixels,
    // while 64 bytes follow it, so the loader has to hold the claim against the size it was given.
    putU32(hugeDds, 12, 0x7FFFFFFF);
    Bytes dxt2 = ddsDxt1();
    // Only the four-letter code changes; the header and the colour block stay well formed, so the
    // code alone must cause the refusal.
    std::memcpy(&dxt2[84], "DXT2", 4);
    const Bytes jpeg = jpegOf(quadrantColor);

    // The cuts fall at different stages: 20 bytes end inside the PNG's header chunk, 100 inside
    // the DDS header, 148 leave 20 of 64 pixel bytes, and 130 leave 2 of the 8 bytes of a block.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"junk", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png header only", truncated(pngOf(4, 4, quadrantColor), 20)},
        {"png cut in half", truncated(pngOf(4, 4, quadrantColor), pngOf(4, 4, quadrantColor).size() / 2)},
        {"png bad checksum", badCrc},
        {"jpeg cut in half", truncated(jpeg, jpeg.size() / 2)},
        {"jpeg start marker only", truncated(jpeg, 3)},
        {"dds header cut", truncated(dds32(), 100)},
        {"dds pixels cut", truncated(dds32(), 128 + 20)},
        {"dds huge height", hugeDds},
        {"dxt1 block cut", truncated(ddsDxt1(), 130)},
        {"dds unsupported code", dxt2},
    };
    for (const auto& c : cases) {
        // The pointer starts as a value that is neither null nor a texture, so finding null
        // afterwards proves that the loader cleared it. It must not be used or released.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(this);
        EXPECT_EQ(D3DXERR_INVALIDDATA,
                  D3DXCreateTextureFromFileInMemory(device_, c.bytes.data(),
                                                    static_cast<UINT>(c.bytes.size()), &texture))
            << c.name;
        EXPECT_EQ(nullptr, texture) << c.name;
    }
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateTextureFromFileInMemory(device_, nullptr, 10, &texture));
    // Ten bytes of a JPEG would be damaged data, yet the missing device is what counts: the answer
    // is the code for a bad call, not the one for bad data.
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateTextureFromFileInMemory(nullptr, jpeg.data(), 10, &texture));
}

// Every level of the texture, row after row.
std::vector<Bytes> levelsOf(IDirect3DTexture9* texture)
{
    // Only the texels are copied and the padding at the end of each row is left out, so textures
    // with different pitches compare equal. Four bytes per texel are assumed, which fits the
    // A8R8G8B8 textures the loader makes; a 4 x 4 level gives 64 bytes.
    std::vector<Bytes> levels;
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(D3D_OK, texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY));
        Bytes texels;
        for (UINT y = 0; y < desc.Height; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch;
            texels.insert(texels.end(), row, row + desc.Width * 4);
        }
        // Each level is unlocked before the next one is locked, and the texture itself stays the
        // caller's to release.
        texture->UnlockRect(level);
        levels.push_back(texels);
    }
    return levels;
}

using GfxPicturesDecodedAhead = DeviceTest;

// A picture decoded ahead makes the texture its own decoding makes, every
// level alike; bytes that differ from those decoded ahead, even by one, are
// decoded afresh, and damaged ones still fail as they did.
TEST_F(GfxPicturesDecodedAhead, GiveTheTexturesOfTheirOwnDecoding)
{
    Bytes oneTexelOff = dds32();
    // Byte 128 is the blue of the first texel, so red 0xFFFF0000 turns into 0xFFFF00FF. The size
    // is the same, so a comparison of lengths alone would take the wrong picture.
    oneTexelOff[128] ^= 0xFF;
    const struct {
        const char* name;
        Bytes decodedAhead;
        Bytes loaded;
    } cases[] = {
        {"png", pngOf(4, 4, quadrantColor), pngOf(4, 4, quadrantColor)},
        {"jpeg", jpegOf(quadrantColor), jpegOf(quadrantColor)},
        {"dxt5", ddsDxt5(), ddsDxt5()},
        {"dds, other bytes of the same size", dds32(), oneTexelOff},
        {"damaged", truncated(dds32(), 128 + 20), truncated(dds32(), 128 + 20)},
    };
    for (const auto& c : cases) {
        // Loads the case's bytes and copies out the levels before releasing the texture. When the
        // load fails the levels stay empty, so a damaged picture compares by its error code and
        // two empty lists.
        auto load = [&](std::vector<Bytes>* levels) {
            IDirect3DTexture9* texture = nullptr;
            const HRESULT result = D3DXCreateTextureFromFileInMemory(
                device_, c.loaded.data(), static_cast<UINT>(c.loaded.size()), &texture);
            if (texture != nullptr) {
                *levels = levelsOf(texture);
                texture->Release();
            }
            return result;
        };
        std::vector<Bytes> own;
        // This load must come before decodePictureAhead, since it is the reference that the second
        // load is held against.
        const HRESULT ownResult = load(&own);
        gfx::decodePictureAhead(c.decodedAhead.data(), c.decodedAhead.size());
        std::vector<Bytes> ahead;
        EXPECT_EQ(ownResult, load(&ahead)) << c.name;
        // Had the altered DDS been given the picture decoded ahead, its first texel would be red
        // here instead of magenta, and the levels would differ.
        EXPECT_TRUE(own == ahead) << c.name;
    }
}

} // namespace
