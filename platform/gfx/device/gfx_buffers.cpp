// Vertex and index buffers kept in memory and uploaded at draw time.

#include "platform/gfx/device/gfx_buffers.h"

#include <cstring>

namespace gfx {

// Keeps buffer contents in ordinary memory between a caller that locks, writes and unlocks, and a
// draw that asks for the GL buffer. Unlocking sets a flag, and the next request for the GL name
// uploads and clears it. The vertex and index classes add their descriptions and pass locking on
// to the shared storage.
HRESULT deviceOfResource(DeviceCore& core, IDirect3DDevice9** ppDevice)
{
    if (ppDevice == nullptr)
        return D3DERR_INVALIDCALL;
    *ppDevice = core.device();
    if (*ppDevice == nullptr)
        return D3DERR_INVALIDCALL;
    (*ppDevice)->AddRef();
    return D3D_OK;
}

BufferStorage::BufferStorage(std::shared_ptr<DeviceCore> core, UINT length)
    : core_(std::move(core)), bytes_(length, 0)
{}

// The last release may come without a current context, so the name is queued for deletion.
BufferStorage::~BufferStorage() { core_->retireBuffer(name_); }

HRESULT BufferStorage::lock(UINT offset, UINT size, void** data)
{
    if (data == nullptr)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    std::lock_guard<std::mutex> guard(core_->mutex);
    const UINT total = static_cast<UINT>(bytes_.size());
    // Testing the offset first keeps total - offset from wrapping. With 100 bytes, offset 80 and
    // size 30, 30 exceeds the 20 left and the lock is refused. Size 0 skips the length test, and a
    // second lock waits for the unlock.
    if (locked_ || offset > total || (size != 0 && size > total - offset))
        return D3DERR_INVALIDCALL;
    // The pointer outlives the mutex guard, which works because bytes_ is not resized after
    // construction.
    locked_ = true;
    *data = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::unlock()
{
    std::lock_guard<std::mutex> guard(core_->mutex);
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    // Set whether or not the caller wrote anything, as the lock flags are not kept.
    changed_ = true;
    return D3D_OK;
}

GLuint BufferStorage::glBuffer(GLenum target)
{
    if (name_ == 0)
        glGenBuffers(1, &name_);
    // Bound even when nothing changed, since callers rely on the target as well as the name.
    glBindBuffer(target, name_);
    if (changed_) {
        glBufferData(target, static_cast<GLsizeiptr>(bytes_.size()), bytes_.data(), GL_STATIC_DRAW);
        changed_ = false;
    }
    return name_;
}

VertexBuffer::VertexBuffer(std::shared_ptr<DeviceCore> core, UINT length, DWORD usage, DWORD fvf,
                           D3DPOOL pool)
    : storage_(std::move(core), length), usage_(usage), fvf_(fvf), pool_(pool)
{}

HRESULT VertexBuffer::GetDevice(IDirect3DDevice9** ppDevice)
{
    return deviceOfResource(*storage_.core(), ppDevice);
}

HRESULT VertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD)
{
    return storage_.lock(OffsetToLock, SizeToLock, ppbData);
}

HRESULT VertexBuffer::Unlock() { return storage_.unlock(); }

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc)
{
    if (pDesc == nullptr)
        return D3DERR_INVALIDCALL;
    *pDesc =
        D3DVERTEXBUFFER_DESC{D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage_, pool_, storage_.size(), fvf_};
    return D3D_OK;
}

IndexBuffer::IndexBuffer(std::shared_ptr<DeviceCore> core, UINT length, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool)
    : storage_(std::move(core), length), usage_(usage), format_(format), pool_(pool)
{}

HRESULT IndexBuffer::GetDevice(IDirect3DDevice9** ppDevice)
{
    return deviceOfResource(*storage_.core(), ppDevice);
}

HRESULT IndexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD)
{
    return storage_.lock(OffsetToLock, SizeToLock, ppbData);
}

HRESULT IndexBuffer::Unlock() { return storage_.unlock(); }

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* pDesc)
{
    if (pDesc == nullptr)
        return D3DERR_INVALIDCALL;
    *pDesc = D3DINDEXBUFFER_DESC{format_, D3DRTYPE_INDEXBUFFER, usage_, pool_, storage_.size()};
    return D3D_OK;
}

UINT IndexBuffer::index(UINT i) const
{
    // Widened before multiplying, so a large index cannot overflow 32 bits. Index 3 of a 16-bit
    // buffer starts at byte 6.
    const std::uint8_t* at = storage_.bytes() + static_cast<std::size_t>(i) * indexSize();
    if (indexSize() == 4) {
        std::uint32_t value;
        std::memcpy(&value, at, 4);
        return value;
    }
    // Copied bytewise, which needs no alignment of the storage.
    std::uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
}

} // namespace gfx
