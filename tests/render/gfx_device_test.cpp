// Device creation, capabilities, render targets across frames, textures
// locked after they were drawn, programs made after the compiler was given
// back and the hand-over of the context between threads, on a real GL
// context.

#include "support/device_fixture.h"

#include "platform/gfx/dxerr.h"
#include "platform/gfx/fixed_function/ffp_program.h"
#include "platform/gfx/device/compiler_memory.h"
#include "platform/win/gl_window.h"
#include "platform/win/timer.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

namespace {

// Makes stage 0 pass the texel through unchanged, alpha included, so that tests can compare pixels
// with exact texel values. The vertex colour plays no part.
void selectTexture(IDirect3DDevice9* device)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}

// Takes the colour from the vertices alone. The alpha operation and its argument stay as the
// device had them.
void selectDiffuse(IDirect3DDevice9* device)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
}

// Makes `texture` level 0 the render target, runs `draw`, and puts the
// previous target back.
template <class Draw> void drawInto(IDirect3DDevice9* device, IDirect3DTexture9* texture, Draw draw)
{
    // Both getters hand out a reference, given back at the end once the old target is in place.
    // ASSERT_* leaves only this function, not the calling test, and needs the void return type.
    IDirect3DSurface9* saved = nullptr;
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(D3D_OK, device->GetRenderTarget(0, &saved));
    ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(0, &surface));
    ASSERT_EQ(D3D_OK, device->SetRenderTarget(0, surface));
    draw();
    ASSERT_EQ(D3D_OK, device->SetRenderTarget(0, saved));
    surface->Release();
    saved->Release();
}

TEST(GfxDeviceCreation, WithoutAWindowTheDeviceIsNotAvailable)
{
    // Any interface must be asked for with the expected SDK version: 31 gives null,
    // D3D_SDK_VERSION gives an object.
    EXPECT_EQ(nullptr, Direct3DCreate9(31));
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    // Starts as a non-null pointer that is never followed, so the null check below proves that a
    // failed CreateDevice writes null to its output.
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(&parameters);
    HRESULT result = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MULTITHREADED,
                                       &parameters, &device);
    EXPECT_EQ(D3DERR_NOTAVAILABLE, result);
    EXPECT_EQ(nullptr, device);
    EXPECT_EQ(std::u16string(u"D3DERR_NOTAVAILABLE"), DXGetErrorString(result));

    // A handle that exists but holds no SDL window, as opposed to the null handle above.
    HWND__ empty{};
    EXPECT_EQ(D3DERR_NOTAVAILABLE, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &empty,
                                                     D3DCREATE_MULTITHREADED, &parameters, &device));

    // A window made without OpenGL cannot carry the device either.
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO));
    SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, plain);
    HWND__ plainHandle{plain};
    EXPECT_EQ(D3DERR_NOTAVAILABLE, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &plainHandle,
                                                     D3DCREATE_MULTITHREADED, &parameters, &device));
    SDL_DestroyWindow(plain);
    // Balances SDL_InitSubSystem above; SDL counts the starts of each subsystem.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // A count of zero shows that the refused creations left no reference to the interface behind.
    EXPECT_EQ(0u, d3d->Release());
}

using GfxDevice = DeviceTest;

TEST_F(GfxDevice, ReportsHardwareTransformAndShaderModelTwo)
{
    D3DCAPS9 caps{};
    ASSERT_EQ(D3D_OK, device_->GetDeviceCaps(&caps));
    EXPECT_NE(0u, caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    // The high word marks the kind of shader, 0xFFFE for vertex and 0xFFFF for pixel; the low word
    // 0x0200 is version 2.0.
    EXPECT_EQ(0xFFFE0200u, caps.VertexShaderVersion);
    EXPECT_EQ(0xFFFF0200u, caps.PixelShaderVersion);
}

TEST_F(GfxDevice, TheEnvironmentCanHideTheShaders)
{
    // The fixture has already made a device, so it is torn down and made again with the variable
    // set. The variable is removed straight after, to keep it from reaching later tests in the
    // same process; the capabilities read after that must still report no shaders.
    setenv("LUMNIKA_GFX_NO_SHADERS", "1", 1);
    TearDown();
    SetUp();
    unsetenv("LUMNIKA_GFX_NO_SHADERS");
    D3DCAPS9 caps{};
    ASSERT_EQ(D3D_OK, device_->GetDeviceCaps(&caps));
    EXPECT_EQ(0u, caps.VertexShaderVersion);
    EXPECT_EQ(0u, caps.PixelShaderVersion);
    // Hiding the shaders must not take hardware transform away: fixed-function drawing is still
    // reported.
    EXPECT_NE(0u, caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
}

// Present turns the picture the right way up in the window: read back from
// the X window itself.
TEST_F(GfxDevice, PresentShowsTheBackBufferInTheWindow)
{
    // XGetImage can read only from a window that is viewable, so the hidden test window is shown
    // and given 20 x 10 ms of event pumping to get mapped.
    SDL_ShowWindow(window_);
    for (int i = 0; i < 20; ++i) { // until the window is mapped
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    selectDiffuse(device_);
    ASSERT_EQ(D3D_OK, device_->BeginScene());
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // The red quad sits only in the top left corner, which makes the picture lopsided from top to
    // bottom. Shown upside down, (50, 25) would be blue instead of red.
    drawQuad(0, 0, 100, 50, 0xFFFF0000);
    ASSERT_EQ(D3D_OK, device_->EndScene());
    ASSERT_EQ(D3D_OK, device_->Present(nullptr, nullptr, nullptr, nullptr));

    SDL_SysWMinfo info;
    // SDL wants the caller's version in the structure before SDL_GetWindowWMInfo will fill it in.
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info));
    // The read below uses Xlib directly, so the test holds only where SDL runs on X11.
    ASSERT_EQ(SDL_SYSWM_X11, info.subsystem);
    Display* display = info.info.x11.display;
    // Has the X server work through the requests sent on this connection before the window's
    // pixels are read.
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, kSize, kSize, AllPlanes, ZPixmap);
    ASSERT_NE(nullptr, image);
    // Keeps the 24 colour bits; what a 32-bit pixel holds above them is not part of the
    // comparison.
    const unsigned long top = XGetPixel(image, 50, 25) & 0xFFFFFF;
    const unsigned long lower = XGetPixel(image, 50, 300) & 0xFFFFFF;
    XDestroyImage(image);
    EXPECT_EQ(0xFF0000u, top);
    EXPECT_EQ(0x0000FFu, lower);
}

TEST_F(GfxDevice, RenderTargetKeepsItsContentFromFrameToFrame)
{
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(D3D_OK, device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                             D3DPOOL_DEFAULT, &target, nullptr));
    // drawQuad's rectangles are to show whichever way they wind.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    // Frame 1: red target with a green left half. Drawn outside a scene, as
    // the strip paints before the frame's scene.
    selectDiffuse(device_);
    drawInto(device_, target, [&] {
        EXPECT_EQ(D3D_OK, device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0));
        drawQuad(0, 0, 32, 64, 0xFF00FF00);
    });
    // Ends the first frame while the target still holds red and green. The second frame draws over
    // part of it without a clear, so whatever else it shows must have survived this call.
    ASSERT_EQ(D3D_OK, device_->Present(nullptr, nullptr, nullptr, nullptr));

    // Frame 2: a white band over the top eight rows, without clearing.
    drawInto(device_, target, [&] { drawQuad(0, 0, 64, 8, 0xFFFFFFFF); });
    ASSERT_EQ(D3D_OK, device_->BeginScene());
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device_->SetTexture(0, target);
    selectTexture(device_);
    // The quad is 64 pixels wide like the target, so pixel (100 + x, 100 + y) shows texel (x, y).
    drawQuad(100, 100, 164, 164, 0xFFFFFFFF);
    // Unbound so that the device no longer holds the target when its count is checked at the end.
    device_->SetTexture(0, nullptr);
    ASSERT_EQ(D3D_OK, device_->EndScene());
    const Image frame = readTarget();
    ASSERT_EQ(D3D_OK, device_->Present(nullptr, nullptr, nullptr, nullptr));

    // Column 16 is in the green half, column 48 in the red one, and row 3 in the white band. Row 8
    // is the first row below the band: it may be green or red there, but no longer white.
    EXPECT_TRUE(colorMatch(frame.at(116, 130), 0xFF00FF00, 0)) << std::hex << frame.at(116, 130);
    EXPECT_TRUE(colorMatch(frame.at(148, 130), 0xFFFF0000, 0)) << std::hex << frame.at(148, 130);
    EXPECT_TRUE(colorMatch(frame.at(130, 103), 0xFFFFFFFF, 0)) << std::hex << frame.at(130, 103);
    EXPECT_TRUE(colorMatch(frame.at(130, 108), 0xFF00FF00, 0) ||
                colorMatch(frame.at(130, 108), 0xFFFF0000, 0));
    EXPECT_TRUE(colorMatch(frame.at(50, 50), 0xFF0000FF, 0)) << std::hex << frame.at(50, 50);
    if (!colorMatch(frame.at(116, 130), 0xFF00FF00, 0))
        savePpm(testOutputDir() + "/RenderTargetKeepsItsContent-actual.ppm", frame);

    // The target itself reads back the same way up.
    IDirect3DSurface9* surface = nullptr;
    // GetRenderTargetData copies into a system-memory surface of the same size and format, which
    // can then be locked.
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(D3D_OK, target->GetSurfaceLevel(0, &surface));
    ASSERT_EQ(D3D_OK, device_->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                           nullptr));
    ASSERT_EQ(D3D_OK, device_->GetRenderTargetData(surface, copy));
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(D3D_OK, copy->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    const auto* pixels = static_cast<const std::uint32_t*>(locked.pBits);
    // Row 3, column 40 is in the white band. In a copy turned upside down it would hold what
    // belongs to row 60, which is red. The index takes rows to be 64 pixels apart.
    EXPECT_EQ(0xFFFFFFFFu, pixels[3 * 64 + 40]);
    EXPECT_EQ(0xFF00FF00u, pixels[30 * 64 + 10]);
    EXPECT_EQ(0xFFFF0000u, pixels[30 * 64 + 50]);
    copy->UnlockRect();
    copy->Release();
    surface->Release();
    EXPECT_EQ(0u, target->Release());
}

// Right and bottom edges are outside the rectangle, as in every RECT.
TEST_F(GfxDevice, TheScissorRectangleClipsDrawsAndClearsUntilTheTargetChanges)
{
    // The left edge, 200, lies past the right edge, 100, so the rectangle is refused.
    const RECT backwards{200, 50, 100, 80};
    EXPECT_EQ(D3DERR_INVALIDCALL, device_->SetScissorRect(&backwards));
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    selectDiffuse(device_);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Covers columns 100 to 199 and rows 50 to 79.
    const RECT box{100, 50, 200, 80};
    ASSERT_EQ(D3D_OK, device_->SetScissorRect(&box));
    device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    // The scissor applies to clears too: only the box turns red, and the rest keeps the black of
    // the clear before.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    // Reaches far beyond the box on three sides, but only columns 150 to 199 of it may show.
    drawQuad(150, 0, kSize, kSize, 0xFF00FF00);
    const Image clipped = readTarget();
    struct Probe {
        int x, y;
        D3DCOLOR expected;
    };
    // (199, 79) is the last pixel inside the box. (200, 60) and (170, 80) are the first ones past
    // its right and bottom edges, (99, 60) and (120, 49) the last ones before its left and top
    // edges.
    for (const Probe p : {Probe{120, 60, 0xFFFF0000}, Probe{170, 60, 0xFF00FF00}, Probe{199, 79, 0xFF00FF00},
                          Probe{99, 60, 0xFF000000}, Probe{120, 49, 0xFF000000}, Probe{200, 60, 0xFF000000},
                          Probe{170, 80, 0xFF000000}, Probe{300, 300, 0xFF000000}})
        EXPECT_EQ(p.expected, clipped.at(p.x, p.y)) << p.x << ", " << p.y;

    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(D3D_OK, device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer));
    // Setting a target puts the scissor rectangle back to the whole of that target.
    ASSERT_EQ(D3D_OK, device_->SetRenderTarget(0, backBuffer));
    backBuffer->Release();
    RECT reset{};
    ASSERT_EQ(D3D_OK, device_->GetScissorRect(&reset));
    EXPECT_EQ(0, reset.left);
    EXPECT_EQ(0, reset.top);
    EXPECT_EQ(kSize, reset.right);
    EXPECT_EQ(kSize, reset.bottom);
    // Drawn with the scissor test still enabled and far below the old box, so the quad appears
    // only if the reset rectangle also reached the drawing, not just GetScissorRect.
    drawQuad(0, 500, 10, kSize, 0xFF0000FF);
    device_->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    EXPECT_EQ(0xFF0000FFu, readTarget().at(5, 505));
}

// A rectangle of a system-memory surface lands at the given point of a
// target that was never drawn into, and stays there when the target is
// then drawn into and read back; rectangles that do not fit are refused.
TEST_F(GfxDevice, UpdateSurfaceCopiesARectangleIntoATarget)
{
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* source = nullptr;
    ASSERT_EQ(D3D_OK, device_->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                             D3DPOOL_DEFAULT, &target, nullptr));
    ASSERT_EQ(D3D_OK, target->GetSurfaceLevel(0, &level));
    ASSERT_EQ(D3D_OK, device_->CreateOffscreenPlainSurface(16, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &source,
                                                           nullptr));
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(D3D_OK, source->LockRect(&locked, nullptr, 0));
    // Each texel carries its own position, so a misplaced copy can be recognised: texel (2, 1) is
    // 0x80000201.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            static_cast<std::uint32_t*>(locked.pBits)[y * 16 + x] = 0x80000000u | (x << 8) | y;
    source->UnlockRect();

    // Three columns by two rows. Texel (2, 1) lands at (10, 5) and the last one, (4, 2), at (12,
    // 6).
    const RECT rect{2, 1, 5, 3};
    const POINT at{10, 5};
    ASSERT_EQ(D3D_OK, device_->UpdateSurface(source, &rect, level, &at));
    // 14 + 3 = 17 runs past the target's 16 columns.
    const POINT tooFar{14, 5};
    EXPECT_EQ(D3DERR_INVALIDCALL, device_->UpdateSurface(source, &rect, level, &tooFar));
    // The right edge, 17, is past the source's 16 columns, so this one fails on the source side.
    const RECT outside{10, 0, 17, 2};
    EXPECT_EQ(D3DERR_INVALIDCALL, device_->UpdateSurface(source, &outside, level, nullptr));
    // The direction is fixed: from system memory to the target, not back.
    EXPECT_EQ(D3DERR_INVALIDCALL, device_->UpdateSurface(level, nullptr, source, nullptr));

    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    selectDiffuse(device_);
    // Touches only columns 0 to 3, clear of the copied rectangle, so the copy has to survive a
    // draw into the same target.
    drawInto(device_, target, [&] { drawQuad(0, 0, 4, 8, 0xFF0000FF); });
    const Image copied = readSurface(level);
    EXPECT_EQ(0x80000201u, copied.at(10, 5));
    EXPECT_EQ(0x80000402u, copied.at(12, 6));
    // The pixels just right of and just above the copy were never written and must read as zero,
    // alpha included.
    EXPECT_EQ(0x00000000u, copied.at(13, 6));
    EXPECT_EQ(0x00000000u, copied.at(10, 4));
    EXPECT_EQ(0xFF0000FFu, copied.at(1, 1));
    source->Release();
    level->Release();
    EXPECT_EQ(0u, target->Release());
}

TEST_F(GfxDevice, ATargetSampledBeforeItWasDrawnReadsTransparentBlack)
{
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(D3D_OK, device_->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                             D3DPOOL_DEFAULT, &target, nullptr));
    // Green lies under the quad, so a zero pixel proves that the quad was drawn and sampled zeros;
    // a skipped draw would leave green.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetTexture(0, target);
    selectTexture(device_);
    drawQuad(0, 0, 64, 64, 0xFFFFFFFF);
    device_->SetTexture(0, nullptr);
    const Image frame = readTarget();
    EXPECT_EQ(0x00000000u, frame.at(32, 32)); // drawn into the back buffer, not into the sampled target
    EXPECT_EQ(0xFF00FF00u, frame.at(100, 100));
    EXPECT_EQ(0u, target->Release());
}

TEST_F(GfxDevice, FramesOnAnotherThreadResourcesMadeAndReleasedHere)
{
    IDirect3DTexture9* texture = makeTexture(8, 8, [](UINT, UINT) { return 0xFF20C040u; });
    const ScreenVertex quad[4] = {{10, 10, 0, 1, 0xFFFFFFFF, 0, 0},
                                  {90, 10, 0, 1, 0xFFFFFFFF, 1, 0},
                                  {10, 90, 0, 1, 0xFFFFFFFF, 0, 1},
                                  {90, 90, 0, 1, 0xFFFFFFFF, 1, 1}};
    IDirect3DVertexBuffer9* buffer = makeVertexBuffer(quad, sizeof quad, ScreenVertexFVF);
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(D3D_OK, device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                             D3DPOOL_DEFAULT, &target, nullptr));
    // A clear of a target on this thread before the frames start.
    drawInto(device_, target, [&] { device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0); });

    // The resources were made on the test's thread. Every frame sets its own state and bindings on
    // this one, and the device's context has to follow the calls from thread to thread.
    std::thread renderThread([&] {
        for (int frame = 0; frame < 5; ++frame) {
            EXPECT_EQ(D3D_OK, device_->BeginScene());
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            device_->SetTexture(0, texture);
            device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
            device_->SetFVF(ScreenVertexFVF);
            EXPECT_EQ(D3D_OK, device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
            EXPECT_EQ(D3D_OK, device_->EndScene());
            EXPECT_EQ(D3D_OK, device_->Present(nullptr, nullptr, nullptr, nullptr));
        }
    });
    // The frames must be over before this thread reads the target back and unbinds what they drew
    // with.
    renderThread.join();

    // Read after the last Present, so the back buffer must still hold the final frame.
    const Image frame = readTarget();
    EXPECT_TRUE(colorMatch(frame.at(50, 50), 0xFF20C040, 0)) << std::hex << frame.at(50, 50);
    EXPECT_TRUE(colorMatch(frame.at(150, 50), 0xFF000000, 0)) << std::hex << frame.at(150, 50);
    device_->SetTexture(0, nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
    // Zero counts show that nothing taken during the other thread's frames still holds the
    // resources.
    EXPECT_EQ(0u, texture->Release());
    EXPECT_EQ(0u, buffer->Release());
    EXPECT_EQ(0u, target->Release());
}

TEST_F(GfxDevice, ACallFromAnotherThreadWaitsForTheSceneToEnd)
{
    std::atomic<bool> sceneBegun{false}, sceneEnded{false};
    std::thread renderThread([&] {
        EXPECT_EQ(D3D_OK, device_->BeginScene());
        sceneBegun = true;
        // Leaves the scene open long enough for the other thread's Clear to arrive and have to
        // wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Set before EndScene, not after. The waiting thread may go on the moment the scene ends,
        // and a flag set later could still be false when it is checked. A Clear let through too
        // early finds it false.
        sceneEnded = true;
        EXPECT_EQ(D3D_OK, device_->EndScene());
    });
    // Without this wait the Clear could run before the scene begins and prove nothing.
    while (!sceneBegun)
        std::this_thread::yield();
    // The context is the render thread's until EndScene: this call waits.
    EXPECT_EQ(D3D_OK, device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0));
    EXPECT_TRUE(sceneEnded);
    renderThread.join();
    // The colour shows that the delayed Clear was carried out and not just let through.
    EXPECT_EQ(0xFF123456u, readTarget().at(10, 10));
}

// Once drawn, a texture's pixels live in GL only: a lock reads the level back
// (the bytes as written, alpha too where the format ignores it), and what it
// writes shows at the next draw.
TEST_F(GfxDevice, ATextureLockedAfterItWasDrawnGivesItsPixelsBackAndShowsWhatIsWritten)
{
    // Texel (x, y) of level 0 or 1, and the texels of a level that differ.
    const auto texel = [](UINT level, UINT x, UINT y) {
        // Every texel of a level is different and stays within its byte: 31 * 8 = 248. Texel (2,
        // 3) of level 0 is 0x40101811. Level 1 puts y where level 0 has x, so mixed-up levels or
        // axes show as wrong texels.
        return level == 0 ? 0x40000011u | (x * 8) << 16 | (y * 8) << 8
                          : 0x80000022u | (y * 16) << 16 | x << 8;
    };
    // Locks a level for reading and counts the texels that differ from the pattern. Pitch is in
    // bytes, hence the division by 4, and each level is half the size of the one before.
    const auto wrongTexels = [&](IDirect3DTexture9* texture, UINT level) {
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(D3D_OK, texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY));
        int wrong = 0;
        for (UINT y = 0; y < 32u >> level; ++y)
            for (UINT x = 0; x < 32u >> level; ++x)
                wrong += static_cast<const std::uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x] !=
                         texel(level, x, y);
        texture->UnlockRect(level);
        return wrong;
    };
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    selectTexture(device_);
    // Runs once with a format that uses alpha and once with one that ignores it; the lock must
    // return the same bytes for both.
    for (const D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}) {
        SCOPED_TRACE(format == D3DFMT_A8R8G8B8 ? "A8R8G8B8" : "X8R8G8B8");
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3D_OK, device_->CreateTexture(32, 32, 2, 0, format, D3DPOOL_MANAGED, &texture, nullptr));
        for (UINT level = 0; level < 2; ++level) {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(D3D_OK, texture->LockRect(level, &locked, nullptr, 0));
            for (UINT y = 0; y < 32u >> level; ++y)
                for (UINT x = 0; x < 32u >> level; ++x)
                    static_cast<std::uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x] = texel(level, x, y);
            ASSERT_EQ(D3D_OK, texture->UnlockRect(level));
        }
        device_->SetTexture(0, texture);
        // One pixel per texel, and the draw after which the locks below have to get the pixels
        // back.
        drawQuad(0, 0, 32, 32, 0xFFFFFFFF);
        EXPECT_EQ(0, wrongTexels(texture, 0));
        // Level 1 must come back too, although a quad drawn at full size has no need of it.
        EXPECT_EQ(0, wrongTexels(texture, 1));

        // pBits points at texel (8, 8), not at the start of the level. Rows are still a whole
        // Pitch apart, and only 8 * 4 bytes of each belong to the locked square.
        const RECT square{8, 8, 16, 16};
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, &square, 0));
        for (int y = 0; y < 8; ++y)
            std::memset(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, 0xFF, 8 * 4);
        ASSERT_EQ(D3D_OK, texture->UnlockRect(0));
        // Draws again so that the written square is picked up. The texels around it must come
        // through the partial lock unchanged.
        drawQuad(0, 0, 32, 32, 0xFFFFFFFF);
        device_->SetTexture(0, nullptr);

        const Image frame = readTarget();
        // Sampling the format without alpha gives an opaque pixel: texel (2, 3) is drawn as
        // 0xFF101811, while with alpha it stays 0x40101811.
        const D3DCOLOR opaque = format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
        EXPECT_EQ(0xFFFFFFFFu, frame.at(10, 12));
        EXPECT_EQ(texel(0, 2, 3) | opaque, frame.at(2, 3));
        EXPECT_EQ(texel(0, 20, 30) | opaque, frame.at(20, 30));
        EXPECT_EQ(0u, texture->Release());
    }
}

// The compiler's memory goes after every program made; programs made after
// that compile and draw as before.
TEST_F(GfxDevice, ProgramsMadeAfterTheCompilerWasGivenBackDrawAsBefore)
{
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    selectDiffuse(device_);
    drawQuad(0, 0, 32, 32, 0xFFFF0000);
    // The left 16 columns are green, the others blue. Drawn one to one from column 100, pixel 105
    // shows texel 5 and pixel 125 shows texel 25.
    IDirect3DTexture9* texture =
        makeTexture(32, 32, [](UINT x, UINT) { return x < 16 ? 0xFF00FF00u : 0xFF0000FFu; });
    device_->SetTexture(0, texture);
    selectTexture(device_); // a stage set up not drawn before: a new program
    drawQuad(100, 0, 132, 32, 0xFFFFFFFF);
    // Sleeps 50 ms longer than the idle time, so that the next draw finds the compiler idle for
    // long enough.
    std::this_thread::sleep_for(gfx::CompilerMemory::kIdleBeforeTrim + std::chrono::milliseconds(50));
    drawQuad(100, 0, 132, 32, 0xFFFFFFFF); // the heap is trimmed here
    device_->SetTexture(0, nullptr);
    // One read checks all the draws: the diffuse quad from before the pause and both halves of the
    // textured one.
    const Image frame = readTarget();
    EXPECT_EQ(0xFFFF0000u, frame.at(10, 10));
    EXPECT_EQ(0xFF00FF00u, frame.at(105, 10));
    EXPECT_EQ(0xFF0000FFu, frame.at(125, 10));
    EXPECT_EQ(0u, texture->Release());
}

// Stage set-ups that read the same make one program between them.
TEST_F(GfxDevice, StageSetUpsThatReadTheSameShareOneProgram)
{
    ASSERT_EQ(D3D_OK, device_->BeginScene()); // the context stays on this thread
    // A separate set of programs, used directly and not through the device. That is why the test
    // needs the context to stay current on this thread from get to destroy.
    gfx::FixedFunctionPrograms programs;
    gfx::CompilerMemory compiler;
    gfx::FixedFunctionKey current{};
    current.textureBound = 1;
    current.colorOp = current.alphaOp = D3DTOP_MODULATE;
    current.colorArg1 = current.alphaArg1 = D3DTA_TEXTURE;
    current.colorArg2 = current.alphaArg2 = D3DTA_CURRENT;
    gfx::FixedFunctionKey diffuse = current; // CURRENT is the vertex colour at stage 0
    diffuse.colorArg2 = diffuse.alphaArg2 = D3DTA_DIFFUSE;
    // Differs in the colour operation alone. Its alpha still modulates, but the colour no longer
    // reads the vertices, so it must not share the program.
    gfx::FixedFunctionKey selected = current;
    selected.colorOp = D3DTOP_SELECTARG1;

    // Checked to be non-zero, since two failed programs would both be 0 and would pass for a
    // shared one.
    const GLuint shared = programs.get(current, compiler).program;
    EXPECT_NE(0u, shared);
    EXPECT_EQ(shared, programs.get(diffuse, compiler).program);
    EXPECT_NE(shared, programs.get(selected, compiler).program);
    // Deleting GL programs needs the context, so this comes before EndScene.
    programs.destroy();
    EXPECT_EQ(D3D_OK, device_->EndScene());
}

// A render thread keeps the context from one call to the next, through its
// scene and Present, and gives it back when it sleeps: the UI thread's call
// then goes through while the render thread is still alive.
TEST_F(GfxDevice, TheRenderThreadGivesTheContextBackWhenItSleeps)
{
    // Two signals fix the order: the UI thread calls only after the render thread has slept, and
    // the render thread ends only after that call has returned or five seconds have passed.
    std::promise<void> slept;
    std::promise<void> uiCallDone;
    std::future<void> uiCallDoneFuture = uiCallDone.get_future();
    std::thread renderThread([&] {
        for (int frame = 0; frame < 3; ++frame) {
            // A call outside a scene comes first in each frame, so the context is also taken up by
            // a lone call and not just by BeginScene.
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0); // outside a scene
            EXPECT_EQ(D3D_OK, device_->BeginScene());
            device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
            EXPECT_EQ(D3D_OK, device_->EndScene());
            EXPECT_EQ(D3D_OK, device_->Present(nullptr, nullptr, nullptr, nullptr));
        }
        // This call is the point where the context is handed back; after it the render thread
        // makes no further device call.
        Sleep(1);
        slept.set_value();
        // Had the context not come back, the UI thread's call would wait for
        // this thread to end.
        EXPECT_EQ(std::future_status::ready, uiCallDoneFuture.wait_for(std::chrono::seconds(5)));
    });
    slept.get_future().wait();
    EXPECT_EQ(D3D_OK, device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0));
    // Set only once the Clear has returned: the render thread takes this signal as proof that the
    // call got through.
    uiCallDone.set_value();
    renderThread.join();
    // The UI thread's colour has replaced the blue of the last frame.
    EXPECT_EQ(0xFF123456u, readTarget().at(10, 10));
}

// A render thread that draws with two devices in turn keeps only one context
// at a time: the device it left stays usable by its other callers, and each
// draw lands in its own device.
TEST_F(GfxDevice, ARenderThreadMovesBetweenTwoDevices)
{
    requestWindowFramebuffer();
    SDL_Window* otherWindow =
        SDL_CreateWindow("gfx test 2", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, otherWindow);
    HWND__ otherHandle{};
    otherHandle.sdl = otherWindow;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    IDirect3DDevice9* other = nullptr;
    ASSERT_EQ(D3D_OK, d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &otherHandle,
                                         D3DCREATE_MULTITHREADED | D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                         &parameters, &other));
    // bothDrawn starts the check on the test's thread; checked keeps the render thread alive until
    // the check is over, so that the end of the thread cannot be what frees the first context.
    std::promise<void> bothDrawn;
    std::promise<void> checked;
    std::future<void> checkedFuture = checked.get_future();
    std::thread renderThread([&] {
        // Different colours tell the devices apart: had the second clear landed in the first
        // device, the read below would give 0xFF222222.
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF111111, 1.0f, 0);
        other->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF222222, 1.0f, 0);
        bothDrawn.set_value();
        // Still awake and keeping the second device's context.
        EXPECT_EQ(std::future_status::ready, checkedFuture.wait_for(std::chrono::seconds(5)));
    });
    bothDrawn.get_future().wait();
    // Were the first device's context still counted as the render thread's,
    // this read would wait for ever (the suite's time limit ends it).
    EXPECT_EQ(0xFF111111u, readTarget().at(10, 10));
    // Comes after the read, which therefore runs while the render thread still exists.
    checked.set_value();
    renderThread.join();
    // The device goes before the window that its context draws to.
    EXPECT_EQ(0u, other->Release());
    SDL_DestroyWindow(otherWindow);
}

TEST_F(GfxDevice, DrawsOutsideTheBuffersAreRefused)
{
    // Two vertices of 16 bytes each, so the buffer ends at byte 32.
    const ColorVertex vertices[2] = {{0, 0, 0, 0xFFFFFFFF}, {1, 1, 0, 0xFFFFFFFF}};
    IDirect3DVertexBuffer9* buffer = makeVertexBuffer(vertices, sizeof vertices, kColorVertexFvf);
    IDirect3DIndexBuffer9* indices = nullptr;
    // Four bytes hold exactly two 16-bit indices, enough for one line.
    ASSERT_EQ(D3D_OK, device_->CreateIndexBuffer(4, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr));
    void* locked = nullptr;
    ASSERT_EQ(D3D_OK, indices->Lock(0, 0, &locked, 0));
    const std::uint16_t badIndices[2] = {0, 7}; // vertex 7 does not exist
    std::memcpy(locked, badIndices, sizeof badIndices);
    indices->Unlock();
    device_->SetStreamSource(0, buffer, 0, sizeof(ColorVertex));
    device_->SetIndices(indices);
    device_->SetFVF(kColorVertexFvf);
    // The call itself claims only vertices 0 and 1, which exist. It is refused for what the index
    // buffer contains.
    EXPECT_EQ(D3DERR_INVALIDCALL, device_->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, 2, 0, 1));
    // One line starting at index 1 needs indices 1 and 2, but the buffer ends after index 1.
    EXPECT_EQ(D3DERR_INVALIDCALL, device_->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, 2, 1, 1));
    // Two lines need four vertices and there are two. The single line below fits exactly and must
    // still draw after the refusals.
    EXPECT_EQ(D3DERR_INVALIDCALL, device_->DrawPrimitive(D3DPT_LINELIST, 0, 2));
    EXPECT_EQ(D3D_OK, device_->DrawPrimitive(D3DPT_LINELIST, 0, 1));
    void* tooFar = nullptr;
    // 16 + 32 = 48 is past the buffer's 32 bytes, although the offset and the size would each fit
    // alone.
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Lock(16, 32, &tooFar, 0));
    // Unbound first, so that the counts below can reach zero.
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetIndices(nullptr);
    EXPECT_EQ(0u, indices->Release());
    EXPECT_EQ(0u, buffer->Release());
}

} // namespace
