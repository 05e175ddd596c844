// The GLSL and uniforms that place vertices as the classic device does.

#include "platform/gfx/device/target_conventions.h"

namespace gfx {

// Pre-transformed: x, y in target pixels (moved to GL's pixel centres by
// gfxPixelToClip), rhw as 1 / w so that attributes are interpolated with
// perspective; depth is unused, there is no depth buffer.
// After projection: the classic y points up in clip space and row 0 is the
// top; textures keep row 0 at GL's y = 0, hence the flip (the window's
// framebuffer takes the same positions, turned over by its clip origin:
// useTargetRows); depth 0..w becomes GL's -w..w.
const char* const kTargetConventionsGlsl =
    "uniform vec4 gfxPixelToClip;\n"
    "uniform vec2 gfxClipShift;\n"
    "uniform float gfxPixelScale;\n"
    "vec4 gfxFromPixels(vec4 p) {\n"
    "    float w = p.w > 0.0 ? 1.0 / p.w : 1.0;\n"
    "    vec2 ndc = p.xy * gfxPixelToClip.xy + gfxPixelToClip.zw;\n"
    "    return vec4(ndc * w, 0.0, w);\n"
    "}\n"
    "vec4 gfxFromClip(vec4 c) {\n"
    "    return vec4(c.x + c.w * gfxClipShift.x, -c.y + c.w * gfxClipShift.y, 2.0 * c.z - c.w, c.w);\n"
    "}\n";

bool canTurnRows() { return epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"); }

// With the upper-left clip origin GL maps clip-space y the other way round
// and takes polygons' facing, and which edge's pixels a triangle keeps, the
// other way round too: on a framebuffer counted from the bottom every draw
// then covers the pixels, in the same order, it covers on a texture. The
// sprites' origin is not the clip origin's business, and is turned here.
void useTargetRows(bool fromBottom)
{
    glClipControl(fromBottom ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    // The top of a sprite is the lower edge of a texture, the upper one of
    // the window.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, fromBottom ? GL_UPPER_LEFT : GL_LOWER_LEFT);
}

TargetConventionLocations targetConventionLocations(GLuint program)
{
    TargetConventionLocations locations;
    locations.pixelToClip = glGetUniformLocation(program, "gfxPixelToClip");
    locations.clipShift = glGetUniformLocation(program, "gfxClipShift");
    locations.pixelScale = glGetUniformLocation(program, "gfxPixelScale");
    return locations;
}

// At a pixel scale s the player's coordinate x lands on device coordinate
// s * x + kPixelCentreShift: an edge on a whole coordinate still falls just
// before a device pixel centre, so pixel i of the player is exactly device
// pixels s * i to s * i + s - 1, and a whole-target quad covers every one.
// Points and lines (s pixels wide) move on by (s - 1) / 2, to the middle of
// those device pixels.
void uploadTargetConventions(const TargetConventionLocations& locations, const TargetPlacement& placement)
{
    const D3DVIEWPORT9& viewport = placement.viewport;
    const float scale = static_cast<float>(placement.pixelScale);
    const float centring = placement.centred ? (scale - 1.0f) / 2.0f : 0.0f;
    const float shift = (kPixelCentreShift + centring) / scale;
    const float width = static_cast<float>(viewport.Width);
    const float height = static_cast<float>(viewport.Height);
    // Pixels of the target, not of the viewport: the viewport's corner is
    // taken off first.
    const float sx = 2.0f / width, sy = 2.0f / height;
    if (locations.pixelToClip >= 0)
        glUniform4f(locations.pixelToClip, sx, sy, (shift - static_cast<float>(viewport.X)) * sx - 1.0f,
                    (shift - static_cast<float>(viewport.Y)) * sy - 1.0f);
    if (locations.clipShift >= 0)
        glUniform2f(locations.clipShift, 2.0f * shift / width, 2.0f * shift / height);
    if (locations.pixelScale >= 0)
        glUniform1f(locations.pixelScale, scale);
}

} // namespace gfx
