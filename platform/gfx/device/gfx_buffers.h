#pragma once
// Vertex and index buffers. The bytes live in memory; Unlock marks them
// changed and the next draw that uses the buffer uploads them whole (the
// player rewrites its buffers whole), so locking needs no GL context.

#include "platform/gfx/d3d9.h"
#include "platform/gfx/device/device_core.h"
#include "platform/gfx/device/ref_counted.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gfx {

// The part both kinds share.
class BufferStorage {
public:
    BufferStorage(std::shared_ptr<DeviceCore> core, UINT length);
    ~BufferStorage();

    HRESULT lock(UINT offset, UINT size, void** data);
    HRESULT unlock();
    UINT size() const { return static_cast<UINT>(bytes_.size()); }
    const std::uint8_t* bytes() const { return bytes_.data(); }
    // The GL buffer with the current bytes; device lock and context held.
    GLuint glBuffer(GLenum target);
    const std::shared_ptr<DeviceCore>& core() const { return core_; }

private:
    std::shared_ptr<DeviceCore> core_;
    std::vector<std::uint8_t> bytes_;
    GLuint name_ = 0;
    bool changed_ = true;
    bool locked_ = false;
};

class VertexBuffer final : public RefCounted<IDirect3DVertexBuffer9> {
public:
    VertexBuffer(std::shared_ptr<DeviceCore> core, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

    BufferStorage& storage() { return storage_; }

private:
    BufferStorage storage_;
    DWORD usage_;
    DWORD fvf_;
    D3DPOOL pool_;
};

class IndexBuffer final : public RefCounted<IDirect3DIndexBuffer9> {
public:
    IndexBuffer(std::shared_ptr<DeviceCore> core, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;

    BufferStorage& storage() { return storage_; }
    D3DFORMAT format() const { return format_; }
    UINT indexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
    // Index i (no bounds check), for validating draws against the vertices.
    UINT index(UINT i) const;

private:
    BufferStorage storage_;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
};

// The device of a resource, with a new reference, or D3DERR_INVALIDCALL.
HRESULT deviceOfResource(DeviceCore& core, IDirect3DDevice9** ppDevice);

} // namespace gfx
