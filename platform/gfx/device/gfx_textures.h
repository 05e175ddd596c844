#pragma once
// Textures and surfaces. Every texture is an eight-bit RGBA texture filled
// from B, G, R, A bytes, row 0 at the top. An ordinary texture is locked and
// written in memory and uploaded at the next draw that samples it; once
// uploaded its pixels live only in GL, and a later lock reads the level back
// first. Render targets live only in GL, behind a framebuffer object, with
// row 0 of the GL texture as the top row of the picture, like every target.
// A target of a device that draws at a pixel scale holds that many of its
// pixels across each of the player's: its size stays the one asked for, its
// GL texture is the scale times larger. The back buffer of a device drawn
// straight on its window is a target without a texture: its pixels are the
// window's own framebuffer, whose rows GL counts from the bottom.

#include "platform/gfx/d3d9.h"
#include "platform/gfx/device/device_core.h"
#include "platform/gfx/device/ref_counted.h"
#include "platform/gfx/device/target_conventions.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace gfx {

class Texture final : public RefCounted<IDirect3DTexture9> {
public:
    // `pixelScale` counts for render targets only.
    Texture(std::shared_ptr<DeviceCore> core, UINT width, UINT height, UINT levels, DWORD usage,
            D3DFORMAT format, D3DPOOL pool, UINT pixelScale = 1);
    ~Texture() override;
    // The back buffer as the window's own framebuffer (GL's framebuffer 0),
    // `width` x `height` pixels of `pixelScale` x `pixelScale` device pixels.
    static Texture* windowFramebuffer(std::shared_ptr<DeviceCore> core, UINT width, UINT height,
                                      UINT pixelScale);

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return levelCount(); }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;

    bool isRenderTarget() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }
    UINT width(UINT level = 0) const;
    UINT height(UINT level = 0) const;
    UINT levelCount() const { return static_cast<UINT>(levels_.size()); }
    // Device pixels across one of the texture's pixels: 1 but for the
    // targets of a device that draws at a scale.
    UINT pixelScale() const { return pixelScale_; }
    // The size of level 0 in GL.
    UINT storageWidth() const { return width_ * pixelScale_; }
    UINT storageHeight() const { return height_ * pixelScale_; }
    // The GL texture, made or refreshed as needed; device lock and context held.
    // None for the window's framebuffer.
    GLuint glTexture();
    // The framebuffer of a render target (0 for other textures, and for the
    // window's, which is GL's framebuffer 0); same rules. Making it binds it
    // and changes the clear colour, scissor and colour mask: the caller
    // restores what it needs.
    GLuint glFramebuffer();
    bool hasFramebuffer() const { return framebuffer_ != 0 || onWindow_; }
    bool onWindow() const { return onWindow_; }
    // Which way up the target's rows lie in GL.
    TargetRows rows() const { return TargetRows{onWindow_, static_cast<GLint>(storageHeight())}; }
    // Changes whenever the pixels of an ordinary texture may have changed
    // (each unlock); unique among all textures, so a texture made later at
    // the same address never repeats an earlier one's.
    std::uint64_t contentVersion() const { return contentVersion_; }
    // Alpha is 255 in every texel of every level, as of their last unlocks.
    bool opaque() const;

private:
    void attachUntestedDepth();
    // Makes sure a level's pixels are in memory, reading them back from GL
    // when they were uploaded; false when that is no longer possible.
    bool holdPixels(UINT level, std::unique_lock<std::mutex>& lock);

    std::shared_ptr<DeviceCore> core_;
    UINT width_, height_;
    UINT pixelScale_;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    // Pixels of the levels of an ordinary texture while they are not (or not
    // yet again) in GL; a level that has been uploaded is empty. None for targets.
    std::vector<std::vector<std::uint8_t>> levels_;
    int lockedLevels_ = 0;
    bool changed_ = true;
    std::uint64_t contentVersion_;
    std::vector<bool> opaqueLevels_; // every alpha of the level 255
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
    bool onWindow_ = false;
};

class Surface final : public RefCounted<IDirect3DSurface9> {
public:
    // A level of a texture: keeps the texture alive.
    Surface(Texture* texture, UINT level);
    // A surface in system memory, to read targets into.
    Surface(std::shared_ptr<DeviceCore> core, UINT width, UINT height, D3DFORMAT format);

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect() override;

    Texture* texture() const { return texture_.get(); } // null for system memory
    UINT level() const { return level_; }
    UINT width() const;
    UINT height() const;
    std::vector<std::uint8_t>& memoryPixels() { return pixels_; }

private:
    std::shared_ptr<DeviceCore> core_;
    Ref<Texture> texture_;
    UINT level_ = 0;
    UINT width_ = 0, height_ = 0;
    D3DFORMAT format_ = D3DFMT_A8R8G8B8;
    std::vector<std::uint8_t> pixels_;
    bool locked_ = false;
};

// Levels of a full mipmap chain down to 1 x 1.
UINT fullChainLevels(UINT width, UINT height);

} // namespace gfx
