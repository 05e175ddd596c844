// Pure parts of the graphics layer: matrices against hand-computed values,
// error names, vertex layouts and enum translations.

#include "platform/gfx/d3dx9.h"
#include "platform/gfx/dxerr.h"
#include "platform/gfx/device/gl_translate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using gfx::colorToFloats;
using gfx::glBlendFactorOf;
using gfx::primitiveShape;
using gfx::VertexLayout;
using gfx::vertexLayoutOf;

namespace {

// The constants are checked at compile time, so a wrong value stops the build before a test can
// run with it.
static_assert(D3DTS_WORLD == 256);
// The position, colour and texture bits add up to 0x004 + 0x040 + 0x100 = 0x144. The vertex layout
// test below passes 0x144 and 0x42 as bare numbers and relies on these two lines for their
// meaning.
static_assert((D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1) == 0x144);
static_assert((D3DFVF_XYZ | D3DFVF_DIFFUSE) == 0x42);
static_assert(D3DRS_CULLMODE == 22 && D3DRS_LIGHTING == 137 && D3DRS_ZENABLE == 7);
static_assert(D3DCOLOR_ARGB(0xAF, 0xAA, 0x9B, 0x70) == 0xAFAA9B70);
// RGBA takes alpha last but stores it in the top byte, so (1, 2, 3, 4) becomes 0x04010203. XRGB
// fills that byte with 0xFF.
static_assert(D3DCOLOR_RGBA(1, 2, 3, 4) == 0x04010203 && D3DCOLOR_XRGB(1, 2, 3) == 0xFF010203);
static_assert(D3DERR_INVALIDCALL == static_cast<HRESULT>(0x8876086C));
static_assert(D3DXERR_INVALIDDATA == static_cast<HRESULT>(0x88760B59));

// Where a point lands on a 512 x 512 target, in pixels.
void project(const D3DXVECTOR3& point, const D3DXMATRIX& transform, float* x, float* y)
{
    D3DXVECTOR3 ndc;
    // TransformCoord divides by w, so the result is already in the -1 to 1 range. The viewport
    // step then maps x = 0 to pixel 256 and turns y over, because pixel rows count downwards.
    D3DXVec3TransformCoord(&ndc, &point, &transform);
    *x = (ndc.x + 1.0f) * 256.0f;
    *y = (1.0f - ndc.y) * 256.0f;
}

// Compares with a tolerance because quarter turns in single precision leave tiny remainders where
// the exact answer is 0.
void expectVector(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}

TEST(GfxMatrices, LookAtAndPerspectiveMatchTheHandComputedValues)
{
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    // The camera looks along +z with +y up, so its axes are the world's and the view is a pure
    // shift by +5. That is why an exact comparison holds.
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMATRIX expectedView;
    D3DXMatrixTranslation(&expectedView, 0, 0, 5);
    EXPECT_EQ(expectedView, view);

    // With near 1 and far 100, depth is (z * 100/99 - 100/99) / z: z = 1 gives 0 and z = 100 gives
    // 1. The 1 in _34 copies z into w for that division.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1.0f, 1.0f, 100.0f);
    const float cotangent = 1.0f / std::tan(D3DX_PI / 8); // 2.4142
    EXPECT_NEAR(cotangent, projection._11, 1e-5f);
    EXPECT_NEAR(cotangent, projection._22, 1e-5f);
    EXPECT_NEAR(100.0f / 99.0f, projection._33, 1e-6f);
    EXPECT_EQ(1.0f, projection._34);
    EXPECT_NEAR(-100.0f / 99.0f, projection._43, 1e-6f);
    EXPECT_EQ(0.0f, projection._44);
}

TEST(GfxMatrices, TheSphereCamerasPutTheCentreWhereTheDesignSays)
{
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, -5.0f), at(-0.9f, -0.95f, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 100.0f);
    float x = 0, y = 0;
    // The camera aims left of and below the origin, so the origin appears right of and above the
    // middle. Its ndc is about (0.442, 0.451), which gives pixel (369.2, 140.4).
    project(D3DXVECTOR3(0, 0, 0), view * projection, &x, &y);
    EXPECT_NEAR(369.0f, x, 1.5f);
    EXPECT_NEAR(140.0f, y, 1.5f);
}

TEST(GfxMatrices, YawPitchRollRollsThenPitchesThenYaws)
{
    D3DXMATRIX rotation;
    // Three equal quarter turns make the order visible: yaw, then pitch, then roll would send +x
    // to -x instead of back to +x.
    D3DXMatrixRotationYawPitchRoll(&rotation, D3DX_PI / 2, D3DX_PI / 2, D3DX_PI / 2);
    D3DXVECTOR3 out;
    const D3DXVECTOR3 xAxis(1, 0, 0), yAxis(0, 1, 0);
    D3DXVec3TransformCoord(&out, &xAxis, &rotation);
    expectVector(D3DXVECTOR3(1, 0, 0), out); // roll: +y, pitch: +z, yaw: +x
    D3DXVec3TransformCoord(&out, &yAxis, &rotation);
    expectVector(D3DXVECTOR3(0, 0, 1), out); // roll: -x, pitch: -x, yaw: +z

    D3DXMATRIX yawOnly;
    D3DXMatrixRotationYawPitchRoll(&yawOnly, D3DX_PI / 2, 0, 0);
    D3DXVec3TransformCoord(&out, &xAxis, &yawOnly);
    expectVector(D3DXVECTOR3(0, 0, -1), out); // left-handed: x turns towards -z
}

TEST(GfxMatrices, MultiplyAppliesTheLeftMatrixFirstAndTransposeSwaps)
{
    D3DXMATRIX scale, move, both, transposed;
    D3DXMatrixScaling(&scale, 2, 3, 4);
    D3DXMatrixTranslation(&move, 1, 1, 1);
    // (1, 1, 1) is scaled to (2, 3, 4) and then moved to (3, 4, 5). The opposite order would give
    // (4, 6, 8).
    D3DXMatrixMultiply(&both, &scale, &move);
    D3DXVECTOR3 out;
    const D3DXVECTOR3 one(1, 1, 1);
    D3DXVec3TransformCoord(&out, &one, &both);
    expectVector(D3DXVECTOR3(3, 4, 5), out);
    // Squaring applies scale and move twice: (3, 4, 5) becomes (6, 12, 20) and then (7, 13, 21).
    // Writing results into the output while still reading the inputs would spoil this.
    D3DXMatrixMultiply(&both, &both, &both); // output may alias the inputs
    D3DXVec3TransformCoord(&out, &one, &both);
    expectVector(D3DXVECTOR3(7, 13, 21), out);
    // With row vectors the x shift sits in _41, so transposing must carry it to _14 and leave 0
    // behind.
    D3DXMatrixTranspose(&transposed, &move);
    EXPECT_EQ(1.0f, transposed._14);
    EXPECT_EQ(0.0f, transposed._41);
}

TEST(GfxErrorNames, KnownCodesByNameAndUnknownCodesByNumber)
{
    const struct {
        HRESULT code;
        const char16_t* name;
    } cases[] = {
        {D3DERR_INVALIDCALL, u"D3DERR_INVALIDCALL"},
        {D3DERR_NOTAVAILABLE, u"D3DERR_NOTAVAILABLE"},
        {D3DERR_OUTOFVIDEOMEMORY, u"D3DERR_OUTOFVIDEOMEMORY"},
        {D3DXERR_INVALIDDATA, u"D3DXERR_INVALIDDATA"},
        {E_FAIL, u"E_FAIL"},
        {E_OUTOFMEMORY, u"E_OUTOFMEMORY"},
        {S_OK, u"S_OK"},
        {static_cast<HRESULT>(0x12345678), u"Unknown error 0x12345678"},
    };
    // Both sides become strings so that the text is compared and not the pointers.
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(c.name), std::u16string(DXGetErrorString(c.code)));
}

TEST(GfxTranslation, VertexLayoutsOfThePlayersFormats)
{
    // Position with rhw takes four floats, 16 bytes, then the colour 4 and one pair of texture
    // coordinates 8, which makes 28.
    const VertexLayout screen = vertexLayoutOf(0x144);
    EXPECT_TRUE(screen.valid && screen.pretransformed);
    EXPECT_EQ(28u, screen.stride);
    EXPECT_EQ(16, screen.diffuseOffset);
    EXPECT_EQ(20, screen.texCoordOffset);

    // Three floats put the colour at 12 and the stride at 16. An offset of -1 marks a part the
    // format lacks.
    const VertexLayout sphere = vertexLayoutOf(0x42);
    EXPECT_TRUE(sphere.valid && !sphere.pretransformed);
    EXPECT_EQ(16u, sphere.stride);
    EXPECT_EQ(12, sphere.diffuseOffset);
    EXPECT_EQ(-1, sphere.texCoordOffset);

    const VertexLayout positions = vertexLayoutOf(D3DFVF_XYZ);
    EXPECT_EQ(12u, positions.stride);
    EXPECT_EQ(-1, positions.diffuseOffset);

    // A format without a position bit has no usable layout.
    EXPECT_FALSE(vertexLayoutOf(0).valid);
}

TEST(GfxTranslation, PrimitiveCountsAndBlendFactors)
{
    // A strip needs n + 2 vertices, a line list 2n and a point list n. An unknown type such as 99
    // yields 0 vertices.
    EXPECT_EQ(4u, primitiveShape(D3DPT_TRIANGLESTRIP, 2).vertexCount);
    EXPECT_EQ(260u, primitiveShape(D3DPT_LINELIST, 130).vertexCount);
    EXPECT_EQ(62u, primitiveShape(D3DPT_POINTLIST, 62).vertexCount);
    EXPECT_EQ(0u, primitiveShape(D3DPT_POINTLIST, 0).vertexCount);
    EXPECT_EQ(0u, primitiveShape(99, 3).vertexCount);

    EXPECT_EQ(static_cast<GLenum>(GL_CONSTANT_COLOR), glBlendFactorOf(D3DBLEND_BLENDFACTOR));
    EXPECT_EQ(static_cast<GLenum>(GL_ONE_MINUS_DST_COLOR), glBlendFactorOf(D3DBLEND_INVDESTCOLOR));
    EXPECT_EQ(static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA), glBlendFactorOf(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(static_cast<GLenum>(GL_ZERO), glBlendFactorOf(D3DBLEND_ZERO));

    // The packed colour is alpha, red, green, blue, but the floats come out red first and alpha
    // last: 0x80 ends up in color[3] and 0x40 in color[1].
    const auto color = colorToFloats(0x80FF4000);
    EXPECT_FLOAT_EQ(1.0f, color[0]);
    EXPECT_FLOAT_EQ(64.0f / 255.0f, color[1]);
    EXPECT_FLOAT_EQ(0.0f, color[2]);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, color[3]);
}

} // namespace
