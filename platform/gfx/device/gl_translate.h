#pragma once
// Pure translations from the classic device's values to OpenGL's.

#include "platform/gfx/d3d9_types.h"

#include <epoxy/gl.h>

#include <array>

namespace gfx {

// GL blend factor of a D3DBLEND value; GL_ONE for values we do not know.
GLenum glBlendFactorOf(DWORD blend);
GLenum glBlendEquationOf(DWORD blendOp);

struct PrimitiveShape {
    GLenum mode = GL_POINTS;
    UINT vertexCount = 0; // 0: not a primitive type we draw
};
PrimitiveShape primitiveShape(DWORD primitiveType, UINT primitiveCount);

GLint glAddressModeOf(DWORD address);
GLint glMagFilterOf(DWORD magFilter);
GLint glMinFilterOf(DWORD minFilter, DWORD mipFilter);

// D3DCOLOR 0xAARRGGBB as red, green, blue, alpha in 0..1.
std::array<float, 4> colorToFloats(D3DCOLOR color);

// Where each part of a vertex lies, from its flexible vertex format.
struct VertexLayout {
    bool valid = false;
    bool pretransformed = false; // x, y in target pixels, z, rhw
    UINT stride = 0;
    UINT positionComponents = 0; // 3 or 4 floats at offset 0
    int diffuseOffset = -1;      // 4 bytes B, G, R, A; -1 when absent
    int texCoordOffset = -1;     // 2 floats of the first set; -1 when absent
};
VertexLayout vertexLayoutOf(DWORD fvf);

} // namespace gfx
