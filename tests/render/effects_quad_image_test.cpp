// QuadImage on the real device: what it draws, read back from the back buffer.

#include "base/device_pointer.h"
#include "archive/memory_stream.h"
#include "effects/quad_image.h"
#include "platform/gfx/d3d9.h"
#include "support/dds_picture.h"
#include "support/device_fixture.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Draws quads through a real Direct3D 9 device and checks the pixels that come back, along with
// the vertex data and result codes behind them. Pictures are built in memory or decoded from disk,
// loaded into a quad through a short-lived stream, drawn inside a frame, then compared with an
// expected image or at chosen points. Quads made by the fixture are released before the device is
// torn down. The tests tell the vertices a quad holds in memory from those uploaded to the device,
// and a quad's own texture from one left bound by another.
constexpr int Size = 512;
// The top byte is alpha. It is 0xFF in all four, because several tests compare whole 32-bit pixels
// and not just the colour channels.
constexpr D3DCOLOR Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

std::string outputDir()
{
    const std::string dir = std::string(LUMNIKA_BINARY_DIR) + "/test-output/effects";
    std::filesystem::create_directories(dir);
    return dir;
}

// The largest difference of the red, green and blue channels.
int channelDifference(std::uint32_t a, std::uint32_t b)
{
    int largest = 0;
    // Shifts 0, 8 and 16 visit blue, green and red; the loop ends before alpha at 24. So
    // 0x00FFFFFF and 0xFFFFFFFF differ by 0, while 0xFF80007F against 0xFF0000FF gives 128.
    for (int shift = 0; shift < 24; shift += 8) {
        const int difference =
            std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        largest = std::max(largest, difference);
    }
    return largest;
}

// Compares the colour channels; on a mismatch both pictures are saved.
void expectSameImage(const Image& actual, const Image& expected, int tolerance, const std::string& name)
{
    // A failed ASSERT leaves only this helper, not the calling test. It must come before the loop,
    // which indexes both pictures by the actual one's pixel count.
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    int mismatches = 0, largest = 0;
    for (size_t i = 0; i < actual.pixels.size(); ++i) {
        const int difference = channelDifference(actual.pixels[i], expected.pixels[i]);
        largest = std::max(largest, difference);
        if (difference > tolerance)
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << name << ": largest channel difference " << largest << "; see " << outputDir();
    if (mismatches != 0) {
        savePpm(outputDir() + "/" + name + "-actual.ppm", actual);
        savePpm(outputDir() + "/" + name + "-expected.ppm", expected);
    }
}

Image imageOf(int width, int height, const std::function<std::uint32_t(int, int)>& colourAt)
{
    // Rows are stored one after another from the top. The cast comes before the multiplication, so
    // the pixel count is not computed in int.
    Image image{width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels[static_cast<size_t>(y) * width + x] = colourAt(x, y);
    return image;
}

Image filled(D3DCOLOR colour)
{
    // With every texel alike, neither filtering nor the stretch to the quad's size can change the
    // colour drawn.
    return imageOf(4, 4, [colour](int, int) { return colour; });
}

std::vector<BYTE> readFile(const std::string& path)
{
    // A file that cannot be opened yields an empty vector and no error, so callers must check for
    // that.
    std::ifstream file(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Image decodeJpeg(const std::string& path)
{
    const Picture decoded = readJpeg(path);
    return imageOf(decoded.width, decoded.height, [&](int x, int y) {
        const Rgb& p = decoded.at(x, y);
        // JPEG carries no alpha, so it is set to opaque: r 0x12, g 0x34, b 0x56 become 0xFF123456.
        return 0xFF000000u | (static_cast<std::uint32_t>(p.r) << 16) |
               (static_cast<std::uint32_t>(p.g) << 8) | static_cast<std::uint32_t>(p.b);
    });
}

// A quad loaded from a picture held in memory, the way the owners load theirs:
// a stream made for the call and deleted right after it.
HRESULT loadQuad(QuadImage& quad, const std::vector<BYTE>& picture, float x, float y, float w, float h)
{
    Stream* stream = new MemoryStream(picture.data(), static_cast<std::uint32_t>(picture.size()));
    const HRESULT result = quad.loadFromStream(stream, x, y, w, h);
    delete stream;
    return result;
}

// Four blocks of distinct colours: where each texel lands is visible.
const Image Checker = imageOf(2, 2, [](int x, int y) {
    // The first index is the row: (1, 0) is Green on the top right, (0, 1) is Blue on the bottom
    // left.
    static const std::uint32_t colours[2][2] = {{Red, Green}, {Blue, White}};
    return colours[y][x];
});

// The texel under pixel (x, y) of a quad spread over the whole back buffer.
std::uint32_t texelUnder(const Image& picture, int x, int y)
{
    // Integer division picks the block. For a picture 2 texels wide, x = 255 gives 510 / 512 = 0
    // and x = 256 gives 512 / 512 = 1.
    return picture.at(x * picture.width / Size, y * picture.height / Size);
}

class QuadImageTest : public DeviceTest {
protected:
    void TearDown() override
    {
        // The quads must let go of their device objects before the base class tears the device
        // down.
        for (auto& quad : quads)
            quad->release();
        quads.clear();
        DeviceTest::TearDown();
    }

    // A quad released at the end of the test, while the device lives.
    QuadImage& newQuad()
    {
        quads.push_back(std::make_unique<QuadImage>());
        return *quads.back();
    }

    // Held by pointer so that references handed out by newQuad stay valid when the vector grows.
    std::vector<std::unique_ptr<QuadImage>> quads;
};

} // namespace

TEST_F(QuadImageTest, CoverShowsTheDecodedJpegPixelForPixel)
{
    const std::string path = std::string(LUMNIKA_SOURCE_DIR) + "/pack/data/cover512.jpg";
    const std::vector<BYTE> jpeg = readFile(path);
    ASSERT_FALSE(jpeg.empty()) << "pack/data/cover512.jpg is missing";
    const Image expected = decodeJpeg(path);
    ASSERT_EQ(expected.width, Size);
    ASSERT_EQ(expected.height, Size);

    QuadImage& cover = newQuad();
    // The picture and the quad are both 512 x 512, so one texel falls on one pixel and the
    // comparison can demand a tolerance of 0.
    ASSERT_EQ(loadQuad(cover, jpeg, 0, 0, Size, Size), S_OK);
    frame([&] { cover.render(); });
    expectSameImage(readBackBuffer(), expected, 0, "cover");
}

TEST_F(QuadImageTest, TexelsLandOnThePixelsTheyCover)
{
    QuadImage& quad = newQuad();
    ASSERT_EQ(loadQuad(quad, ddsOf(Checker), 0, 0, Size, Size), S_OK);
    frame([&] { quad.render(); });
    // Each texel is stretched over 256 x 256 pixels. At tolerance 0, a blend of neighbouring
    // colours or a shift by one pixel at the 255/256 border fails.
    expectSameImage(readBackBuffer(),
                    imageOf(Size, Size, [](int x, int y) { return texelUnder(Checker, x, y); }), 0,
                    "checker");
}

TEST_F(QuadImageTest, GeometryOnlyQuadDrawsWithTheLastBoundTexture)
{
    QuadImage& background = newQuad();
    QuadImage& textured = newQuad();
    QuadImage& geometryOnly = newQuad();
    ASSERT_EQ(loadQuad(background, ddsOf(filled(Blue)), 0, 0, Size, Size), S_OK);
    ASSERT_EQ(loadQuad(textured, ddsOf(filled(Green)), 0, 0, 256, 256), S_OK);
    // Covers pixels 256 to 511 both ways, touching the textured quad only at a corner. The other
    // two quarters must therefore stay blue.
    ASSERT_EQ(geometryOnly.createQuad(256, 256, 256, 256), S_OK);
    EXPECT_FALSE(geometryOnly.hasTexture());

    frame([&] {
        background.render();
        textured.render();
        geometryOnly.render();
    });
    const Image image = readBackBuffer();
    EXPECT_EQ(image.at(100, 100), Green);
    EXPECT_EQ(image.at(400, 400), Green);
    EXPECT_EQ(image.at(400, 100), Blue);
    EXPECT_EQ(image.at(100, 400), Blue);
}

TEST_F(QuadImageTest, MissingOrDamagedPictureLeavesAGeometryOnlyQuad)
{
    const std::vector<BYTE> damaged = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    const std::vector<BYTE> empty;
    struct Case {
        const char* what;
        const std::vector<BYTE>* picture; // null: no stream at all
    };
    for (const Case& c :
         {Case{"no stream", nullptr}, Case{"damaged jpeg", &damaged}, Case{"empty", &empty}}) {
        SCOPED_TRACE(c.what);
        QuadImage& bound = newQuad();
        QuadImage& quad = newQuad();
        // This quad is never drawn; it only supplies a texture to bind, so its 1 x 1 size does not
        // matter.
        ASSERT_EQ(loadQuad(bound, ddsOf(Checker), 0, 0, 1, 1), S_OK);
        const HRESULT result = c.picture ? loadQuad(quad, *c.picture, 0, 0, Size, Size)
                                         : quad.loadFromStream(nullptr, 0, 0, Size, Size);
        // Loading reports failure, yet the vertices must exist and the quad must remain drawable.
        EXPECT_EQ(result, E_FAIL);
        EXPECT_FALSE(quad.hasTexture());
        ASSERT_NE(quad.vertexData(), nullptr);

        frame([&] {
            bound.bindTexture();
            quad.render();
        });
        const Image image = readBackBuffer();
        // The centres of the top left and bottom right blocks: the failed load still left texture
        // coordinates that span the whole picture.
        EXPECT_EQ(image.at(128, 128), Red);
        EXPECT_EQ(image.at(384, 384), White);
    }
}

TEST_F(QuadImageTest, AlphaSetsTheOpacityOfAllFourCorners)
{
    QuadImage& quad = newQuad();
    ASSERT_EQ(quad.createQuad(0, 0, 10, 10), S_OK);
    const std::pair<BYTE, D3DCOLOR> cases[] = {{255, 0xFFFFFFFF}, {0, 0x00FFFFFF}, {0x80, 0x80FFFFFF}};
    for (const auto& [alpha, colour] : cases) {
        // The same quad takes 255, 0 and 0x80 in turn, so each value must replace the last. Only
        // the top byte changes; the colour stays white.
        quad.setAlpha(alpha);
        for (int i = 0; i < QuadImage::VertexCount; ++i)
            EXPECT_EQ(quad.vertexData()[i].diffuse, colour) << "alpha " << int(alpha) << ", corner " << i;
    }
}

TEST_F(QuadImageTest, OpacityShowsOnceUploaded)
{
    QuadImage& background = newQuad();
    QuadImage& overlay = newQuad();
    ASSERT_EQ(loadQuad(background, ddsOf(filled(Blue)), 0, 0, Size, Size), S_OK);
    ASSERT_EQ(loadQuad(overlay, ddsOf(filled(Red)), 0, 0, Size, Size), S_OK);
    auto centreAfterFrame = [&] {
        frame([&] {
            // The background is drawn unblended whatever an earlier call of this lambda set for
            // the overlay.
            gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            background.render();
            gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            gDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            gDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            // Opacity is texture alpha times vertex alpha. The red picture is opaque, so the
            // vertex alpha alone decides the blend.
            gDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
            overlay.render();
        });
        return readBackBuffer().at(256, 256);
    };

    // Unlike setAlpha, applyAlpha reaches the vertex buffer without a separate upload.
    EXPECT_EQ(overlay.applyAlpha(0), S_OK);
    EXPECT_EQ(channelDifference(centreAfterFrame(), Blue), 0);
    overlay.setAlpha(255); // not uploaded yet: the buffer still says 0
    EXPECT_EQ(channelDifference(centreAfterFrame(), Blue), 0);
    EXPECT_EQ(overlay.upload(), S_OK);
    EXPECT_EQ(channelDifference(centreAfterFrame(), Red), 0);
    EXPECT_EQ(overlay.applyAlpha(0x80), S_OK);
    // Red gives 255 * 128 / 255 = 0x80 and blue keeps 255 * 127 / 255 = 0x7F. The tolerance of 2
    // leaves room for the device's rounding.
    EXPECT_LE(channelDifference(centreAfterFrame(), 0xFF80007F), 2);
}

TEST_F(QuadImageTest, SwappedCornersMirrorThePicture)
{
    const Image leftRed = imageOf(2, 1, [](int x, int) { return x == 0 ? Red : Green; });
    QuadImage& quad = newQuad();
    ASSERT_EQ(loadQuad(quad, ddsOf(leftRed), 0, 0, Size, Size), S_OK);
    // The left edge goes to x = 512 and the right edge to 0. This also reverses the winding, so
    // the quad shows only if it is not culled.
    EXPECT_EQ(quad.moveCorners(Size, 0, 0, Size), S_OK);

    // Texture coordinates stay where createQuad put them.
    const float uv[QuadImage::VertexCount][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < QuadImage::VertexCount; ++i) {
        EXPECT_EQ(quad.vertexData()[i].u, uv[i][0]);
        EXPECT_EQ(quad.vertexData()[i].v, uv[i][1]);
    }
    EXPECT_EQ(quad.vertexData()[0].x, Size);
    EXPECT_EQ(quad.vertexData()[1].x, 0);

    frame([&] { quad.render(); });
    const Image image = readBackBuffer();
    // Pixel 64 now lies near u = 1 - 64 / 512 = 0.875, in the second texel, which is Green.
    EXPECT_EQ(image.at(64, 256), Green);
    EXPECT_EQ(image.at(448, 256), Red);
}

TEST_F(QuadImageTest, FailedDrawIsLoggedWithTheResultName)
{
    const std::filesystem::path folder = outputDir() + "/log";
    std::filesystem::create_directories(folder);
    // Clears what an earlier run left, so that an old line cannot satisfy the check below.
    std::filesystem::remove(folder / "coredump");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder); // the log opens where it first writes

    QuadImage never; // no vertex buffer: the device refuses the draw
    // The draw returns S_OK even though the device refuses it; the failure shows only in the log.
    frame([&] { EXPECT_EQ(never.draw(), S_OK); });

    // The working folder belongs to the whole process, so it is put back before anything else
    // relies on it.
    std::filesystem::current_path(previous);
    std::ifstream log(folder / "coredump");
    std::string line, last;
    while (std::getline(log, line))
        last = line;
    EXPECT_EQ(last, " !!! QuadImage: D3D(D3DERR_INVALIDCALL)");
}
