// The back buffer drawn straight on the window's own framebuffer, whose rows
// GL counts from the bottom, against one drawn in a texture (the device on a
// window that does not hold the back buffer pixel for pixel): every way of
// placing, clipping, copying and reading pixels must give the same pictures.

#include "support/device_fixture.h"

#include "platform/gfx/d3dx9_effect.h"

#include <bit>
#include <cstring>
#include <string>

namespace {

// Rows from the top in red, columns in green, and a checker in blue, so a
// picture turned over or shifted by a row cannot pass for itself.
D3DCOLOR orientedTexel(UINT x, UINT y)
{
    return D3DCOLOR_ARGB(255, y * 16 & 0xFF, x * 16 & 0xFF, ((x ^ y) & 1) * 255);
}

// Colours from gl_FragCoord, which counts rows from the top on every target.
constexpr const char* kFragCoordFile = R"(
technique coordinates
pass 0
vertex
void main() {
    gl_Position = gfxFromPixels(gfxPosition);
}
end
fragment
out vec4 fragColor;
void main() {
    fragColor = vec4(fract(gl_FragCoord.xy / 32.0), 0.5, 1.0);
}
end
)";

constexpr D3DCOLOR kBlack = 0xFF000000;

struct Pictures {
    Image backBuffer, target;
};

class GfxBackBuffer : public DeviceTest {
protected:
    // Starts again on a device whose back buffer is a texture: its window is
    // larger than the back buffer, so Present has to stretch it.
    void useTextureBackBuffer()
    {
        closeDevice();
        window_ =
            SDL_CreateWindow("gfx test", 0, 0, kSize + 88, kSize + 88, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(nullptr, window_);
        handle_.sdl = window_;
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.Windowed = TRUE;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.BackBufferWidth = parameters.BackBufferHeight = kSize;
        ASSERT_EQ(D3D_OK, d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &handle_,
                                             D3DCREATE_MULTITHREADED, &parameters, &device_));
    }

    // Everything that places pixels by rows, on the back buffer, then the
    // same whole-target draw repeated on the back buffer and on a target of
    // its size (so the kept pixels of one would show on the other).
    Pictures drawScene()
    {
        IDirect3DTexture9* picture = makeTexture(16, 16, orientedTexel);
        IDirect3DTexture9* target = nullptr;
        EXPECT_EQ(D3D_OK, device_->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                 D3DPOOL_DEFAULT, &target, nullptr));
        frame([&] {
            device_->SetTexture(0, picture);
            for (int i = 0; i < 3; ++i)
                drawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
            drawOffsetAndClipped(picture);
            drawFragCoordPass();
        });
        uploadRectangle();
        Pictures pictures;
        pictures.backBuffer = readBackBuffer();
        IDirect3DSurface9* surface = nullptr;
        target->GetSurfaceLevel(0, &surface);
        device_->SetRenderTarget(0, surface);
        device_->SetTexture(0, picture);
        for (int i = 0; i < 3; ++i)
            drawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
        pictures.target = readTarget();
        device_->SetTexture(0, nullptr);
        surface->Release();
        target->Release();
        picture->Release();
        return pictures;
    }

    // A viewport off the corner with a filtered quad between pixel centres,
    // a quad of each winding with culling on, scissored points sprites and
    // lines, and a scissored clear.
    void drawOffsetAndClipped(IDirect3DTexture9* picture)
    {
        device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        const D3DVIEWPORT9 offset{37, 53, 300, 200, 0.0f, 1.0f};
        device_->SetViewport(&offset);
        drawQuad(10.3f, 20.6f, 150.2f, 90.9f, 0xFFFFFFFF);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        drawQuad(160, 100, 220, 150, kBlack); // clockwise on the screen: drawn
        drawQuad(290, 100, 230, 150, kBlack); // counter-clockwise: culled
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        const D3DVIEWPORT9 whole{0, 0, kSize, kSize, 0.0f, 1.0f};
        device_->SetViewport(&whole);

        const RECT box{20, 300, 260, 470};
        device_->SetScissorRect(&box);
        device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
        const D3DRECT clear{0, 440, kSize, kSize};
        device_->Clear(1, &clear, D3DCLEAR_TARGET, 0xFF808000, 1.0f, 0);
        device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        device_->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(13.0f));
        const ScreenVertex points[] = {{30.4f, 310.7f, 0, 1, 0xFFFFFFFF, 0, 0},
                                       {120.5f, 380.2f, 0, 1, 0xFFFFFFFF, 0, 0},
                                       {250.0f, 420.0f, 0, 1, 0xFFFFFFFF, 0, 0}};
        device_->SetFVF(ScreenVertexFVF);
        device_->DrawPrimitiveUP(D3DPT_POINTLIST, 3, points, sizeof(ScreenVertex));
        device_->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
        device_->SetTexture(0, nullptr);
        const ScreenVertex lines[] = {{5.5f, 290.0f, 0, 1, 0xFFFF00FF, 0, 0},
                                      {300.0f, 480.3f, 0, 1, 0xFF00FFFF, 0, 0},
                                      {40.0f, 460.0f, 0, 1, 0xFFFFFF00, 0, 0},
                                      {240.0f, 305.5f, 0, 1, 0xFFFFFFFF, 0, 0}};
        device_->DrawPrimitiveUP(D3DPT_LINELIST, 2, lines, sizeof(ScreenVertex));
        device_->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        device_->SetTexture(0, picture);
    }

    void drawFragCoordPass()
    {
        ID3DXEffect* effect = nullptr;
        ASSERT_EQ(D3D_OK,
                  D3DXCreateEffect(device_, kFragCoordFile, static_cast<UINT>(std::strlen(kFragCoordFile)),
                                   nullptr, nullptr, 0, nullptr, &effect, nullptr));
        UINT passes = 0;
        effect->Begin(&passes, 0);
        effect->BeginPass(0);
        drawQuad(300, 20, 500, 220, 0xFFFFFFFF);
        effect->EndPass();
        effect->End();
        effect->Release();
    }

    // A rectangle of a system-memory surface put on the back buffer.
    void uploadRectangle()
    {
        IDirect3DSurface9* source = nullptr;
        ASSERT_EQ(D3D_OK, device_->CreateOffscreenPlainSurface(40, 30, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                               &source, nullptr));
        D3DLOCKED_RECT locked{};
        source->LockRect(&locked, nullptr, 0);
        for (UINT y = 0; y < 30; ++y)
            for (UINT x = 0; x < 40; ++x)
                static_cast<std::uint32_t*>(locked.pBits)[y * 40 + x] = orientedTexel(x, y);
        source->UnlockRect();
        IDirect3DSurface9* backBuffer = nullptr;
        device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
        const RECT rect{5, 3, 37, 27};
        const POINT at{420, 460};
        EXPECT_EQ(D3D_OK, device_->UpdateSurface(source, &rect, backBuffer, &at));
        backBuffer->Release();
        source->Release();
    }
};

} // namespace

TEST_F(GfxBackBuffer, OnTheWindowsFramebufferItHoldsThePixelsOfATextureBackBuffer)
{
    const Pictures onWindow = drawScene();
    useTextureBackBuffer();
    const Pictures inTexture = drawScene();

    ASSERT_EQ(kSize, onWindow.backBuffer.width);
    ASSERT_EQ(kSize, inTexture.backBuffer.width);
    EXPECT_EQ(0, differingPixels(inTexture.backBuffer, onWindow.backBuffer, "BackBufferOnTheWindow"));
    EXPECT_EQ(0, differingPixels(inTexture.target, onWindow.target, "TargetAfterTheWindow"));
    // The scene is the one meant: of the two quads with culling on only the
    // clockwise one is drawn, and the uploaded rectangle starts with its
    // source's pixel (5, 3).
    const Image& picture = onWindow.backBuffer;
    EXPECT_EQ(kBlack, picture.at(170, 110));
    EXPECT_NE(kBlack, picture.at(250, 110));
    EXPECT_EQ(orientedTexel(5, 3), picture.at(420, 460));
    EXPECT_EQ(orientedTexel(36, 26), picture.at(451, 483));
}
