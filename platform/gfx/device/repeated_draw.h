#pragma once
// Some draws put the same pixels on every pixel of their target whatever the
// target held: a rectangle of pre-transformed vertices over the whole target,
// textured from an ordinary texture, nothing culled, no alpha test, fog or
// scissor test, every colour channel written, and no blending (or blending with a source
// alpha that is 1 on every pixel, which weighs the target by 0). Given the same inputs such
// a draw gives the same pixels again, so the device keeps the pixels of one
// that came twice in a row (the cover under every frame) and copies them
// instead of drawing it once more: a memory copy where the draw samples and
// filters every pixel.

#include "platform/gfx/d3d9_types.h"
#include "platform/gfx/device/render_states.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace gfx {

class Texture;

// Everything a draw's pixels can depend on.
struct DrawInputs {
    const RenderStates& states;
    const Texture* texture; // stage 0
    const Texture* target;
    D3DVIEWPORT9 viewport;
    DWORD fvf;
    DWORD primitiveType;
    UINT primitiveCount;
    const std::uint8_t* vertices; // the draw's first vertex
    UINT stride;
    bool effectPass; // an effect file's pass draws instead of the fixed function
};

class RepeatedDrawKey {
public:
    // The key of a draw that overwrites its whole target with pixels that
    // depend only on its inputs; nothing for any other draw.
    static std::optional<RepeatedDrawKey> of(const DrawInputs& draw);
    bool operator==(const RepeatedDrawKey& other) const;

    UINT width() const { return width_; }
    UINT height() const { return height_; }
    // The draw's target is the window's framebuffer, whose rows GL counts
    // from the bottom: the copies to and from it are turned. Not compared:
    // the kept pixels serve a target of either kind.
    bool rowsFromBottom() const { return rowsFromBottom_; }

private:
    RenderStates states_;
    const Texture* texture_ = nullptr;
    std::uint64_t textureVersion_ = 0;
    UINT width_ = 0, height_ = 0;
    bool rowsFromBottom_ = false;
    D3DVIEWPORT9 viewport_{};
    DWORD fvf_ = 0;
    std::vector<std::uint8_t> vertices_;
};

// The kept pixels, in a texture of their own, top row first whatever the
// target. The context must be current.
class RepeatedDrawCache {
public:
    // Copies the kept pixels of a draw with this key into the framebuffer and
    // binds it to GL_FRAMEBUFFER again; false when there are none.
    bool copyKept(const RepeatedDrawKey& key, GLuint target);
    // After a draw with this key into the framebuffer: keeps its pixels if the
    // same draw came just before, so a draw that changes every time costs no
    // copy. Leaves the framebuffer bound to GL_FRAMEBUFFER.
    void drawn(const RepeatedDrawKey& key, GLuint target);
    // The GL names to retire when the device goes.
    GLuint texture() const { return texture_; }
    GLuint framebuffer() const { return framebuffer_; }

private:
    void keep(const RepeatedDrawKey& key, GLuint target);

    std::optional<RepeatedDrawKey> seen_, kept_;
    GLuint texture_ = 0, framebuffer_ = 0;
    UINT width_ = 0, height_ = 0;
};

} // namespace gfx
