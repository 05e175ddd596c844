// Effect files on the real device: what a pass draws is read back and
// compared pixel by pixel with the fixed-function drawing of the same
// geometry; Begin and End leave the device as they found it; several
// textures are sampled at once; broken files fail with their reasons.

#include "support/device_fixture.h"

#include "platform/gfx/d3dx9_effect.h"

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

namespace {

// Red 0x10, green 0x20 and blue 0x30 differ, so a blended result shows which channel was added to.
// The expected colours further down are worked out from this value.
constexpr D3DCOLOR kBackground = 0xFF102030;

// Texel (x, y): x and y in red and green, their high bits in blue.
D3DCOLOR mappingTexel(UINT x, UINT y)
{
    // Gives each texel of a 512 by 512 texture its own colour, so sampling a neighbour shows up as
    // a different texel. For example (300, 5) has red 300 & 0xFF = 44, green 5 and blue 1 << 4 =
    // 16; without the high bits in blue it would look the same as (44, 5).
    return D3DCOLOR_ARGB(255, x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8));
}

// Makes stage 0 hand on the vertex colour for both colour and alpha, whatever texture is bound.
// The tests use it where the fixed function should draw plain vertex colours.
void selectDiffuse(IDirect3DDevice9* device)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
}

// Copies the text out, so the caller may release the buffer afterwards; this function does not
// release it. A null buffer gives an empty string. The size check expects the terminating zero to
// be counted in the buffer size.
std::string errorText(ID3DXBuffer* errors)
{
    if (errors == nullptr)
        return {};
    const auto* text = static_cast<const char*>(errors->GetBufferPointer());
    EXPECT_EQ(std::strlen(text) + 1, errors->GetBufferSize());
    return text;
}

// Gives the tests the steps they share: creating an effect, taking a frame from a known start, and
// drawing inside a pass.
class GfxEffect : public DeviceTest {
protected:
    // Returns null when creation fails, after recording the failure with the error text. It uses
    // EXPECT because an ASSERT cannot be used in a function that returns a value, so callers check
    // for null themselves. The caller owns the returned effect and must release it.
    ID3DXEffect* makeEffect(const std::string& text)
    {
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        // The length is that of the text alone, without a terminating zero.
        const HRESULT result = D3DXCreateEffect(device_, text.data(), static_cast<UINT>(text.size()), nullptr,
                                                nullptr, D3DXFX_NOT_CLONEABLE, nullptr, &effect, &errors);
        EXPECT_EQ(D3D_OK, result) << errorText(errors);
        if (errors != nullptr)
            errors->Release();
        return effect;
    }

    // Clears the back buffer, draws and reads it back.
    Image frameOf(const std::function<void()>& draw)
    {
        // Each frame starts from the same colour, so two frames can differ only in what was drawn.
        // A draw that puts down nothing leaves kBackground, which a test can look for.
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
        draw();
        return readTarget();
    }

    // Runs the draw inside pass 0 of the effect.
    static void inPass(ID3DXEffect* effect, const std::function<void()>& draw)
    {
        // The steps use EXPECT, so a failure in one of them does not skip EndPass and End, and the
        // device is not left in the middle of an effect for the rest of the test.
        UINT passes = 0;
        EXPECT_EQ(D3D_OK, effect->Begin(&passes, 0));
        EXPECT_EQ(D3D_OK, effect->BeginPass(0));
        draw();
        EXPECT_EQ(D3D_OK, effect->EndPass());
        EXPECT_EQ(D3D_OK, effect->End());
    }
};

// What the default stage 0 does with a texture: texel times diffuse.
constexpr const char* kTexturedQuadFile = R"(
texture Map_Tex
technique quad
pass 0
vertex
out vec4 diffuse;
out vec2 uv;
void main() {
    gl_Position = gfxFromPixels(gfxPosition);
    diffuse = gfxDiffuse;
    uv = gfxTexCoord;
}
end
fragment
in vec4 diffuse;
in vec2 uv;
out vec4 fragColor;
void main() {
    fragColor = texture(Map_Tex, uv) * diffuse;
}
end
)";

TEST_F(GfxEffect, PreTransformedQuadsLandOnTheFixedFunctionPixels)
{
    // The inside point is a pixel the quad surely covers, such as (10, 500) for the quad from -20
    // to 40 across and 480 to 530 down.
    struct Quad {
        float left, top, right, bottom;
        int insideX, insideY;
    };
    // The whole target, edges between pixel centres, and a quad half off the target.
    const Quad quads[] = {{0, 0, 512, 512, 300, 300},
                          {100.5f, 50.25f, 300.75f, 200.5f, 200, 100},
                          {-20, 480, 40, 530, 10, 500}};
    IDirect3DTexture9* texture = makeTexture(512, 512, mappingTexel);
    ID3DXEffect* effect = makeEffect(kTexturedQuadFile);
    ASSERT_NE(nullptr, effect);
    ASSERT_EQ(D3D_OK, effect->SetTexture("Map_Tex", texture));
    // The same texture is bound twice over: to stage 0 for the fixed-function frame and to the
    // parameter Map_Tex for the effect's frame.
    device_->SetTexture(0, texture);
    for (const Quad& q : quads) {
        SCOPED_TRACE(q.left);
        // The diffuse colour is not white and has different channels, so a shader that left out
        // the multiplication or swapped channels would not match.
        const Image fixed = frameOf([&] { drawQuad(q.left, q.top, q.right, q.bottom, 0xFFC08040); });
        const Image effected =
            frameOf([&] { inPass(effect, [&] { drawQuad(q.left, q.top, q.right, q.bottom, 0xFFC08040); }); });
        // Two empty frames would also compare equal, so this first makes sure that the effect drew
        // something.
        EXPECT_NE(kBackground, effected.at(q.insideX, q.insideY));
        EXPECT_EQ(0, differingPixels(fixed, effected, "EffectQuad"));
    }
    // The texture is taken off stage 0 and the effect is released first, so that neither can still
    // hold the texture when its count is expected to reach 0.
    device_->SetTexture(0, nullptr);
    EXPECT_EQ(0u, effect->Release());
    EXPECT_EQ(0u, texture->Release());
}

// A lit-free coloured triangle and lines through a matrix parameter; the
// product is written the way each convention needs it.
std::string transformedFile(const char* product)
{
    // The product is pasted between the brackets of gfxFromClip, so "v * matWorldViewProjection"
    // gives gl_Position = gfxFromClip(v * matWorldViewProjection). The first raw string ends right
    // after the opening bracket and the second begins with the closing one. The first literal is
    // made a std::string because two C strings cannot be joined with +.
    return std::string(R"(
matrix matWorldViewProjection
technique transformed
pass 0
vertex
out vec4 diffuse;
void main() {
    vec4 v = vec4(gfxPosition.xyz, 1.0);
    gl_Position = gfxFromClip()") +
           product + R"();
    diffuse = gfxDiffuse;
}
end
fragment
in vec4 diffuse;
out vec4 fragColor;
void main() {
    fragColor = diffuse;
}
end
)";
}

// Draws the same geometry first through the three device transforms and then through one matrix
// parameter, once for each way of writing the product, and compares the frames.
TEST_F(GfxEffect, MatrixParametersPlaceVerticesAsTheDeviceTransformsDo)
{
    D3DXMATRIX world, turn, move, view, projection;
    D3DXMatrixRotationYawPitchRoll(&turn, 0.3f, 0.5f, 0.7f);
    D3DXMatrixTranslation(&move, 0.4f, -0.2f, 0.5f);
    // D3DX multiplies row vectors from the left, so the leftmost matrix acts first: the geometry
    // is turned, then moved. The same order gives world * view * projection below.
    world = turn * move;
    const D3DXVECTOR3 eye(0, 0, -2.2f), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1.0f, 1.0f, 100.0f);
    const D3DXMATRIX product = world * view * projection;
    D3DXMATRIX transposed;
    // GLSL takes v as a column in M * v and as a row in v * M. The D3DX product is made for rows,
    // so the column form needs its transpose.
    D3DXMatrixTranspose(&transposed, &product);

    const ColorVertex triangle[3] = {
        {-1, -1, 0, 0xFFFF0000}, {0, 1, 0.3f, 0xFF00FF00}, {1, -0.5f, -0.3f, 0xFF0000FF}};
    const ColorVertex lines[6] = {{-1, 1, 0, 0xFFFFFFFF},     {1, 1, 0, 0xFFFFFFFF},
                                  {-1, -1, 0.5f, 0xFFFFFF00}, {1, 1, -0.5f, 0xFFFFFF00},
                                  {0, -1, 0, 0xFF00FFFF},     {0.2f, 1, 1, 0xFF00FFFF}};
    // Both frames run this same lambda, and it sets the vertex format itself, so they do not
    // depend on what was set before.
    auto draw = [&] {
        device_->SetFVF(kColorVertexFvf);
        EXPECT_EQ(D3D_OK, device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ColorVertex)));
        EXPECT_EQ(D3D_OK, device_->DrawPrimitiveUP(D3DPT_LINELIST, 3, lines, sizeof(ColorVertex)));
    };
    // The turned triangle could face away from the eye. If it were culled, it would be missing
    // from both frames and the comparison would show nothing about it. The effect file sets no
    // cull mode, so this holds for its pass too.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    selectDiffuse(device_);
    device_->SetTransform(D3DTS_WORLD, &world);
    device_->SetTransform(D3DTS_VIEW, &view);
    device_->SetTransform(D3DTS_PROJECTION, &projection);
    const Image fixed = frameOf(draw);

    // One way of writing the product in the shader, the matrix that suits it, and how many pixels
    // of the whole frame may differ from the fixed-function frame.
    struct Convention {
        const char* product;
        const D3DXMATRIX* matrix;
        int differingAllowed;
    };
    // mul(M, v) with M the transpose: the fixed-function program's own
    // arithmetic, so every pixel matches. mul(v, M) with M itself: the same
    // sums in another order, so an edge pixel may round the other way; a
    // matrix read the wrong way round would move thousands.
    for (const Convention& convention : {Convention{"matWorldViewProjection * v", &transposed, 0},
                                         Convention{"v * matWorldViewProjection", &product, 8}}) {
        SCOPED_TRACE(convention.product);
        ID3DXEffect* effect = makeEffect(transformedFile(convention.product));
        ASSERT_NE(nullptr, effect);
        ASSERT_EQ(D3D_OK, effect->SetMatrix("matWorldViewProjection", convention.matrix));
        const Image effected = frameOf([&] { inPass(effect, draw); });
        // The bound is the row's own: 0 for the transposed matrix, up to 8 for the product as it
        // is.
        EXPECT_LE(differingPixels(fixed, effected, "EffectTransform"), convention.differingAllowed);
        EXPECT_EQ(0u, effect->Release());
    }
}

// Adds a constant colour to the target: with both blend factors One the result is source plus
// destination. The fragment code ignores the vertex colour, which makes it easy to tell whether
// this program or the fixed function drew a quad. The tests of call order and of a released device
// use this file as well.
constexpr const char* kStatesFile = R"(
vector color
technique states
pass 0
state AlphaBlendEnable = true
state SrcBlend = One
state DestBlend = One
state CullMode = None
vertex
void main() { gl_Position = gfxFromPixels(gfxPosition); }
end
fragment
out vec4 fragColor;
void main() { fragColor = color; }
end
)";

// Follows the device state through a saved Begin and End, then through one with
// D3DXFX_DONOTSAVESTATE, checking both the values read back and the pixels drawn.
TEST_F(GfxEffect, EndPutsBackWhatBeginFoundAndDrawsGoBackToTheFixedFunction)
{
    IDirect3DTexture9* texture = makeTexture(4, 4, [](UINT, UINT) { return 0xFFFFFFFFu; });
    ID3DXEffect* effect = makeEffect(kStatesFile);
    ASSERT_NE(nullptr, effect);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    ASSERT_EQ(D3D_OK, effect->SetValue("color", blue, sizeof blue));
    selectDiffuse(device_);
    device_->SetTexture(0, texture);
    // Culling is set to something other than the pass's None, so that both the change and its
    // undoing can be seen.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);

    // Reads the state back from the device each time it is called, so the same lambda serves
    // before, inside and after the pass.
    auto renderState = [this](D3DRENDERSTATETYPE state) {
        DWORD value = 0;
        device_->GetRenderState(state, &value);
        return value;
    };
    auto stageState = [this](D3DTEXTURESTAGESTATETYPE type) {
        DWORD value = 0;
        device_->GetTextureStageState(0, type, &value);
        return value;
    };

    // An ASSERT inside this lambda leaves only the lambda. The frame is still read back and the
    // checks below still run.
    const Image frame = frameOf([&] {
        UINT passes = 0;
        ASSERT_EQ(D3D_OK, effect->Begin(&passes, 0));
        EXPECT_EQ(1u, passes);
        ASSERT_EQ(D3D_OK, effect->BeginPass(0));
        // Read after BeginPass, when the states of the pass must be on the device.
        EXPECT_EQ(static_cast<DWORD>(TRUE), renderState(D3DRS_ALPHABLENDENABLE));
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_ONE), renderState(D3DRS_DESTBLEND));
        EXPECT_EQ(static_cast<DWORD>(D3DCULL_NONE), renderState(D3DRS_CULLMODE));
        drawQuad(0, 0, 256, 512, 0xFFFFFFFF); // blue added to the background
        // The caller's own changes inside Begin..End are undone too.
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        // The third of the caller's changes, after a stage state and a sampler state, so that each
        // kind of binding is checked again after End.
        device_->SetTexture(0, nullptr);
        EXPECT_EQ(D3D_OK, effect->EndPass());
        EXPECT_EQ(D3D_OK, effect->End());
        // Blending must be off again here. Were it still adding, the red would pick up the
        // background's green and blue and read 0xFFFF2030 instead of 0xFFFF0000.
        drawQuad(256, 0, 512, 512, 0xFFFF0000); // the fixed function again, with the states of before
    });
    EXPECT_EQ(static_cast<DWORD>(FALSE), renderState(D3DRS_ALPHABLENDENABLE));
    // The test never sets the destination blend itself, so the value to come back is the Direct3D
    // default, ZERO. The same goes for the WRAP address mode below.
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_ZERO), renderState(D3DRS_DESTBLEND));
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_CCW), renderState(D3DRS_CULLMODE));
    EXPECT_EQ(static_cast<DWORD>(D3DTOP_SELECTARG1), stageState(D3DTSS_COLOROP));
    DWORD address = 0;
    device_->GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
    EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_WRAP), address);
    // GetTexture adds a reference to what it returns. It is given back below, or the texture's
    // count at the end of the test would not reach 0.
    IDirect3DBaseTexture9* bound = nullptr;
    device_->GetTexture(0, &bound);
    EXPECT_EQ(texture, bound);
    if (bound != nullptr)
        bound->Release();
    // The left half is background plus blue: red 0x10 + 0 and green 0x20 + 0 stay, and blue 0x30 +
    // 0xFF is held at 0xFF. The quad's own white does not appear, since the fragment code writes
    // the parameter.
    EXPECT_EQ(0xFF1020FFu, frame.at(100, 300));
    EXPECT_EQ(0xFFFF0000u, frame.at(400, 300));

    // Without saving, the pass's states stay.
    UINT passes = 0;
    // Run after the saved round, when blending is off and culling is CCW again, so the values
    // found afterwards can only come from this pass.
    ASSERT_EQ(D3D_OK, effect->Begin(&passes, D3DXFX_DONOTSAVESTATE));
    ASSERT_EQ(D3D_OK, effect->BeginPass(0));
    EXPECT_EQ(D3D_OK, effect->EndPass());
    EXPECT_EQ(D3D_OK, effect->End());
    EXPECT_EQ(static_cast<DWORD>(TRUE), renderState(D3DRS_ALPHABLENDENABLE));
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_NONE), renderState(D3DRS_CULLMODE));

    device_->SetTexture(0, nullptr);
    EXPECT_EQ(0u, effect->Release());
    EXPECT_EQ(0u, texture->Release());
}

// Texture k is on unit k: the unused first texture moves the two read ones
// to units 1 and 2; Never_Tex is a target nobody has drawn.
constexpr const char* kThreeTexturesFile = R"(
texture Unused_Tex
texture Picture_Tex
texture Target_Tex address = clamp
texture Never_Tex
technique mix
pass 0
vertex
out vec2 uv;
void main() {
    gl_Position = gfxFromPixels(gfxPosition);
    uv = gfxTexCoord;
}
end
fragment
in vec2 uv;
out vec4 fragColor;
void main() {
    vec4 sum = texture(Picture_Tex, uv) + texture(Target_Tex, uv);
    fragColor = vec4(sum.rgb, 1.0 - texture(Never_Tex, uv).a);
}
end
)";

// Each source has its own channel: the picture gives only red and the target only green or blue.
// Their sum therefore shows what each of the two units read, and a swapped or missing texture
// changes the expected colour.
TEST_F(GfxEffect, SeveralTexturesAreSampledAtOnce)
{
    // Red 0x20, 0x40 / 0x60, 0x80 in four quadrants.
    IDirect3DTexture9* picture =
        makeTexture(2, 2, [](UINT x, UINT y) { return D3DCOLOR_ARGB(255, 0x20 + 0x20 * (x + 2 * y), 0, 0); });
    IDirect3DTexture9* target = nullptr;
    IDirect3DTexture9* never = nullptr;
    // Direct3D accepts render targets only in the default pool. The loop runs over the addresses
    // of the two pointers so that CreateTexture can fill them in.
    for (IDirect3DTexture9** made : {&target, &never})
        ASSERT_EQ(D3D_OK, device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                 D3DPOOL_DEFAULT, made, nullptr));
    // The target: green on its left half, blue on its right.
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* surface = nullptr;
    // The back buffer is remembered so that it can be made the target again after the two clears.
    device_->GetRenderTarget(0, &backBuffer);
    target->GetSurfaceLevel(0, &surface);
    device_->SetRenderTarget(0, surface);
    // Left, top, right, bottom, with the right and bottom edges outside the rectangle, so the two
    // halves meet at column 32 without overlapping.
    const D3DRECT left{0, 0, 32, 64}, right{32, 0, 64, 64};
    device_->Clear(1, &left, D3DCLEAR_TARGET, 0xFF00C000, 1.0f, 0);
    device_->Clear(1, &right, D3DCLEAR_TARGET, 0xFF0000E0, 1.0f, 0);
    // Done before the effect draws: the texture is about to be sampled, and a surface must not be
    // drawn to and sampled at the same time.
    device_->SetRenderTarget(0, backBuffer);
    // GetSurfaceLevel and GetRenderTarget each added a reference; both are given back here, so the
    // release counts at the end can come out at 0.
    surface->Release();
    backBuffer->Release();

    ID3DXEffect* effect = makeEffect(kThreeTexturesFile);
    ASSERT_NE(nullptr, effect);
    ASSERT_EQ(D3D_OK, effect->SetTexture("Picture_Tex", picture));
    ASSERT_EQ(D3D_OK, effect->SetTexture("Target_Tex", target));
    ASSERT_EQ(D3D_OK, effect->SetTexture("Never_Tex", never));
    const Image frame = frameOf([&] { inPass(effect, [&] { drawQuad(0, 0, 512, 512, 0xFFFFFFFF); }); });
    // The top left quadrant takes red 0x20 from the picture and green 0xC0 from the target. Alpha
    // is 1.0 minus that of Never_Tex, so 0xFF means the target nobody drew to reads as alpha 0.
    EXPECT_EQ(0xFF20C000u, frame.at(100, 100));
    EXPECT_EQ(0xFF4000E0u, frame.at(400, 100));
    EXPECT_EQ(0xFF60C000u, frame.at(100, 400));
    // The bottom right quadrant: x = 1 and y = 1 give red 0x20 + 0x20 * 3 = 0x80, and the target's
    // right half gives blue 0xE0.
    EXPECT_EQ(0xFF8000E0u, frame.at(400, 400));

    // The effect is released before the textures that were set on it, so each texture's own
    // release must be its last.
    EXPECT_EQ(0u, effect->Release());
    for (IDirect3DTexture9* texture : {picture, target, never})
        EXPECT_EQ(0u, texture->Release());
}

// One call of D3DXCreateEffect with the result it must give. Only parts of the error text are
// listed, because the rest of a compile or link message is worded by the GL driver.
struct CreationCase {
    const char* name;
    std::string text;
    std::vector<D3DXMACRO> defines; // ends with {nullptr, nullptr} when given
    HRESULT result;
    std::vector<std::string> errorParts; // each must appear in the error text
};

void PrintTo(const CreationCase& creation, std::ostream* out) { *out << creation.name; }

// The pieces have fixed lengths of two, three and four lines, so the line numbers in the rows
// below can be counted from them.
const std::string kPassOpen = "technique t\npass 0\n";
const std::string kPlainVertex = "vertex\nvoid main() { gl_Position = gfxFromPixels(gfxPosition); }\nend\n";
const std::string kPlainFragment = "fragment\nout vec4 c;\nvoid main() { c = vec4(1.0); }\nend\n";

// Built from the strings above, so it must stay below them: within one file, globals are
// initialised in the order they are written. The results fall into groups: D3DXERR_INVALIDDATA
// when the file format is wrong, E_FAIL when GLSL does not compile or link, and D3DERR_INVALIDCALL
// for unusable defines. The link row compiles but has paint in place of main. In
// DefineOverTwoLines the line break would turn the rest of the value into a directive of its own.
const CreationCase kCreationCases[] = {
    {"NotTheFormat",
     "float a\nsampler2D s\n" + kPassOpen + kPlainVertex + kPlainFragment,
     {},
     D3DXERR_INVALIDDATA,
     {"line 2: unknown parameter type 'sampler2D'"}},
    // Line 4 of the file holds the fault: GL's message names it.
    {"VertexCodeDoesNotCompile",
     kPassOpen + "vertex\nvoid main() { gl_Position = undeclared; }\nend\n" + kPlainFragment,
     {},
     E_FAIL,
     {"pass 0: vertex code does not compile", "0:4("}},
    {"FragmentCodeOfPassOneDoesNotCompile",
     kPassOpen + kPlainVertex + kPlainFragment + "pass 1\n" + kPlainVertex +
         "fragment\nvoid main() { x; }\nend\n",
     {},
     E_FAIL,
     {"pass 1: fragment code does not compile"}},
    {"ProgramDoesNotLink",
     kPassOpen + kPlainVertex + "fragment\nout vec4 c;\nvoid paint() { c = vec4(1.0); }\nend\n",
     {},
     E_FAIL,
     {"pass 0: the program does not link"}},
    {"DefinesReachTheCode",
     kPassOpen + kPlainVertex + "fragment\nout vec4 c;\nvoid main() { c = vec4(LEVEL); }\nend\n",
     {{"LEVEL", "0.5"}, {nullptr, nullptr}},
     D3D_OK,
     {}},
    {"DefineNameNotAnIdentifier",
     kPassOpen + kPlainVertex + kPlainFragment,
     {{"2", "1"}, {nullptr, nullptr}},
     D3DERR_INVALIDCALL,
     {}},
    {"DefineOverTwoLines",
     kPassOpen + kPlainVertex + kPlainFragment,
     {{"A", "1\n#error"}, {nullptr, nullptr}},
     D3DERR_INVALIDCALL,
     {}},
};

// Takes WithParamInterface rather than TestWithParam, which would bring in a second copy of the
// gtest base class beside the one that GfxEffect already has.
class GfxEffectCreation : public GfxEffect, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(GfxEffectCreation, GivesItsResultAndErrorText)
{
    const CreationCase& creation = GetParam();
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    // Null is passed explicitly for no defines, since data() of an empty vector need not be null
    // and there would be no closing {nullptr, nullptr} entry to stop at.
    const HRESULT result = D3DXCreateEffect(
        device_, creation.text.data(), static_cast<UINT>(creation.text.size()),
        creation.defines.empty() ? nullptr : creation.defines.data(), nullptr, 0, nullptr, &effect, &errors);
    const std::string text = errorText(errors);
    EXPECT_EQ(creation.result, result) << text;
    EXPECT_EQ(result == D3D_OK, effect != nullptr);
    // There is an error text exactly when the file itself was at fault; success and refused
    // arguments both leave the pointer null.
    EXPECT_EQ(result == D3D_OK || result == D3DERR_INVALIDCALL, errors == nullptr);
    for (const std::string& part : creation.errorParts)
        EXPECT_NE(std::string::npos, text.find(part)) << text;
    if (effect != nullptr) {
        EXPECT_EQ(0u, effect->Release());
    }
    if (errors != nullptr) {
        // Nothing else may hold the buffer, so the caller's release must be the last one.
        EXPECT_EQ(0u, errors->Release());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GfxEffectCreation, ::testing::ValuesIn(kCreationCases),
                         [](const ::testing::TestParamInfo<CreationCase>& row) { return row.param.name; });

TEST_F(GfxEffect, ArgumentsAndCallsOutOfOrderAreRefused)
{
    const std::string text = kStatesFile;
    ID3DXEffect* effect = nullptr;
    // The pointer leads to no real pool object, so the test relies on the call being refused
    // before the pool is used.
    ID3DXEffectPool* pool = reinterpret_cast<ID3DXEffectPool*>(&effect); // any non-null pool
    // Each of these calls has one bad argument: no device, a length of 0, or a pool. The effect
    // pointer must still be null after all three.
    EXPECT_EQ(D3DERR_INVALIDCALL,
              D3DXCreateEffect(nullptr, text.data(), 10, nullptr, nullptr, 0, nullptr, &effect, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL,
              D3DXCreateEffect(device_, text.data(), 0, nullptr, nullptr, 0, nullptr, &effect, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateEffect(device_, text.data(), static_cast<UINT>(text.size()),
                                                   nullptr, nullptr, 0, pool, &effect, nullptr));
    EXPECT_EQ(nullptr, effect);
    // A broken file without an error buffer.
    EXPECT_EQ(D3DXERR_INVALIDDATA,
              D3DXCreateEffect(device_, "pass 0", 6, nullptr, nullptr, 0, nullptr, &effect, nullptr));

    effect = makeEffect(text);
    ASSERT_NE(nullptr, effect);
    D3DXMATRIX matrix;
    D3DXMatrixIdentity(&matrix);
    const float four[4] = {1, 2, 3, 4};
    const float five[5] = {1, 2, 3, 4, 5};
    // Setters refuse an unknown name, a null name and a parameter of another type; color is a
    // vector, so the float, matrix and texture setters all fail on it.
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetFloat("missing", 1.0f));
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetFloat(nullptr, 1.0f));
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetFloat("color", 1.0f)); // a vector
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetMatrix("color", &matrix));
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetTexture("color", nullptr));
    // Five floats are 20 bytes, more than the 16 of a vector. Fewer bytes are accepted, as the
    // next call shows with 12.
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->SetValue("color", five, sizeof five));
    EXPECT_EQ(D3D_OK, effect->SetValue("color", four, 12)); // x, y, z only

    UINT passes = 0;
    // From here on the calls are made out of order on purpose. A refused call must leave the
    // effect as it was, which is why the ASSERTs in between still expect the proper next call to
    // succeed.
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->BeginPass(0));
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->End());
    ASSERT_EQ(D3D_OK, effect->Begin(&passes, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->Begin(&passes, 0));
    // The file has a single pass, numbered 0, so 1 is out of range even though Begin has been
    // called.
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->BeginPass(1));
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->EndPass());
    ASSERT_EQ(D3D_OK, effect->BeginPass(0));
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->BeginPass(0));

    // Released inside its pass (so the pass's blending stays): the next draw
    // is the fixed function's.
    EXPECT_EQ(0u, effect->Release());
    // The pass left its One and One blending on. With it the green quad would come out as
    // 0xFF10FF30, the background added in, and not as the exact colour expected below.
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    selectDiffuse(device_);
    const Image frame = frameOf([&] { drawQuad(0, 0, 512, 512, 0xFF00FF00); });
    // Green shows that the effect's program is gone: it would have written color, set to 1, 2, 3
    // above, which is white once held to the range of the target.
    EXPECT_EQ(0xFF00FF00u, frame.at(200, 200));
}

TEST_F(GfxEffect, AnEffectOutlivingItsDeviceFailsItsCallsSafely)
{
    ID3DXEffect* effect = makeEffect(kStatesFile);
    ASSERT_NE(nullptr, effect);
    // A count of 0 means the effect keeps no counted reference to its device, so the device really
    // ends here while the effect lives on.
    EXPECT_EQ(0u, device_->Release());
    // The object is gone after its last release, so the pointer is cleared to keep anything later
    // from using it.
    device_ = nullptr;
    const float four[4] = {1, 2, 3, 4};
    EXPECT_EQ(D3D_OK, effect->SetValue("color", four, sizeof four)); // held by the effect alone
    UINT passes = 0;
    // Begin needs the device and must now report an error. BeginPass then fails as well, since no
    // Begin has succeeded.
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->Begin(&passes, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, effect->BeginPass(0));
    // The final release has to work without a device and still bring the count to 0.
    EXPECT_EQ(0u, effect->Release());
}

} // namespace
