// The device drawing on a real GL context, read back pixel by pixel: a table
// of drawing cases, each a few draws and the colours expected at chosen
// pixels (never corners). A failing case leaves its picture and the expected
// one in build/test-output/gfx.

#include "support/device_fixture.h"

#include <cstring>
#include <functional>
#include <ostream>
#include <thread>

namespace {

// Its three colour channels differ, so swapped channels would show in a probe. Blending cases rely
// on these values too: half-transparent white over red 0x10 must give 0x88.
constexpr D3DCOLOR kBackground = 0xFF102030;

DWORD floatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A pixel counted from the top left, within 0..kSize-1 because the test uses it to index an image
// row by row. An expected alpha of 0xFF means that the target's alpha is not compared.
struct Probe {
    int x, y;
    D3DCOLOR expected;
};

// The draw function runs inside an open scene, after the clear to kBackground and with culling and
// lighting off, so a case sets only the states it is about. A tolerance of 0 suits colours copied
// unchanged; the default of 2 leaves room for rounding in modulation and blending.
struct DrawCase {
    const char* name;
    std::function<void(DeviceTest&, IDirect3DDevice9*)> draw;
    std::vector<Probe> probes;
    int tolerance = 2;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside
// DrawCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const DrawCase& drawCase, std::ostream* out) { *out << drawCase.name; }

// Takes both colour and alpha from the vertices, so no texture is needed. Alpha is set as well
// because the source-alpha blending case reads it from this stage.
void selectDiffuse(IDirect3DDevice9* device)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
}

// Texel (x, y) of the mapping texture: x and y in red and green, their high
// bits in blue, so every texel of 512 x 512 differs.
D3DCOLOR mappingTexel(UINT x, UINT y)
{
    // Red and green hold only the low eight bits, so columns 44 and 300 would look alike without
    // blue. Texel (300, 7) is 0xFF2C0710: 300 is 0x12C, which leaves 0x2C in red and puts its high
    // bit in blue as 0x10.
    return D3DCOLOR_ARGB(255, x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8));
}

// The array reference fixes the length at two vertices, exactly what one line-list primitive
// reads.
void drawLine(IDirect3DDevice9* device, const ColorVertex (&line)[2])
{
    device->SetFVF(kColorVertexFvf);
    EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(ColorVertex)));
}

// Looks along +z from five units before the origin, with a 45 degree field of view and a square
// aspect. The world matrix is left alone, so a caller that needs another one sets it itself.
void setCamera(IDirect3DDevice9* device)
{
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 1.0f, 1.0f, 100.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

void drawPoint(IDirect3DDevice9* device, float x, float y, D3DCOLOR color)
{
    const ScreenVertex point{x, y, 1.0f, 1.0f, color, 0.5f, 0.5f};
    device->SetFVF(ScreenVertexFVF);
    EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point));
}

// The table is built once, before the tests run and while there is no device. All device work
// therefore sits inside the lambdas, which capture nothing and create their resources when called.
const std::vector<DrawCase>& drawCases()
{
    static const std::vector<DrawCase> cases = {
        {"ClearFillsTheTarget",
         [](DeviceTest&, IDirect3DDevice9*) {},
         {{100, 100, kBackground}, {400, 300, kBackground}},
         0},

        {"QuadPutsTexelIOnPixelI",
         [](DeviceTest& test, IDirect3DDevice9* device) {
             IDirect3DTexture9* texture = test.makeTexture(512, 512, mappingTexel);
             device->SetTexture(0, texture);
             // White vertices leave the texel unchanged under the default modulation. Neighbouring
             // texels differ in red or green, so a shift by one texel fails at tolerance 0.
             test.drawQuad(0, 0, 512, 512, 0xFFFFFFFF);
             texture->Release();
         },
         {{0, 200, mappingTexel(0, 200)},
          {511, 200, mappingTexel(511, 200)},
          {200, 0, mappingTexel(200, 0)},
          {200, 511, mappingTexel(200, 511)},
          {1, 1, mappingTexel(1, 1)},
          {255, 256, mappingTexel(255, 256)},
          {256, 255, mappingTexel(256, 255)},
          {300, 7, mappingTexel(300, 7)},
          {510, 510, mappingTexel(510, 510)}},
         0},

        {"QuadCoversExactlyItsPixels",
         [](DeviceTest& test, IDirect3DDevice9* device) {
             selectDiffuse(device);
             // Right and bottom edges are exclusive: columns 100..199 and rows 50..149 are filled.
             // The probes take the last pixel inside and the first outside on each side.
             test.drawQuad(100, 50, 200, 150, 0xFFFF0000);
         },
         {{100, 100, 0xFFFF0000},
          {199, 100, 0xFFFF0000},
          {150, 50, 0xFFFF0000},
          {150, 149, 0xFFFF0000},
          {99, 100, kBackground},
          {200, 100, kBackground},
          {150, 49, kBackground},
          {150, 150, kBackground}},
         0},

        {"DefaultStageModulatesTextureByDiffuse",
         [](DeviceTest& test, IDirect3DDevice9* device) {
             IDirect3DTexture9* texture = test.makeTexture(4, 4, [](UINT, UINT) { return 0xFFFF8040u; });
             device->SetTexture(0, texture);
             // 0x80 is 128/255, so red 0xFF becomes 0x80, green 0x80 becomes 0x40 and blue 0x40
             // becomes 0x20.
             test.drawQuad(0, 0, 256, 256, 0xFF808080);
             texture->Release();
         },
         {{128, 128, 0xFF804020}}},

        // Vertices without a colour are white and without texture
        // coordinates read texel (0, 0), whatever the draw before gave.
        {"MissingColourIsWhiteAndMissingCoordinatesReadTheFirstTexel",
         [](DeviceTest& test, IDirect3DDevice9* device) {
             // Only texel (0, 0) is orange, so coordinates pointing at another texel would show
             // blue.
             IDirect3DTexture9* texture = test.makeTexture(
                 4, 4, [](UINT x, UINT y) { return x + y == 0 ? 0xFFFF8040u : 0xFF0000FFu; });
             device->SetTexture(0, texture);
             // Leaves grey and non-zero coordinates as the last vertex values. If the next draw
             // picked them up, its pixel would be darkened or blue. This quad lies clear of the
             // next one, so both can be probed.
             test.drawQuad(300, 0, 310, 10, 0xFF808080);
             // Each row is x, y, z and the reciprocal w, with nothing after it, in strip order:
             // top left, top right, bottom left, bottom right.
             const float quad[4][4] = {{0, 0, 0, 1}, {256, 0, 0, 1}, {0, 256, 0, 1}, {256, 256, 0, 1}};
             device->SetFVF(D3DFVF_XYZRHW);
             EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]));
             texture->Release();
         },
         {{128, 128, 0xFFFF8040}, {305, 5, 0xFF000080}}},

        {"SelectArg1TextureIgnoresDiffuse",
         [](DeviceTest& test, IDirect3DDevice9* device) {
             IDirect3DTexture9* texture = test.makeTexture(4, 4, [](UINT, UINT) { return 0xFFFF8040u; });
             device->SetTexture(0, texture);
             device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             // Blue vertices make a wrong operation visible: modulating would give 0x000040
             // instead of the texture's 0xFF8040.
             test.drawQuad(0, 0, 256, 256, 0xFF0000FF);
             texture->Release();
         },
         {{128, 128, 0xFFFF8040}}},

        {"SelectArg2CurrentIsTheVertexColour",
         [](DeviceTest& test, IDirect3DDevice9* device) {
             IDirect3DTexture9* texture = test.makeTexture(4, 4, [](UINT, UINT) { return 0xFFFF8040u; });
             device->SetTexture(0, texture);
             device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
             // At stage 0 there is no earlier result, so D3DTA_CURRENT stands for the diffuse
             // colour.
             device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
             test.drawQuad(0, 0, 256, 256, 0xFF00FF00);
             texture->Release();
         },
         {{128, 128, 0xFF00FF00}}},

        {"SourceAlphaBlendingWithVertexAlpha",
         [](DeviceTest& test, IDirect3DDevice9* device) {
             selectDiffuse(device);
             device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
             device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
             device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
             // The same factors apply to the alpha channel, so source alpha is multiplied by
             // itself: 128 * 128/255 + 255 * 127/255 is about 191, the expected 0xBF.
             test.drawQuad(0, 0, 256, 256, 0x80FFFFFF);
         },
         // 0x80/255 of white over 0x102030
         {{128, 128, D3DCOLOR_ARGB(0xBF, 0x88, 0x90, 0x98)}, {300, 300, kBackground}}},

        {"TextureAlphaModulatedByVertexAlpha",
         [](DeviceTest& test, IDirect3DDevice9* device) {
             IDirect3DTexture9* texture = test.makeTexture(4, 4, [](UINT, UINT) { return 0x80FF0000u; });
             device->SetTexture(0, texture);
             device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
             device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
             device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
             device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
             device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
             device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
             // The product is about 64/255. Red becomes 64 + 16 * 191/255 = 76, or 0x4C; using
             // just one of the two alphas would give 0x88.
             test.drawQuad(0, 0, 256, 256, 0x80FFFFFF); // alpha 0.5 * 0.5
             texture->Release();
         },
         {{128, 128, D3DCOLOR_ARGB(0xCF, 0x4C, 0x18, 0x24)}}},

        {"BlendFactorWithInverseDestinationColour",
         [](DeviceTest& test, IDirect3DDevice9* device) {
             // Replaces the test's own clear, because the destination colour is itself a factor
             // here. Red gives 128 + 64 * (1 - 64/255) = 176, or 0xB0.
             device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF402000, 1.0f, 0);
             selectDiffuse(device);
             device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
             device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR);
             device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVDESTCOLOR);
             device->SetRenderState(D3DRS_BLENDFACTOR, 0x80808080);
             test.drawQuad(0, 0, 256, 256, 0xFFFFFFFF);
         },
         // source * 0x80/255 + destination * (1 - destination)
         {{128, 128, D3DCOLOR_ARGB(0x80, 0xB0, 0x9C, 0x80)}, {300, 300, 0xFF402000}}},

        {"LineListLandsWhereTheMatricesPutIt",
         [](DeviceTest&, IDirect3DDevice9* device) {
             selectDiffuse(device);
             setCamera(device);
             // At distance 5 a unit spans 256 / (5 tan(pi/8)) = 123.6 pixels from
             // the centre: x = 0.5 lands on column 317.8, that is pixel 318.
             D3DXMATRIX world;
             D3DXMatrixTranslation(&world, 0.5f, 0.0f, 0.0f);
             device->SetTransform(D3DTS_WORLD, &world);
             drawLine(device, {{0, -1, 0, 0xFFFF0000}, {0, 1, 0, 0xFFFF0000}});
             // Back to identity, so the green line is placed by its own coordinates: y = 0.5 lies
             // 61.8 pixels above the centre, on row 194, and x from -1 to 1 spans columns 132 to
             // 379.
             D3DXMatrixIdentity(&world);
             device->SetTransform(D3DTS_WORLD, &world);
             drawLine(device, {{-1, 0.5f, 0, 0xFF00FF00}, {1, 0.5f, 0, 0xFF00FF00}});
         },
         {{318, 200, 0xFFFF0000},
          {318, 300, 0xFFFF0000},
          {315, 200, kBackground},
          {321, 200, kBackground},
          {318, 100, kBackground},
          {200, 194, 0xFF00FF00},
          {300, 194, 0xFF00FF00},
          {200, 191, kBackground},
          {200, 197, kBackground},
          {100, 194, kBackground}},
         0},

        {"PointSpriteIsSixPixelsWithTheTextureAcross",
         [](DeviceTest& test, IDirect3DDevice9* device) {
             // Four quadrants: red, green / blue, white.
             IDirect3DTexture9* texture = test.makeTexture(2, 2, [](UINT x, UINT y) {
                 const D3DCOLOR colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
                 // Row by row: texel (1, 0) is green and (0, 1) is blue, so a flipped or
                 // transposed sprite fails a probe.
                 return colors[y * 2 + x];
             });
             device->SetTexture(0, texture);
             device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
             device->SetRenderState(D3DRS_POINTSIZE, floatBits(6.0f));
             // Six pixels centred on 100 cover 97..102 both ways; 96 and 103 must stay background.
             drawPoint(device, 100, 100, 0xFFFFFFFF);
             texture->Release();
         },
         {{97, 97, 0xFFFF0000},
          {102, 97, 0xFF00FF00},
          {97, 102, 0xFF0000FF},
          {102, 102, 0xFFFFFFFF},
          {96, 100, kBackground},
          {103, 100, kBackground},
          {100, 96, kBackground},
          {100, 103, kBackground}},
         0},

        {"PointWithoutSpritesIsOnePixelWhateverItsSize",
         [](DeviceTest&, IDirect3DDevice9* device) {
             selectDiffuse(device);
             // The size is set but sprites are not enabled, so the four neighbours must keep the
             // background.
             device->SetRenderState(D3DRS_POINTSIZE, floatBits(6.0f));
             drawPoint(device, 200, 150, 0xFFFFFF00);
         },
         {{200, 150, 0xFFFFFF00},
          {199, 150, kBackground},
          {201, 150, kBackground},
          {200, 149, kBackground},
          {200, 151, kBackground}},
         0},

        {"IndexedLinesThenSpritesFromOneBuffer",
         [](DeviceTest& test, IDirect3DDevice9* device) {
             // As the sphere draws: lines through an index buffer, then the
             // same transformed vertices as sprites.
             selectDiffuse(device);
             setCamera(device);
             const ColorVertex vertices[3] = {
                 {-1, 0, 0, 0xFFFF8000}, {0, 0, 0, 0xFFFF8000}, {0, 1, 0, 0xFFFF8000}};
             IDirect3DVertexBuffer9* buffer =
                 test.makeVertexBuffer(vertices, sizeof vertices, kColorVertexFvf);
             IDirect3DIndexBuffer9* indices = nullptr;
             EXPECT_EQ(D3D_OK,
                       device->CreateIndexBuffer(8, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr));
             void* locked = nullptr;
             EXPECT_EQ(D3D_OK, indices->Lock(0, 0, &locked, 0));
             // Two index pairs sharing vertex 1: a horizontal line from vertex 0 to the centre,
             // then a vertical one up to vertex 2. They fill the eight bytes of the buffer.
             const std::uint16_t lines[4] = {0, 1, 1, 2};
             std::memcpy(locked, lines, sizeof lines);
             indices->Unlock();
             device->SetStreamSource(0, buffer, 0, sizeof(ColorVertex));
             device->SetFVF(kColorVertexFvf);
             device->SetIndices(indices);
             EXPECT_EQ(D3D_OK, device->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, 3, 0, 2));
             device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
             device->SetRenderState(D3DRS_POINTSIZE, floatBits(6.0f));
             // Not indexed: reads the three vertices straight from the stream still bound, though
             // the index buffer is bound too.
             EXPECT_EQ(D3D_OK, device->DrawPrimitive(D3DPT_POINTLIST, 0, 3));
             // Unbinds both buffers before the case gives up its references, so the device is not
             // left pointing at them.
             device->SetStreamSource(0, nullptr, 0, 0);
             device->SetIndices(nullptr);
             indices->Release();
             buffer->Release();
         },
         // Vertex 2 lands at (256, 132.4): its sprite covers columns 253..258, rows 129..134.
         {{190, 256, 0xFFFF8000},
          {256, 190, 0xFFFF8000},
          {190, 250, kBackground},
          {253, 130, 0xFFFF8000},
          {258, 130, 0xFFFF8000},
          {252, 130, kBackground},
          {259, 130, kBackground},
          {254, 128, kBackground}},
         0},

        {"TextureFactorArgument",
         [](DeviceTest& test, IDirect3DDevice9* device) {
             device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
             device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
             device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
             device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF808080);
             // Grey times magenta halves red and blue and keeps green at 0, giving 0x800080
             // without any texture.
             test.drawQuad(0, 0, 256, 256, 0xFFFF00FF);
         },
         {{128, 128, 0xFF800080}}},
    };
    return cases;
}

// WithParamInterface adds the parameter to a fixture that is already a test class.
class DrawCaseTest : public DeviceTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawCaseTest, DrawsTheExpectedPixels)
{
    const DrawCase& drawCase = GetParam();
    ASSERT_EQ(D3D_OK, device_->BeginScene());
    ASSERT_EQ(D3D_OK, device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0));
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    drawCase.draw(*this, device_);
    ASSERT_EQ(D3D_OK, device_->EndScene());
    // Read before Present, after which the back buffer's content need not be kept.
    const Image actual = readTarget();
    ASSERT_EQ(kSize, actual.width);

    // Starts as a copy of the drawn picture and gets the probes' colours written in, so the saved
    // pair differs only at probed pixels.
    Image expected = actual;
    bool allMatch = true;
    for (const Probe& probe : drawCase.probes) {
        const D3DCOLOR got = actual.at(probe.x, probe.y);
        // The alpha of the target is checked only where the probe gives one
        // other than opaque.
        const D3DCOLOR mask = (probe.expected >> 24) == 0xFF ? 0x00FFFFFF : 0xFFFFFFFF;
        const bool match = colorMatch(got & mask, probe.expected & mask, drawCase.tolerance);
        // Does not stop the test, so the remaining probes are still checked and the pictures can
        // still be saved.
        EXPECT_TRUE(match) << "pixel (" << probe.x << ", " << probe.y << ") is 0x" << std::hex << got
                           << ", expected 0x" << probe.expected;
        expected.pixels[static_cast<std::size_t>(probe.y) * kSize + probe.x] = probe.expected;
        allMatch = allMatch && match;
    }
    if (!allMatch) {
        const std::string stem = testOutputDir() + "/" + drawCase.name;
        savePpm(stem + "-actual.ppm", actual);
        savePpm(stem + "-expected.ppm", expected);
    }
    EXPECT_EQ(D3D_OK, device_->Present(nullptr, nullptr, nullptr, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Gfx, DrawCaseTest, ::testing::ValuesIn(drawCases()),
                         [](const ::testing::TestParamInfo<DrawCase>& param) {
                             // The case name becomes part of the test's name, so it must be unique
                             // and use only letters, digits and underscores. It also names the
                             // saved pictures.
                             return std::string(param.param.name);
                         });

} // namespace
