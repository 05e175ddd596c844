#include "app/graphics_device.h"

#include "base/debug_console.h"
#include "base/device_pointer.h"
#include "base/system_caps.h"
#include "platform/gfx/dxerr.h"

#include <cstdio>
#include <string>

namespace {

constexpr UINT BackBufferSize = 512;

} // namespace

HRESULT GraphicsDevice::create(HWND window, int pixelScale)
{
    direct3d = gfx::Ref<IDirect3D9>::adopt(Direct3DCreate9(D3D_SDK_VERSION));
    if (!direct3d)
        return E_FAIL;

    D3DPRESENT_PARAMETERS presentation{};
    presentation.Windowed = TRUE;
    presentation.SwapEffect = D3DSWAPEFFECT_DISCARD;
    presentation.BackBufferFormat = D3DFMT_UNKNOWN;
    presentation.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    // At a scale the back buffer keeps the player's 512 x 512 pixels and the
    // device draws them at the window's own pixels.
    if (pixelScale > 1) {
        presentation.BackBufferWidth = BackBufferSize;
        presentation.BackBufferHeight = BackBufferSize;
    }

    // The capabilities are probed once the device exists, so this reads the
    // flag's initial value: software vertex processing.
    const DWORD vertexProcessing = SystemCaps::instance().hardwareVertexProcessing
                                       ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                       : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    const HRESULT hr =
        direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                               D3DCREATE_MULTITHREADED | vertexProcessing, &presentation, device.put());
    gDevice = device.get();
    if (FAILED(hr)) {
        const std::string name = toAnsi(DXGetErrorString(hr));
        DebugConsole::instance().error("Kestrava: D3D(%s)", name.c_str());
        if (window != nullptr)
            std::fprintf(stderr, "lumnika: cannot open a window: the graphics device failed (%s)\n",
                         name.c_str());
        return E_FAIL;
    }
    return S_OK;
}

void GraphicsDevice::release()
{
    gDevice = nullptr;
    device.reset();
    direct3d.reset();
}
