#pragma once
// Where a vertex lands on a target: the classic device's conventions (pixel
// centres at integer coordinates, clip-space y pointing up, depth 0..1)
// turned into GL's, in one place. The fixed-function stand-in programs and
// the programs of effect files both call the GLSL functions below, so both
// put a vertex on the same pixel.

#include "platform/gfx/d3d9_types.h"

#include <epoxy/gl.h>

namespace gfx {

// The classic device puts pixel centres at integer coordinates, GL at
// integer + 0.5: every position moves by this much, in pixels, to the right
// and down. It is a little less than half a pixel so that an edge at an
// integer coordinate never runs exactly through a GL pixel centre (a quad
// from 0 to 512 covers pixels 0..511 and samples texel i at pixel i).
constexpr float kPixelCentreShift = 0.5f - 1.0f / 128.0f;

// GLSL for a vertex program (after #version): two uniforms the layer sets
// for the viewport and two functions that give gl_Position.
//   vec4 gfxFromPixels(vec4 p)  p = (x, y, z, rhw), x and y in target pixels
//   vec4 gfxFromClip(vec4 c)    c = a position after the classic projection
extern const char* const kTargetConventionsGlsl;

struct TargetConventionLocations {
    GLint pixelToClip = -1;
    GLint clipShift = -1;
};
// The locations in a linked program (-1 for what it does not use).
TargetConventionLocations targetConventionLocations(GLuint program);
// Sets the uniforms for the viewport; the program must be in use.
void uploadTargetConventions(const TargetConventionLocations& locations, const D3DVIEWPORT9& viewport);

} // namespace gfx
