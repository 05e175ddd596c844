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

// GLSL for a vertex program (after #version): the uniforms the layer sets
// for the viewport (gfxPixelScale: device pixels across one target pixel,
// for a program that writes gl_PointSize) and two functions that give
// gl_Position.
//   vec4 gfxFromPixels(vec4 p)  p = (x, y, z, rhw), x and y in target pixels
//   vec4 gfxFromClip(vec4 c)    c = a position after the classic projection
extern const char* const kTargetConventionsGlsl;

// Where a draw lands: the viewport in the target's pixels, and how many
// device pixels the target holds across each of them.
struct TargetPlacement {
    D3DVIEWPORT9 viewport;
    UINT pixelScale = 1;
    // Points and lines: drawn around their vertices, so a vertex on a pixel
    // centre goes to the centre of that pixel's device pixels; the edges of
    // everything else go to the edges between them.
    bool centred = false;
    // The target's rows run from the bottom in GL (TargetRows).
    bool rowsFromBottom = false;
};

// Which way up a target's rows lie in GL. Textures keep row 0, the top, at
// GL's y = 0; the window's own framebuffer counts GL's rows from the bottom.
// Viewports, scissor boxes, copies and read-backs turn their rows with
// glRow; draws are turned over by GL's clip origin (useTargetRows), so the
// same programs put every vertex on the same pixel of either kind.
struct TargetRows {
    bool fromBottom = false;
    GLint height = 0; // device pixels
    // GL's first row of the `count` rows that start `top` rows from the top.
    GLint glRow(GLint top, GLint count) const { return fromBottom ? height - top - count : top; }
};
// Whether the driver can turn draws over for a target whose rows run from
// the bottom (GL 4.5 or ARB_clip_control); the context must be current.
bool canTurnRows();
// Sets the clip origin and the point sprites' origin for draws into a target
// whose rows lie that way.
void useTargetRows(bool fromBottom);

struct TargetConventionLocations {
    GLint pixelToClip = -1;
    GLint clipShift = -1;
    GLint pixelScale = -1;
};
// The locations in a linked program (-1 for what it does not use).
TargetConventionLocations targetConventionLocations(GLuint program);
// Sets the uniforms for the viewport; the program must be in use.
void uploadTargetConventions(const TargetConventionLocations& locations, const TargetPlacement& placement);

} // namespace gfx
