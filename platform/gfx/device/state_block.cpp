// IDirect3DStateBlock9: the device's state snapshot (device_state.h) behind
// the classic interface.

#include "platform/gfx/device/device_state.h"
#include "platform/gfx/device/gl_device.h"

namespace gfx {
namespace {

// Copies the device's state when it is made, replaces that copy on Capture and writes it back on
// Apply; an Apply without a Capture therefore returns the device to its state at creation.
class StateBlock final : public RefCounted<IDirect3DStateBlock9> {
public:
    explicit StateBlock(GlDevice* device) : device_(device), state_(device->captureState()) {}

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override
    {
        if (ppDevice == nullptr)
            return D3DERR_INVALIDCALL;
        // The caller gets a reference of its own to release; device_ keeps the block's.
        device_->AddRef();
        *ppDevice = device_.get();
        return D3D_OK;
    }
    HRESULT Capture() override
    {
        state_ = device_->captureState();
        return D3D_OK;
    }
    HRESULT Apply() override
    {
        device_->restoreState(state_);
        return D3D_OK;
    }

private:
    Ref<GlDevice> device_; // the block keeps its device
    DeviceState state_;
};

} // namespace

HRESULT GlDevice::CreateStateBlock(D3DSTATEBLOCKTYPE Type, IDirect3DStateBlock9** ppSB)
{
    if (ppSB == nullptr)
        return D3DERR_INVALIDCALL;
    *ppSB = nullptr;
    // *ppSB is already null here, so a refused type leaves no stale pointer.
    if (Type != D3DSBT_ALL)
        return D3DERR_INVALIDCALL;
    *ppSB = new StateBlock(this);
    return D3D_OK;
}

} // namespace gfx
