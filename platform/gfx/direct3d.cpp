// The Direct3D object: the factory of devices.

#include "platform/gfx/d3d9.h"

#include <atomic>

namespace {

// Gives out a reference-counted object that starts with one reference, the caller's, and deletes
// itself when the last is released; its CreateDevice makes no device, nulls the result and returns
// D3DERR_NOTAVAILABLE.
class Direct3D final : public IDirect3D9 {
public:
    ULONG AddRef() override { return ++references_; }

    ULONG Release() override
    {
        // The count is kept in a local, as references_ is gone after the delete.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override
    {
        if (ppReturnedDeviceInterface != nullptr)
            *ppReturnedDeviceInterface = nullptr;
        return D3DERR_NOTAVAILABLE;
    }

private:
    std::atomic<ULONG> references_{1};
};

}  // namespace

IDirect3D9* Direct3DCreate9(UINT SDKVersion)
{
    if (SDKVersion != D3D_SDK_VERSION)
        return nullptr;
    return new Direct3D;
}
