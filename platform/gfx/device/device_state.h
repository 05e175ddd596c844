#pragma once
// Everything a caller can change on the device with Set* calls, except the
// render target: render, stage and sampler states, the bound texture, the
// stream, the indices, the FVF, the transforms and the viewport. Code inside
// the layer that draws on the caller's behalf (text, effect passes) captures
// it first and restores it after, so the caller finds its device as it left it.

#include "platform/gfx/d3d9.h"
#include "platform/gfx/device/gfx_buffers.h"
#include "platform/gfx/device/gfx_textures.h"
#include "platform/gfx/device/ref_counted.h"
#include "platform/gfx/device/render_states.h"

namespace gfx {

struct DeviceState {
    RenderStates states;
    D3DMATRIX world{}, view{}, projection{};
    D3DVIEWPORT9 viewport{};
    DWORD fvf = 0;
    Ref<Texture> texture; // stage 0, the only stage the device binds
    Ref<VertexBuffer> stream;
    UINT streamOffset = 0, streamStride = 0;
    Ref<IndexBuffer> indices;
};

// The state of a device this layer made (the interface is always a GlDevice).
DeviceState captureDeviceState(IDirect3DDevice9* device);
void restoreDeviceState(IDirect3DDevice9* device, const DeviceState& state);

} // namespace gfx
