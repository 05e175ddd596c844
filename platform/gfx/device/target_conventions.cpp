// The GLSL and uniforms that place vertices as the classic device does.

#include "platform/gfx/device/target_conventions.h"

namespace gfx {

// Pre-transformed: x, y in target pixels (moved to GL's pixel centres by
// gfxPixelToClip), rhw as 1 / w so that attributes are interpolated with
// perspective; depth is unused, there is no depth buffer.
// After projection: the classic y points up in clip space and row 0 is the
// top; our targets keep row 0 at GL's y = 0, hence the flip; depth 0..w
// becomes GL's -w..w.
const char* const kTargetConventionsGlsl =
    "uniform vec4 gfxPixelToClip;\n"
    "uniform vec2 gfxClipShift;\n"
    "vec4 gfxFromPixels(vec4 p) {\n"
    "    float w = p.w > 0.0 ? 1.0 / p.w : 1.0;\n"
    "    vec2 ndc = p.xy * gfxPixelToClip.xy + gfxPixelToClip.zw;\n"
    "    return vec4(ndc * w, 0.0, w);\n"
    "}\n"
    "vec4 gfxFromClip(vec4 c) {\n"
    "    return vec4(c.x + c.w * gfxClipShift.x, -c.y + c.w * gfxClipShift.y, 2.0 * c.z - c.w, c.w);\n"
    "}\n";

TargetConventionLocations targetConventionLocations(GLuint program)
{
    TargetConventionLocations locations;
    locations.pixelToClip = glGetUniformLocation(program, "gfxPixelToClip");
    locations.clipShift = glGetUniformLocation(program, "gfxClipShift");
    return locations;
}

void uploadTargetConventions(const TargetConventionLocations& locations, const D3DVIEWPORT9& viewport)
{
    const float width = static_cast<float>(viewport.Width);
    const float height = static_cast<float>(viewport.Height);
    // Pixels of the target, not of the viewport: the viewport's corner is
    // taken off first.
    const float sx = 2.0f / width, sy = 2.0f / height;
    if (locations.pixelToClip >= 0)
        glUniform4f(locations.pixelToClip, sx, sy,
                    (kPixelCentreShift - static_cast<float>(viewport.X)) * sx - 1.0f,
                    (kPixelCentreShift - static_cast<float>(viewport.Y)) * sy - 1.0f);
    if (locations.clipShift >= 0)
        glUniform2f(locations.clipShift, 2.0f * kPixelCentreShift / width, 2.0f * kPixelCentreShift / height);
}

} // namespace gfx
