// Textures, their levels as surfaces, and system-memory surfaces.

#include "platform/gfx/device/gfx_textures.h"

#include "platform/gfx/device/gfx_buffers.h"

#include <algorithm>
#include <atomic>

namespace gfx {

namespace {

constexpr UINT kBytesPerPixel = 4;

// Where a lock of `rect` (or the whole level) starts, or false when the
// rectangle does not lie inside the level.
bool lockedRectangle(std::vector<std::uint8_t>& pixels, UINT width, UINT height, const RECT* rect,
                     D3DLOCKED_RECT* locked)
{
    std::size_t offset = 0;
    if (rect != nullptr) {
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            static_cast<UINT>(rect->right) > width || static_cast<UINT>(rect->bottom) > height)
            return false;
        offset = (static_cast<std::size_t>(rect->top) * width + static_cast<std::size_t>(rect->left)) *
                 kBytesPerPixel;
    }
    locked->Pitch = static_cast<INT>(width * kBytesPerPixel);
    locked->pBits = pixels.data() + offset;
    return true;
}

std::uint64_t newContentVersion()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Pixels are B, G, R, A bytes.
bool allAlphaOpaque(const std::vector<std::uint8_t>& pixels)
{
    for (std::size_t i = 3; i < pixels.size(); i += kBytesPerPixel)
        if (pixels[i] != 0xFF)
            return false;
    return !pixels.empty();
}

} // namespace

UINT fullChainLevels(UINT width, UINT height)
{
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size /= 2)
        ++levels;
    return levels;
}

Texture::Texture(std::shared_ptr<DeviceCore> core, UINT width, UINT height, UINT levels, DWORD usage,
                 D3DFORMAT format, D3DPOOL pool, UINT pixelScale)
    : core_(std::move(core)), width_(width), height_(height),
      pixelScale_((usage & D3DUSAGE_RENDERTARGET) != 0 ? std::max(1u, pixelScale) : 1), usage_(usage),
      format_(format), pool_(pool), contentVersion_(newContentVersion())
{
    if (isRenderTarget() || levels == 0 || levels > fullChainLevels(width, height))
        levels = isRenderTarget() ? 1 : fullChainLevels(width, height);
    levels_.resize(levels);
    opaqueLevels_.assign(levels, false);
    if (!isRenderTarget())
        for (UINT level = 0; level < levels; ++level)
            levels_[level].assign(
                static_cast<std::size_t>(this->width(level)) * this->height(level) * kBytesPerPixel, 0);
}

Texture* Texture::windowFramebuffer(std::shared_ptr<DeviceCore> core, UINT width, UINT height,
                                    UINT pixelScale)
{
    auto* texture = new Texture(std::move(core), width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                D3DPOOL_DEFAULT, pixelScale);
    texture->onWindow_ = true;
    return texture;
}

Texture::~Texture()
{
    core_->retireFramebuffer(framebuffer_);
    core_->retireTexture(texture_);
}

UINT Texture::width(UINT level) const { return std::max(1u, width_ >> level); }

UINT Texture::height(UINT level) const { return std::max(1u, height_ >> level); }

HRESULT Texture::GetDevice(IDirect3DDevice9** ppDevice) { return deviceOfResource(*core_, ppDevice); }

HRESULT Texture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc)
{
    if (pDesc == nullptr || Level >= levelCount())
        return D3DERR_INVALIDCALL;
    *pDesc = D3DSURFACE_DESC{format_, D3DRTYPE_SURFACE, usage_,       pool_, D3DMULTISAMPLE_NONE,
                             0,       width(Level),     height(Level)};
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel)
{
    if (ppSurfaceLevel == nullptr)
        return D3DERR_INVALIDCALL;
    *ppSurfaceLevel = nullptr;
    if (Level >= levelCount())
        return D3DERR_INVALIDCALL;
    *ppSurfaceLevel = new Surface(this, Level);
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD)
{
    if (pLockedRect == nullptr || Level >= levelCount() || isRenderTarget())
        return D3DERR_INVALIDCALL;
    std::unique_lock<std::mutex> lock(core_->mutex);
    if (!holdPixels(Level, lock) ||
        !lockedRectangle(levels_[Level], width(Level), height(Level), pRect, pLockedRect))
        return D3DERR_INVALIDCALL;
    ++lockedLevels_;
    return D3D_OK;
}

bool Texture::holdPixels(UINT level, std::unique_lock<std::mutex>& lock)
{
    std::vector<std::uint8_t>& pixels = levels_[level];
    if (!pixels.empty())
        return true;
    if (texture_ == 0 || !core_->context.valid())
        return false;
    GlScope scope(core_->context, lock);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture_);
    pixels.resize(static_cast<std::size_t>(width(level)) * height(level) * kBytesPerPixel);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return true;
}

HRESULT Texture::UnlockRect(UINT Level)
{
    std::lock_guard<std::mutex> guard(core_->mutex);
    if (Level >= levelCount() || lockedLevels_ == 0)
        return D3DERR_INVALIDCALL;
    --lockedLevels_;
    changed_ = true;
    opaqueLevels_[Level] = allAlphaOpaque(levels_[Level]);
    contentVersion_ = newContentVersion();
    return D3D_OK;
}

bool Texture::opaque() const
{
    if (format_ == D3DFMT_X8R8G8B8)
        return true;
    return !isRenderTarget() &&
           std::all_of(opaqueLevels_.begin(), opaqueLevels_.end(), [](bool opaque) { return opaque; });
}

GLuint Texture::glTexture()
{
    if (onWindow_)
        return 0;
    if (texture_ == 0) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levelCount()) - 1);
        if (format_ == D3DFMT_X8R8G8B8)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (!changed_)
        return texture_;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Left unsized, the internal format follows the bytes given (B, G, R, A),
    // which is also the order of the window's own buffer: Mesa then copies a
    // target to the window as plain memory instead of drawing it a second
    // time. Eight bits a channel either way. X8R8G8B8 stays sized, as a view
    // that swizzles its alpha is not taken on Mesa's fast paths.
    const GLint internalFormat = format_ == D3DFMT_X8R8G8B8 ? GL_RGBA8 : GL_RGBA;
    // A level without pixels in memory is in GL already and stays as it is.
    // Once up, a level's pixels leave memory, unless a lock is open: they may
    // be being written, and go up again after the unlock.
    for (UINT level = 0; level < levelCount(); ++level) {
        if (!isRenderTarget() && levels_[level].empty())
            continue;
        const void* pixels = isRenderTarget() ? nullptr : levels_[level].data();
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), internalFormat,
                     static_cast<GLsizei>(width(level) * pixelScale_),
                     static_cast<GLsizei>(height(level) * pixelScale_), 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        if (lockedLevels_ == 0 && !isRenderTarget())
            std::vector<std::uint8_t>().swap(levels_[level]);
    }
    changed_ = false;
    return texture_;
}

GLuint Texture::glFramebuffer()
{
    if (!isRenderTarget() || onWindow_)
        return 0;
    if (framebuffer_ != 0)
        return framebuffer_;
    const GLuint texture = glTexture();
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    attachUntestedDepth();
    glBindTexture(GL_TEXTURE_2D, texture);
    // A new target starts transparent black.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return framebuffer_;
}

// Mesa's software rasteriser draws into a target of the window's byte order
// that has no depth buffer on a faster path of its own, which puts some
// blended or fractionally placed quads on other pixels than its general path
// does (and in Mesa 22 leaves some out). A depth buffer that no draw ever
// tests keeps every target on the general path; all targets share one.
void Texture::attachUntestedDepth()
{
    const GLuint depth =
        core_->untestedDepth(static_cast<GLsizei>(storageWidth()), static_cast<GLsizei>(storageHeight()));
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
}

Surface::Surface(Texture* texture, UINT level) : texture_(texture), level_(level) {}

Surface::Surface(std::shared_ptr<DeviceCore> core, UINT width, UINT height, D3DFORMAT format)
    : core_(std::move(core)), width_(width), height_(height), format_(format),
      pixels_(static_cast<std::size_t>(width) * height * kBytesPerPixel, 0)
{}

UINT Surface::width() const { return texture_ ? texture_->width(level_) : width_; }

UINT Surface::height() const { return texture_ ? texture_->height(level_) : height_; }

HRESULT Surface::GetDevice(IDirect3DDevice9** ppDevice)
{
    return texture_ ? texture_->GetDevice(ppDevice) : deviceOfResource(*core_, ppDevice);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* pDesc)
{
    if (pDesc == nullptr)
        return D3DERR_INVALIDCALL;
    if (texture_)
        return texture_->GetLevelDesc(level_, pDesc);
    *pDesc = D3DSURFACE_DESC{format_, D3DRTYPE_SURFACE, 0,      D3DPOOL_SYSTEMMEM, D3DMULTISAMPLE_NONE,
                             0,       width_,           height_};
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags)
{
    if (texture_)
        return texture_->LockRect(level_, pLockedRect, pRect, Flags);
    if (pLockedRect == nullptr || locked_)
        return D3DERR_INVALIDCALL;
    std::lock_guard<std::mutex> guard(core_->mutex);
    if (!lockedRectangle(pixels_, width_, height_, pRect, pLockedRect))
        return D3DERR_INVALIDCALL;
    locked_ = true;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (texture_)
        return texture_->UnlockRect(level_);
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

} // namespace gfx
