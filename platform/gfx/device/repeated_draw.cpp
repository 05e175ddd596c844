// Which draws repeat their pixels, and the copy that stands in for them.

#include "platform/gfx/device/repeated_draw.h"

#include "platform/gfx/device/gfx_textures.h"
#include "platform/gfx/device/gl_translate.h"

#include <array>
#include <cmath>
#include <cstring>

namespace gfx {

namespace {

struct Corner {
    float x, y;
};

// Whether every vertex's diffuse alpha is 255 (no diffuse colour is white).
bool opaqueDiffuse(const DrawInputs& draw, const VertexLayout& layout)
{
    if (layout.diffuseOffset < 0)
        return true;
    for (UINT i = 0; i < 4; ++i) {
        D3DCOLOR color;
        std::memcpy(&color, draw.vertices + static_cast<std::size_t>(i) * draw.stride + layout.diffuseOffset,
                    sizeof color);
        if ((color >> 24) != 0xFF)
            return false;
    }
    return true;
}

bool opaqueArgument(DWORD argument, const DrawInputs& draw, const VertexLayout& layout)
{
    switch (argument) {
    case D3DTA_TEXTURE: return draw.texture->opaque();
    case D3DTA_DIFFUSE:
    case D3DTA_CURRENT: return opaqueDiffuse(draw, layout); // stage 0's current is the diffuse colour
    case D3DTA_TFACTOR: return (draw.states.render(D3DRS_TEXTUREFACTOR) >> 24) == 0xFF;
    default: return false; // modifiers and the rest are not looked into
    }
}

// Whether stage 0 gives alpha 1 on every pixel.
bool opaqueSource(const DrawInputs& draw, const VertexLayout& layout)
{
    const RenderStates& states = draw.states;
    const bool first = opaqueArgument(states.stage0(D3DTSS_ALPHAARG1), draw, layout);
    const bool second = opaqueArgument(states.stage0(D3DTSS_ALPHAARG2), draw, layout);
    switch (states.stage0(D3DTSS_ALPHAOP)) {
    case D3DTOP_SELECTARG1: return first;
    case D3DTOP_SELECTARG2: return second;
    case D3DTOP_MODULATE: return first && second;
    default: return false;
    }
}

// Whether the draw's colour replaces what the target held: no blending, or
// blending that weighs the target by 0 (source alpha 1 over 1 - source alpha).
bool replacesTarget(const DrawInputs& draw, const VertexLayout& layout)
{
    const RenderStates& states = draw.states;
    if (states.render(D3DRS_ALPHABLENDENABLE) == FALSE)
        return true;
    if (states.render(D3DRS_BLENDOP) != D3DBLENDOP_ADD ||
        states.render(D3DRS_SEPARATEALPHABLENDENABLE) != FALSE)
        return false;
    const DWORD source = states.render(D3DRS_SRCBLEND), destination = states.render(D3DRS_DESTBLEND);
    if (source == D3DBLEND_ONE && destination == D3DBLEND_ZERO)
        return true;
    return source == D3DBLEND_SRCALPHA && destination == D3DBLEND_INVSRCALPHA && opaqueSource(draw, layout);
}

bool overwritesEveryPixel(const DrawInputs& draw, const VertexLayout& layout)
{
    const RenderStates& states = draw.states;
    return states.render(D3DRS_ALPHATESTENABLE) == FALSE && states.render(D3DRS_FOGENABLE) == FALSE &&
           states.render(D3DRS_SCISSORTESTENABLE) == FALSE &&
           (states.render(D3DRS_COLORWRITEENABLE) & 0xF) == 0xF &&
           states.render(D3DRS_FILLMODE) == D3DFILL_SOLID && states.render(D3DRS_CULLMODE) == D3DCULL_NONE &&
           replacesTarget(draw, layout);
}

// The corners of a two-triangle strip, or nothing when a vertex is not one
// the rasteriser keeps whole (behind the eye, outside the depth range).
std::optional<std::array<Corner, 4>> stripCorners(const DrawInputs& draw)
{
    std::array<Corner, 4> corners{};
    for (UINT i = 0; i < 4; ++i) {
        float position[4];
        std::memcpy(position, draw.vertices + static_cast<std::size_t>(i) * draw.stride, sizeof position);
        for (float value : position)
            if (!std::isfinite(value))
                return std::nullopt;
        if (position[2] < 0.0f || position[2] > 1.0f || position[3] <= 0.0f)
            return std::nullopt;
        corners[i] = {position[0], position[1]};
    }
    return corners;
}

// Same size, same format, the top row to the top row: a memory copy on
// Mesa's software rasteriser. Between a texture and the window's
// framebuffer that is a copy GL sees turned over.
void copyPixels(GLuint from, GLuint to, UINT width, UINT height, bool turned)
{
    const auto w = static_cast<GLint>(width), h = static_cast<GLint>(height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, w, h, 0, turned ? h : 0, w, turned ? 0 : h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

bool opposite(Corner a, Corner b) { return a.x != b.x && a.y != b.y; }

// A strip v0 v1 v2 v3 fills the rectangle of its corners when the corners
// take only two x and two y values and both v1-v2 (the edge its triangles
// share) and v0-v3 are the rectangle's diagonals.
bool fillsRectangleAround(const std::array<Corner, 4>& c, UINT width, UINT height)
{
    if (!opposite(c[0], c[3]) || !opposite(c[1], c[2]))
        return false;
    const float left = std::fmin(c[0].x, c[3].x), right = std::fmax(c[0].x, c[3].x);
    const float top = std::fmin(c[0].y, c[3].y), bottom = std::fmax(c[0].y, c[3].y);
    for (const Corner& corner : c)
        if ((corner.x != left && corner.x != right) || (corner.y != top && corner.y != bottom))
            return false;
    // Pixel centres lie on whole coordinates; the left and top edges hold
    // theirs, the right and bottom ones do not.
    return left <= 0.0f && top <= 0.0f && right >= static_cast<float>(width) &&
           bottom >= static_cast<float>(height);
}

} // namespace

std::optional<RepeatedDrawKey> RepeatedDrawKey::of(const DrawInputs& draw)
{
    if (draw.effectPass || draw.texture == nullptr || draw.texture->isRenderTarget() ||
        draw.target == nullptr)
        return std::nullopt;
    const VertexLayout layout = vertexLayoutOf(draw.fvf);
    if (!layout.valid || !layout.pretransformed || layout.positionComponents != 4 ||
        draw.primitiveType != D3DPT_TRIANGLESTRIP || draw.primitiveCount != 2 || draw.vertices == nullptr)
        return std::nullopt;
    const UINT width = draw.target->width(), height = draw.target->height();
    const D3DVIEWPORT9& viewport = draw.viewport;
    if (viewport.X != 0 || viewport.Y != 0 || viewport.Width != width || viewport.Height != height)
        return std::nullopt;
    if (!overwritesEveryPixel(draw, layout))
        return std::nullopt;
    const auto corners = stripCorners(draw);
    if (!corners || !fillsRectangleAround(*corners, width, height))
        return std::nullopt;

    RepeatedDrawKey key;
    key.states_ = draw.states;
    key.texture_ = draw.texture;
    key.textureVersion_ = draw.texture->contentVersion();
    // The kept pixels are the target's device pixels.
    key.width_ = draw.target->storageWidth();
    key.height_ = draw.target->storageHeight();
    key.rowsFromBottom_ = draw.target->rows().fromBottom;
    key.viewport_ = viewport;
    key.fvf_ = draw.fvf;
    key.vertices_.assign(draw.vertices, draw.vertices + static_cast<std::size_t>(4) * draw.stride);
    return key;
}

bool RepeatedDrawKey::operator==(const RepeatedDrawKey& other) const
{
    return texture_ == other.texture_ && textureVersion_ == other.textureVersion_ && width_ == other.width_ &&
           height_ == other.height_ && std::memcmp(&viewport_, &other.viewport_, sizeof viewport_) == 0 &&
           fvf_ == other.fvf_ && vertices_ == other.vertices_ && states_.sameValues(other.states_);
}

bool RepeatedDrawCache::copyKept(const RepeatedDrawKey& key, GLuint target)
{
    if (!kept_ || !(*kept_ == key))
        return false;
    copyPixels(framebuffer_, target, width_, height_, key.rowsFromBottom());
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    return true;
}

void RepeatedDrawCache::drawn(const RepeatedDrawKey& key, GLuint target)
{
    if (seen_ && *seen_ == key)
        keep(key, target);
    else
        seen_ = key;
}

void RepeatedDrawCache::keep(const RepeatedDrawKey& key, GLuint target)
{
    if (texture_ == 0 || width_ != key.width() || height_ != key.height()) {
        if (texture_ == 0) {
            glGenTextures(1, &texture_);
            glGenFramebuffers(1, &framebuffer_);
        }
        width_ = key.width();
        height_ = key.height();
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // The targets' own format, so the copies are plain memory copies.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_),
                     0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    }
    copyPixels(target, framebuffer_, width_, height_, key.rowsFromBottom());
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    kept_ = key;
    seen_.reset();
}

} // namespace gfx
