// Enum translations and vertex layouts.

#include "platform/gfx/device/gl_translate.h"

namespace gfx {

GLenum glBlendFactorOf(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum glBlendEquationOf(DWORD blendOp)
{
    switch (blendOp) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    // Takes in D3DBLENDOP_ADD as well as values not listed.
    default: return GL_FUNC_ADD;
    }
}

PrimitiveShape primitiveShape(DWORD primitiveType, UINT primitiveCount)
{
    // Without this a strip or fan of no primitives would still ask for 1 or 2 vertices, because
    // their counts add a constant.
    if (primitiveCount == 0)
        return {};
    switch (primitiveType) {
    case D3DPT_POINTLIST: return {GL_POINTS, primitiveCount};
    case D3DPT_LINELIST: return {GL_LINES, primitiveCount * 2};
    case D3DPT_LINESTRIP: return {GL_LINE_STRIP, primitiveCount + 1};
    case D3DPT_TRIANGLELIST: return {GL_TRIANGLES, primitiveCount * 3};
    // After the first triangle each vertex adds one more, so 2 triangles need 4 vertices here but
    // 6 as a list.
    case D3DPT_TRIANGLESTRIP: return {GL_TRIANGLE_STRIP, primitiveCount + 2};
    case D3DPT_TRIANGLEFAN: return {GL_TRIANGLE_FAN, primitiveCount + 2};
    default: return {};
    }
}

GLint glAddressModeOf(DWORD address)
{
    switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    // Wrapping, and any mode not listed above, repeats the texture.
    default: return GL_REPEAT;
    }
}

GLint glMagFilterOf(DWORD magFilter)
{
    return magFilter == D3DTEXF_POINT || magFilter == D3DTEXF_NONE ? GL_NEAREST : GL_LINEAR;
}

GLint glMinFilterOf(DWORD minFilter, DWORD mipFilter)
{
    // Any filter other than point or none, anisotropic included, counts as linear.
    const bool linear = !(minFilter == D3DTEXF_POINT || minFilter == D3DTEXF_NONE);
    // GL packs both choices into one value: the first word filters within a level, the second
    // picks between levels. Linear with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST; with no
    // mip filter only the base level is sampled.
    switch (mipFilter) {
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_NONE: return linear ? GL_LINEAR : GL_NEAREST;
    default: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
}

std::array<float, 4> colorToFloats(D3DCOLOR color)
{
    // Alpha sits in the top byte but comes out last: 0x80FF0000 gives 1, 0, 0 and about 0.502.
    return {static_cast<float>((color >> 16) & 0xFF) / 255.0f,
            static_cast<float>((color >> 8) & 0xFF) / 255.0f, static_cast<float>(color & 0xFF) / 255.0f,
            static_cast<float>((color >> 24) & 0xFF) / 255.0f};
}

VertexLayout vertexLayoutOf(DWORD fvf)
{
    VertexLayout layout;
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZ)
        layout.positionComponents = 3;
    else if (position == D3DFVF_XYZRHW)
        layout.positionComponents = 4;
    else
        return layout; // blend weights and the like are not drawn
    layout.pretransformed = position == D3DFVF_XYZRHW;
    // The offset walks the parts in the fixed order of the format, so parts that are not drawn,
    // such as the normal, must still be skipped. XYZRHW with diffuse and one texture set gives
    // diffuse at 16, texture coordinates at 20 and a stride of 28.
    UINT offset = layout.positionComponents * 4;
    if (fvf & D3DFVF_NORMAL)
        offset += 12;
    if (fvf & D3DFVF_PSIZE)
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        layout.diffuseOffset = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
        offset += 4;
    const DWORD texCoordSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field can hold up to 15. Returning here leaves valid false although some offsets
    // are already filled in, so check valid before using any other field.
    if (texCoordSets > 8)
        return layout;
    if (texCoordSets > 0)
        layout.texCoordOffset = static_cast<int>(offset);
    offset += texCoordSets * 8; // two floats a set
    layout.stride = offset;
    layout.valid = true;
    return layout;
}

} // namespace gfx
