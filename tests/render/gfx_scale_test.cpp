// A device whose back buffer is half its window's size draws at the
// window's pixels: every coordinate stays in the back buffer's pixels, and
// each of them becomes a 2 x 2 block of device pixels.

#include "support/device_fixture.h"

#include "platform/gfx/d3dx9_font.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr D3DCOLOR Black = 0xFF000000, Red = 0xFFFF0000, Green = 0xFF00FF00;

class ScaledDeviceTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        useScale(2);
    }

    // The device pixels inside [left, right) x [top, bottom) are `inside`,
    // all others `outside`.
    static void expectBlock(const Image& image, int left, int top, int right, int bottom, D3DCOLOR inside,
                            D3DCOLOR outside)
    {
        int wrong = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const bool in = x >= left && x < right && y >= top && y < bottom;
                if (image.at(x, y) != (in ? inside : outside) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << image.at(x, y);
            }
        EXPECT_EQ(wrong, 0);
    }
};

} // namespace

TEST_F(ScaledDeviceTest, QuadsCoverTheDevicePixelsOfTheirPlayerPixels)
{
    frame([&] {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, Black, 1.0f, 0);
        drawQuad(10, 20, 30, 50, Red);
    });
    const Image drawn = readBackBuffer();
    ASSERT_EQ(drawn.width, 1024);
    expectBlock(drawn, 20, 40, 60, 100, Red, Black);

    // The whole back buffer is every pixel of the window.
    frame([&] { drawQuad(0, 0, 512, 512, Green); });
    expectBlock(readBackBuffer(), 0, 0, 1024, 1024, Green, Green);
}

TEST_F(ScaledDeviceTest, ScissorBoxesAndClearRectanglesAreInPlayerPixels)
{
    frame([&] {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, Black, 1.0f, 0);
        const RECT box{100, 100, 200, 150};
        device_->SetScissorRect(&box);
        device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
        drawQuad(0, 0, 512, 512, Red);
        device_->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    });
    expectBlock(readBackBuffer(), 200, 200, 400, 300, Red, Black);

    frame([&] {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, Black, 1.0f, 0);
        const D3DRECT rect{5, 6, 7, 9};
        device_->Clear(1, &rect, D3DCLEAR_TARGET, Green, 1.0f, 0);
    });
    expectBlock(readBackBuffer(), 10, 12, 14, 18, Green, Black);
}

TEST_F(ScaledDeviceTest, TargetsKeepTheirSizeAndHoldTwiceTheirPixels)
{
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(D3D_OK, device_->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                             D3DPOOL_DEFAULT, &target, nullptr));
    D3DSURFACE_DESC desc{};
    target->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 32u);
    IDirect3DSurface9 *surface = nullptr, *backBuffer = nullptr;
    target->GetSurfaceLevel(0, &surface);
    device_->GetRenderTarget(0, &backBuffer);
    device_->SetRenderTarget(0, surface);
    D3DVIEWPORT9 viewport{};
    device_->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 64u);
    frame([&] {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, Black, 1.0f, 0);
        drawQuad(8, 4, 16, 12, Red);
    });
    const Image drawn = readTarget();
    ASSERT_EQ(drawn.width, 128);
    ASSERT_EQ(drawn.height, 64);
    expectBlock(drawn, 16, 8, 32, 24, Red, Black);
    device_->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    surface->Release();
    target->Release();
}

TEST_F(ScaledDeviceTest, OnePixelPointsAreOnePlayerPixel)
{
    const ColorVertex point{0.0f, 0.0f, 0.0f, Red};
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    device_->SetTransform(D3DTS_WORLD, &identity);
    device_->SetTransform(D3DTS_VIEW, &identity);
    device_->SetTransform(D3DTS_PROJECTION, &identity);
    frame([&] {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, Black, 1.0f, 0);
        device_->SetFVF(kColorVertexFvf);
        device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point);
    });
    // Clip-space (0, 0) is the centre of the 512-pixel window: pixel 256.
    expectBlock(readBackBuffer(), 512, 512, 514, 514, Red, Black);
}

namespace {

// The mean length of the runs of partly lit pixels along the rows: how many
// pixels a glyph's edge takes to go from the background to full ink.
double meanEdgeRun(const Image& image)
{
    long runs = 0, pixels = 0;
    for (int y = 0; y < image.height; ++y) {
        int run = 0;
        for (int x = 0; x < image.width; ++x) {
            const auto level = static_cast<int>((image.at(x, y) >> 8) & 0xFF);
            if (level > 16 && level < 240) {
                ++run;
                continue;
            }
            if (run > 0) {
                ++runs;
                pixels += run;
            }
            run = 0;
        }
    }
    return runs == 0 ? 0.0 : static_cast<double>(pixels) / static_cast<double>(runs);
}

long litPixels(const Image& image)
{
    long lit = 0;
    for (std::uint32_t pixel : image.pixels)
        lit += ((pixel >> 8) & 0xFF) > 16 ? 1 : 0;
    return lit;
}

Image drawnText(IDirect3DDevice9* device, const std::function<Image()>& read)
{
    ID3DXFont* font = nullptr;
    EXPECT_EQ(D3D_OK,
              D3DXCreateFontW(device, -24, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              PROOF_QUALITY, DEFAULT_PITCH, u"DejaVu Sans", &font));
    if (font == nullptr)
        return {};
    RECT where{40, 200, 0, 0};
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, Black, 1.0f, 0);
    font->DrawTextW(nullptr, u"Kestrava: Łódź, wąs, 0123 Sharp?", -1, &where, DT_LEFT, 0xFFFFFFFF);
    device->EndScene();
    font->Release();
    return read();
}

} // namespace

// Text at scale 2 is rasterised at twice the size, not magnified: it covers
// about four times the device pixels, but its edges are as narrow in device
// pixels as at scale 1, where a magnified picture's would be twice as wide.
TEST_F(ScaledDeviceTest, TextIsRasterisedAtTheDevicesPixels)
{
    useScale(1);
    const Image one = drawnText(device_, [&] { return readBackBuffer(); });
    useScale(2);
    const Image two = drawnText(device_, [&] { return readBackBuffer(); });
    ASSERT_EQ(one.width, 512);
    ASSERT_EQ(two.width, 1024);
    const double litRatio = static_cast<double>(litPixels(two)) / static_cast<double>(litPixels(one));
    EXPECT_GT(litRatio, 3.0);
    EXPECT_LT(litRatio, 5.0);
    const double edgeOne = meanEdgeRun(one), edgeTwo = meanEdgeRun(two);
    EXPECT_GT(edgeOne, 0.5);
    EXPECT_LT(edgeTwo, 1.4 * edgeOne) << "edges at 1x " << edgeOne << " px, at 2x " << edgeTwo << " px";
    // Laid out as at scale 1: the same box, reduced, holds the same ink.
    const Image halved = reduced(two, 2);
    const double halvedRatio = static_cast<double>(litPixels(halved)) / static_cast<double>(litPixels(one));
    EXPECT_GT(halvedRatio, 0.8);
    EXPECT_LT(halvedRatio, 1.25);
    if (HasFailure()) {
        savePpm(testOutputDir() + "/scale-text-1.ppm", one);
        savePpm(testOutputDir() + "/scale-text-2.ppm", two);
    }
}
