// The device's side of the state snapshot.

#include "platform/gfx/device/device_state.h"

#include "platform/gfx/device/gl_device.h"

namespace gfx {

// Copies the device's settings out under the device lock and later puts them back the same way, so
// a drawing helper can bracket its work with the two free functions. The snapshot holds references
// to the bound texture and buffers.
DeviceState GlDevice::captureState()
{
    Lock lock(core_->mutex);
    DeviceState state;
    state.states = states_;
    state.world = world_;
    state.view = view_;
    state.projection = projection_;
    state.viewport = viewport_;
    state.fvf = fvf_;
    state.texture = texture_;
    state.stream = stream_;
    state.streamOffset = streamOffset_;
    state.streamStride = streamStride_;
    state.indices = indices_;
    return state;
}

void GlDevice::restoreState(const DeviceState& state)
{
    DeviceState replaced; // the references it takes over are released after the lock
    Lock lock(core_->mutex);
    std::swap(replaced.texture, texture_);
    std::swap(replaced.stream, stream_);
    std::swap(replaced.indices, indices_);
    states_ = state.states;
    // Copying changes nothing in GL, which still has the helper's settings, so everything is
    // marked for sending again.
    states_.markDirty(kDirtyAll);
    world_ = state.world;
    view_ = state.view;
    projection_ = state.projection;
    viewport_ = state.viewport;
    fvf_ = state.fvf;
    texture_ = state.texture;
    stream_ = state.stream;
    streamOffset_ = state.streamOffset;
    streamStride_ = state.streamStride;
    indices_ = state.indices;
}

DeviceState captureDeviceState(IDirect3DDevice9* device)
{
    // The lock is taken inside and is not recursive, so the caller must not hold it.
    return static_cast<GlDevice*>(device)->captureState();
}

void restoreDeviceState(IDirect3DDevice9* device, const DeviceState& state)
{
    static_cast<GlDevice*>(device)->restoreState(state);
}

} // namespace gfx
