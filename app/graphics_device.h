#pragma once
// The Direct3D objects of the main window: the factory and the device, and
// gDevice, the device's program-wide pointer, while the device exists.

#include "platform/gfx/d3d9.h"
#include "platform/gfx/gfx_ref.h"

class GraphicsDevice {
public:
    GraphicsDevice() = default;
    ~GraphicsDevice() { release(); }
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // A windowed device for the window, whose back buffer keeps the
    // player's 512 x 512 pixels at any pixel scale. E_FAIL after an error
    // line (and, when there is a window, a line on standard error).
    HRESULT create(HWND window, int pixelScale);
    // gDevice first, so that nothing reaches the device through it once the
    // device is released.
    void release();

private:
    gfx::Ref<IDirect3D9> direct3d;
    gfx::Ref<IDirect3DDevice9> device;
};
