// The Direct3D object: the factory of devices.

#include "platform/gfx/d3d9.h"
#include "platform/gfx/fonts/font_config_preload.h"
#include "platform/gfx/device/gl_device.h"
#include "platform/gfx/device/ref_counted.h"

namespace {

class Direct3D final : public gfx::RefCounted<IDirect3D9> {
public:
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE, HWND hFocusWindow, DWORD,
                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override
    {
        if (ppReturnedDeviceInterface == nullptr || pPresentationParameters == nullptr)
            return D3DERR_INVALIDCALL;
        *ppReturnedDeviceInterface = nullptr;
        if (Adapter != D3DADAPTER_DEFAULT)
            return D3DERR_INVALIDCALL;
        // Whatever the flags say, the device takes its lock in every call and
        // processes vertices in GL.
        HWND window = pPresentationParameters->hDeviceWindow != nullptr
                          ? pPresentationParameters->hDeviceWindow
                          : hFocusWindow;
        *ppReturnedDeviceInterface = gfx::GlDevice::create(window, pPresentationParameters);
        if (*ppReturnedDeviceInterface != nullptr)
            gfx::preloadFontConfig(); // text is made with the device's other resources
        return *ppReturnedDeviceInterface != nullptr ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
};

} // namespace

IDirect3D9* Direct3DCreate9(UINT SDKVersion)
{
    if (SDKVersion != D3D_SDK_VERSION)
        return nullptr;
    return new Direct3D;
}
