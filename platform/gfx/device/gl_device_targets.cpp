// Scenes, Present, Clear, render targets, the viewport and reading targets back.

#include "platform/gfx/device/gl_device.h"

#include "platform/gfx/device/present_log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace gfx {

namespace {

// The rectangle of a system-memory surface with each pixel repeated as a
// scale x scale block.
std::vector<std::uint32_t> scaledPixels(Surface& source, const RECT& rect, LONG scale)
{
    // The rectangle must lie inside the surface, which UpdateSurface checks first. A 2 x 1
    // rectangle at scale 2 gives 4 x 2 blocks, and block column 3 reads source column 3 / 2 = 1.
    // Pixels are 4 bytes and rows have no padding.
    const LONG width = (rect.right - rect.left) * scale, height = (rect.bottom - rect.top) * scale;
    std::vector<std::uint32_t> blocks(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::uint8_t* pixels = source.memoryPixels().data();
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            const std::size_t from =
                static_cast<std::size_t>(rect.top + y / scale) * source.width() + (rect.left + x / scale);
            std::memcpy(&blocks[static_cast<std::size_t>(y) * width + x], pixels + from * 4, 4);
        }
    return blocks;
}

} // namespace

HRESULT GlDevice::BeginScene()
{
    Lock lock(core_->mutex);
    // A scene of any thread blocks a new one, whereas EndScene asks whether the scene belongs to
    // the calling thread.
    if (core_->context.inScene())
        return D3DERR_INVALIDCALL;
    core_->context.beginScene(lock);
    return D3D_OK;
}

HRESULT GlDevice::EndScene()
{
    Lock lock(core_->mutex);
    if (!core_->context.inSceneOfCallingThread())
        return D3DERR_INVALIDCALL;
    // Flushed while the scene, and with it the context, still belongs to this thread.
    glFlush();
    core_->context.endScene();
    return D3D_OK;
}

HRESULT GlDevice::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                          const void* pDirtyRegion)
{
    if (pSourceRect != nullptr || pDestRect != nullptr || hDestWindowOverride != nullptr ||
        pDirtyRegion != nullptr)
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    GlScope scope(core_->context, lock);
    core_->deleteRetired();
    SDL_Window* window = core_->context.window();
    int width = 0, height = 0;
    // Asks for the size in pixels, which can differ from the window's size in screen units on a
    // high-density display.
    SDL_GL_GetDrawableSize(window, &width, &height);
    const auto sourceWidth = static_cast<GLint>(backBuffer_->storageWidth());
    const auto sourceHeight = static_cast<GLint>(backBuffer_->storageHeight());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer_->glFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A blit obeys the scissor test, so a box left by a draw would cut the picture.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The window's rows run bottom-up: the blit turns the picture over.
    glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Must come before the swap, after which the contents of the window's back buffer are
    // undefined.
    windowAlpha_.apply(parameters_.hDeviceWindow, width, height);
    SDL_GL_SwapWindow(window);
    recordPresent();
    // The scissor test and colour mask changed above belong to the raster group. The framebuffer
    // bindings need no mark, since applyTarget binds the target for every draw.
    states_.markDirty(kDirtyBlend | kDirtyRaster);
    return D3D_OK;
}

HRESULT GlDevice::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float, DWORD)
{
    // A count without rectangles, or rectangles without a count, is refused.
    if ((Count != 0) != (pRects != nullptr))
        return D3DERR_INVALIDCALL;
    if ((Flags & D3DCLEAR_TARGET) == 0)
        return D3D_OK; // there is no depth or stencil buffer to clear
    Lock lock(core_->mutex);
    GlScope scope(core_->context, lock);
    applyTarget();
    // glClear obeys the colour mask, but a Direct3D clear writes all channels whatever
    // D3DRS_COLORWRITEENABLE says.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const auto color = colorToFloats(Color);
    glClearColor(color[0], color[1], color[2], color[3]);
    // glClear ignores the viewport, so the scissor box is what confines it, even when the caller
    // has the scissor test off.
    glEnable(GL_SCISSOR_TEST);
    // The clear covers the viewport, or the parts of the rectangles inside it,
    // and with the scissor test on only what is inside the scissor rectangle.
    D3DRECT whole{static_cast<LONG>(viewport_.X), static_cast<LONG>(viewport_.Y),
                  static_cast<LONG>(viewport_.X + viewport_.Width),
                  static_cast<LONG>(viewport_.Y + viewport_.Height)};
    if (states_.render(D3DRS_SCISSORTESTENABLE) != FALSE) {
        whole.x1 = std::max(whole.x1, scissor_.left);
        whole.y1 = std::max(whole.y1, scissor_.top);
        whole.x2 = std::min(whole.x2, scissor_.right);
        whole.y2 = std::min(whole.y2, scissor_.bottom);
    }
    // Without rectangles the loop still runs once, for the whole area. With a 640 x 480 viewport
    // at the origin, a rectangle from x 600 to 700 is cut to 600 to 640.
    for (DWORD i = 0; i < std::max<DWORD>(Count, 1); ++i) {
        const D3DRECT rect = Count == 0 ? whole : pRects[i];
        const LONG left = std::max(rect.x1, whole.x1), top = std::max(rect.y1, whole.y1);
        const LONG right = std::min(rect.x2, whole.x2), bottom = std::min(rect.y2, whole.y2);
        // Nothing is left of this rectangle. A negative size would make glScissor fail and leave
        // the previous box in force for the clear.
        if (left >= right || top >= bottom)
            continue;
        const auto scale = static_cast<LONG>(targetScale());
        // Rows are stored top first.
        glScissor(left * scale, top * scale, (right - left) * scale, (bottom - top) * scale);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    // The next draw has to bring back the caller's colour mask and scissor.
    states_.markDirty(kDirtyRaster);
    return D3D_OK;
}

HRESULT GlDevice::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE,
                                IDirect3DSurface9** ppBackBuffer)
{
    // There is one swap chain with one back buffer. Success makes a new Surface on the same
    // texture, so two calls return different pointers to the same pixels.
    if (ppBackBuffer == nullptr || iSwapChain != 0 || iBackBuffer != 0)
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    *ppBackBuffer = new Surface(backBuffer_.get(), 0);
    return D3D_OK;
}

HRESULT GlDevice::GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget)
{
    if (ppRenderTarget == nullptr)
        return D3DERR_INVALIDCALL;
    *ppRenderTarget = nullptr;
    // The result is already null here, so a caller asking for another index does not keep a stale
    // pointer.
    if (RenderTargetIndex != 0)
        return D3DERR_NOTFOUND;
    // Held across reading the pointer and AddRef, so that SetRenderTarget cannot release the
    // surface in between. The caller owns the added reference.
    Lock lock(core_->mutex);
    *ppRenderTarget = renderTarget_.get();
    (*ppRenderTarget)->AddRef();
    return D3D_OK;
}

HRESULT GlDevice::SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget)
{
    // The cast relies on the surface being one of this layer's own. Null stays null and is refused
    // below, so the target cannot be unset.
    auto* surface = static_cast<Surface*>(pRenderTarget);
    if (RenderTargetIndex != 0 || surface == nullptr || surface->texture() == nullptr ||
        !surface->texture()->isRenderTarget() || surface->level() != 0)
        return D3DERR_INVALIDCALL;
    // Declared before the lock and so destroyed after it: once swapped, this holds the old target,
    // whose reference is dropped with the mutex already released.
    Ref<Surface> target(surface);
    Lock lock(core_->mutex);
    std::swap(renderTarget_, target);
    // A new target resets the viewport and scissor rectangle to its full size, so callers set
    // their own afterwards. Both are in the caller's pixels, before scaling.
    viewport_ = D3DVIEWPORT9{0, 0, surface->width(), surface->height(), 0.0f, 1.0f};
    scissor_ = RECT{0, 0, static_cast<LONG>(surface->width()), static_cast<LONG>(surface->height())};
    states_.markDirty(kDirtyRaster);
    return D3D_OK;
}

HRESULT GlDevice::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface)
{
    auto* source = static_cast<Surface*>(pRenderTarget);
    auto* destination = static_cast<Surface*>(pDestSurface);
    // The source has to be level 0 of a render target and the destination a surface in system
    // memory, one without a texture.
    if (source == nullptr || destination == nullptr || source->texture() == nullptr ||
        !source->texture()->isRenderTarget() || destination->texture() != nullptr || source->level() != 0)
        return D3DERR_INVALIDCALL;
    // A target drawn at a scale is read at its device pixels.
    const UINT width = source->texture()->storageWidth(), height = source->texture()->storageHeight();
    // An 800 x 600 target drawn at scale 2 needs a 1600 x 1200 destination; nothing is scaled down
    // here.
    if (width != destination->width() || height != destination->height())
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    GlScope scope(core_->context, lock);
    glBindFramebuffer(GL_FRAMEBUFFER, source->texture()->glFramebuffer());
    states_.markDirty(kDirtyRaster);
    // Pixels are 4 bytes, so with this alignment rows follow one another without padding, as in
    // the surface. The read waits until the draws into the target are finished.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Row 0 of a target is its top row, as in the surface.
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA, GL_UNSIGNED_BYTE,
                 destination->memoryPixels().data());
    return D3D_OK;
}

HRESULT GlDevice::UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                                IDirect3DSurface9* pDestinationSurface, const POINT* pDestPoint)
{
    auto* source = static_cast<Surface*>(pSourceSurface);
    auto* destination = static_cast<Surface*>(pDestinationSurface);
    if (source == nullptr || destination == nullptr || source->texture() != nullptr ||
        destination->texture() == nullptr || !destination->texture()->isRenderTarget())
        return D3DERR_INVALIDCALL;
    const RECT whole{0, 0, static_cast<LONG>(source->width()), static_cast<LONG>(source->height())};
    const RECT rect = pSourceRect != nullptr ? *pSourceRect : whole;
    const POINT at = pDestPoint != nullptr ? *pDestPoint : POINT{0, 0};
    // Nothing is clipped: an empty rectangle or one that reaches outside either surface is
    // refused. A 64 x 64 piece placed at (100, 50) needs a destination of at least 164 x 114, in
    // unscaled pixels.
    if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom ||
        rect.right > whole.right || rect.bottom > whole.bottom || at.x < 0 || at.y < 0 ||
        at.x + (rect.right - rect.left) > static_cast<LONG>(destination->width()) ||
        at.y + (rect.bottom - rect.top) > static_cast<LONG>(destination->height()))
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    GlScope scope(core_->context, lock);
    Texture* texture = destination->texture();
    // A target's framebuffer clears it when it is made: made first, it
    // cannot wipe the pixels given here.
    texture->glFramebuffer();
    states_.markDirty(kDirtyRaster);
    glBindTexture(GL_TEXTURE_2D, texture->glTexture()); // draws bind their own texture again
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const auto scale = static_cast<LONG>(texture->pixelScale());
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Row 0 of a target is its top row, as in the surface.
    if (scale == 1) {
        // Rows of the rectangle lie a full source width apart in memory. For a source 64 wide and
        // a rectangle at left 3, top 2, the first byte is (2 * 64 + 3) * 4 = 524.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(source->width()));
        const std::uint8_t* first = source->memoryPixels().data() +
                                    (static_cast<std::size_t>(rect.top) * source->width() + rect.left) * 4;
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(destination->level()), at.x, at.y, width, height,
                        GL_BGRA, GL_UNSIGNED_BYTE, first);
        // Put back to 0, meaning tightly packed, because this setting would otherwise skew later
        // uploads, including the scaled one below.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        // On a target drawn at a scale each pixel given covers its device pixels.
        const std::vector<std::uint32_t> blocks = scaledPixels(*source, rect, scale);
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(destination->level()), at.x * scale, at.y * scale,
                        width * scale, height * scale, GL_BGRA, GL_UNSIGNED_BYTE, blocks.data());
    }
    return D3D_OK;
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT9* pViewport)
{
    if (pViewport == nullptr || pViewport->Width == 0 || pViewport->Height == 0)
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    const UINT width = renderTarget_->width(), height = renderTarget_->height();
    // The viewport is measured in the target's unscaled pixels and must fit inside it, so a larger
    // one has to wait until its target is set.
    if (pViewport->X + pViewport->Width > width || pViewport->Y + pViewport->Height > height)
        return D3DERR_INVALIDCALL;
    viewport_ = *pViewport;
    return D3D_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT9* pViewport)
{
    if (pViewport == nullptr)
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    *pViewport = viewport_;
    return D3D_OK;
}

HRESULT GlDevice::SetScissorRect(const RECT* pRect)
{
    // An empty rectangle is accepted and lets nothing through while the test is on. It is not
    // compared with the target's size.
    if (pRect == nullptr || pRect->left > pRect->right || pRect->top > pRect->bottom)
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    scissor_ = *pRect;
    states_.markDirty(kDirtyRaster);
    return D3D_OK;
}

HRESULT GlDevice::GetScissorRect(RECT* pRect)
{
    if (pRect == nullptr)
        return D3DERR_INVALIDCALL;
    Lock lock(core_->mutex);
    *pRect = scissor_;
    return D3D_OK;
}

// Rows are stored top first, so the rectangle's numbers are GL's once
// scaled to device pixels.
void GlDevice::applyScissor()
{
    if (states_.render(D3DRS_SCISSORTESTENABLE) == FALSE) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    const auto scale = static_cast<LONG>(targetScale());
    // GL takes a corner and a size: {10, 20, 110, 70} at scale 2 becomes corner (20, 40) and size
    // 200 x 100. The size is held at 0 or more because glScissor rejects negative ones.
    glScissor(scissor_.left * scale, scissor_.top * scale,
              std::max<LONG>(scissor_.right - scissor_.left, 0) * scale,
              std::max<LONG>(scissor_.bottom - scissor_.top, 0) * scale);
}

} // namespace gfx
