#pragma once
// A real device on a hidden window, and helpers to draw and read pixels back.
// The device is also the player's gDevice for the length of a test, so the
// player's own drawing code can be run on it.

#include "effects/screen_vertex.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/d3dx9.h"
#include "platform/win/window_handle.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ColorVertex {
    float x, y, z;
    D3DCOLOR diffuse;
};
constexpr DWORD kColorVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // D3DCOLOR, row 0 at the top
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// True when every channel differs by at most maxDifference.
bool colorMatch(D3DCOLOR a, D3DCOLOR b, int maxDifference);
// Writes the colour channels as a binary PPM.
void savePpm(const std::string& path, const Image& image);
std::string testOutputDir();
// Counts the pixels that differ; on a difference both pictures are saved in
// testOutputDir() as <name>-expected.ppm and <name>-actual.ppm.
int differingPixels(const Image& expected, const Image& actual, const std::string& name);

// Everything the device reports through Get*. Pointers are compared, not
// held: the device keeps what it reports alive.
struct DeviceObservation {
    std::vector<DWORD> render, stages, samplers;
    D3DMATRIX world{}, view{}, projection{};
    D3DVIEWPORT9 viewport{};
    DWORD fvf = 0;
    IDirect3DBaseTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT streamOffset = 0, streamStride = 0;
    IDirect3DIndexBuffer9* indices = nullptr;
};
DeviceObservation observeDevice(IDirect3DDevice9* device);
void expectSameDevice(const DeviceObservation& before, const DeviceObservation& after);

class DeviceTest : public ::testing::Test {
public:
    static constexpr int kSize = 512;

    void SetUp() override;
    void TearDown() override;

    // Starts again on a new window and device that draw the 512 x 512 back
    // buffer at `scale` window pixels a pixel (1: as SetUp makes it).
    // Whatever the test made on the old device must be gone first.
    void useScale(int scale);
    int scale() const { return scale_; }

    // The current render target, read through a system-memory surface, at
    // the device's own pixels (scale() times the target's size).
    Image readTarget();
    // The back buffer, whatever the current target.
    Image readBackBuffer();
    // One scene with the player window's per-frame states around the drawing.
    void frame(const std::function<void()>& draw);
    // A vertex buffer holding the given vertices.
    IDirect3DVertexBuffer9* makeVertexBuffer(const void* data, UINT bytes, DWORD fvf);
    // A quad of four screen vertices as a triangle strip, drawn from a vertex buffer.
    void drawQuad(float left, float top, float right, float bottom, D3DCOLOR diffuse);
    // A texture whose texel (x, y) is colorOf(x, y).
    template <class ColorOf> IDirect3DTexture9* makeTexture(UINT width, UINT height, ColorOf colorOf);

protected:
    Image readSurface(IDirect3DSurface9* target);
    void openDevice(int scale);
    void closeDevice();

    SDL_Window* window_ = nullptr;
    HWND__ handle_{};
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    int scale_ = 1;
};

// Each factor x factor block of the picture as one pixel of its mean colour.
Image reduced(const Image& image, int factor);

template <class ColorOf> IDirect3DTexture9* DeviceTest::makeTexture(UINT width, UINT height, ColorOf colorOf)
{
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3D_OK, device_->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                             nullptr));
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
    for (UINT y = 0; y < height; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < width; ++x)
            row[x] = colorOf(x, y);
    }
    EXPECT_EQ(D3D_OK, texture->UnlockRect(0));
    return texture;
}
