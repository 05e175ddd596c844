// A draw that covers the whole target and ignores what it held is repeated
// from kept pixels: the frames must be the ones drawing would give, and any
// change of an input must show at once.

#include "support/device_fixture.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr D3DCOLOR kCoverColor = 0xFF3070B0;

class GfxRepeatedDraw : public DeviceTest {
public:
    void SetUp() override
    {
        DeviceTest::SetUp();
        cover_ = makeTexture(64, 64, [](UINT, UINT) { return kCoverColor; });
    }
    void TearDown() override
    {
        device_->SetTexture(0, nullptr);
        cover_->Release();
        DeviceTest::TearDown();
    }

    // A frame: a clear of `background`, then the whole-window quad.
    Image coverFrame(D3DCOLOR background, D3DCOLOR diffuse = 0xFFFFFFFF, float right = kSize)
    {
        frame([&] {
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
            device_->SetTexture(0, cover_);
            drawQuad(0, 0, right, kSize, diffuse);
        });
        return readBackBuffer();
    }

    void relockCover(D3DCOLOR color)
    {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(D3D_OK, cover_->LockRect(0, &locked, nullptr, 0));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                 y * locked.Pitch)[x] = color;
        ASSERT_EQ(D3D_OK, cover_->UnlockRect(0));
    }

    IDirect3DDevice9* device() { return device_; }

private:
    IDirect3DTexture9* cover_ = nullptr;
};

} // namespace

// Each row: what changes after three identical frames, and the colours of the
// window's centre and of its right edge in the frame after the change.
TEST_F(GfxRepeatedDraw, AChangedInputShowsInTheNextFrame)
{
    struct Case {
        std::string change;
        std::function<Image(GfxRepeatedDraw&)> changedFrame;
        D3DCOLOR centre, rightEdge;
    };
    const std::vector<Case> cases = {
        {"nothing", [](GfxRepeatedDraw& t) { return t.coverFrame(0xFF000000); }, kCoverColor, kCoverColor},
        {"the texture's pixels",
         [](GfxRepeatedDraw& t) {
             t.relockCover(0xFFC08040);
             return t.coverFrame(0xFF000000);
         },
         0xFFC08040, 0xFFC08040},
        {"the vertices' colour", [](GfxRepeatedDraw& t) { return t.coverFrame(0xFF000000, 0xFF000000); },
         0xFF000000, 0xFF000000},
        {"a stage state",
         [](GfxRepeatedDraw& t) {
             t.device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2); // the diffuse colour
             Image image = t.coverFrame(0xFF000000, 0xFF00FF00);
             t.device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
             return image;
         },
         0xFF00FF00, 0xFF00FF00},
        {"the quad stops short of the right edge",
         [](GfxRepeatedDraw& t) { return t.coverFrame(0xFF800000, 0xFFFFFFFF, kSize - 8); }, kCoverColor,
         0xFF800000},
        {"blending with a half-transparent colour: the new background shows through",
         [](GfxRepeatedDraw& t) {
             t.device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
             t.device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
             t.device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
             t.device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE); // the vertices' alpha 0
             t.coverFrame(0xFF000000, 0x00FFFFFF); // twice the same, then another background
             t.coverFrame(0xFF000000, 0x00FFFFFF);
             Image image = t.coverFrame(0xFF0000FF, 0x00FFFFFF);
             t.device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
             t.device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
             return image;
         },
         0xFF0000FF, 0xFF0000FF},
        {"the scissor rectangle shrinks off the right edge",
         [](GfxRepeatedDraw& t) {
             t.device()->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
             for (int i = 0; i < 3; ++i)
                 t.coverFrame(0xFF000000);
             t.device()->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
             t.device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF800000, 1.0f, 0);
             const RECT box{0, 0, kSize - 8, kSize};
             t.device()->SetScissorRect(&box);
             t.device()->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
             Image image = t.coverFrame(0xFF800000);
             t.device()->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
             return image;
         },
         kCoverColor, 0xFF800000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        relockCover(kCoverColor);
        for (int i = 0; i < 3; ++i)
            coverFrame(0xFF000000);
        const Image image = c.changedFrame(*this);
        EXPECT_EQ(c.centre, image.at(kSize / 2, kSize / 2)) << std::hex << image.at(kSize / 2, kSize / 2);
        EXPECT_EQ(c.rightEdge, image.at(kSize - 1, kSize / 2)) << std::hex << image.at(kSize - 1, kSize / 2);
    }
}

// The cover's own case: an opaque picture, filtered between texels, drawn
// with alpha blending left on. The repeated frames equal the first, drawn one
// pixel for pixel, whatever the target held before.
TEST_F(GfxRepeatedDraw, RepeatedFramesEqualTheDrawnOne)
{
    std::mt19937 random(7);
    IDirect3DTexture9* picture =
        makeTexture(kSize, kSize, [&](UINT, UINT) { return 0xFF000000u | (random() & 0xFFFFFFu); });
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    std::vector<Image> frames;
    for (D3DCOLOR background : {0xFF000000u, 0xFFFFFFFFu, 0xFF102030u, 0x00000000u}) {
        frame([&] {
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
            device_->SetTexture(0, picture);
            drawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
        });
        frames.push_back(readBackBuffer());
    }
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[0].pixels, frames[i].pixels) << "frame " << i;
    device_->SetTexture(0, nullptr);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    picture->Release();
}
