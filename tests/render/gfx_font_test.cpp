// Fonts on the real device, read back: measured boxes against the ink drawn,
// diacritics, colour and alpha, the fallback face, the glyph cache, the
// device state around the text, and refused arguments.

#include "support/device_fixture.h"

#include "platform/gfx/d3dx9_font.h"
#include "platform/gfx/fonts/glyph_rasteriser.h"
#include "platform/gfx/fonts/text_font.h"

#include <ostream>
#include <string>
#include <thread>

using gfx::FontFace;
using gfx::GlyphBitmap;
using gfx::GlyphRasteriser;
using gfx::TextFont;

namespace {

constexpr D3DCOLOR kBackground = 0xFF102030;

// Pixels that differ from the background: their bounds (right and bottom
// exclusive) and how many there are.
struct Ink {
    int left = 0, top = 0, right = 0, bottom = 0;
    int count = 0;
};

Ink inkOf(const Image& image, D3DCOLOR background)
{
    Ink ink{image.width, image.height, 0, 0, 0};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) != background) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
                ++ink.count;
            }
    return ink;
}

// Columns from the pen position to a glyph's first inked column, and from
// its last inked column to the next pen position, as FreeType renders it.
struct Bearings {
    int left = 0, right = 0;
};

Bearings bearingsOf(const FontFace& face, int height, char32_t letter)
{
    const auto rasteriser = GlyphRasteriser::open(face.path, face.index, height, false, U"");
    const GlyphBitmap glyph = rasteriser->render(letter);
    int first = glyph.width, last = -1;
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] != 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return Bearings{glyph.left + first, glyph.advance - (glyph.left + last + 1)};
}

class GfxFont : public DeviceTest {
public:
    void TearDown() override
    {
        for (ID3DXFont* font : fonts_)
            EXPECT_EQ(0u, font->Release());
        DeviceTest::TearDown();
    }

    // A font as the captions make theirs; released by the fixture.
    ID3DXFont* makeFont(INT height, LPCWSTR face, UINT weight = FW_NORMAL)
    {
        ID3DXFont* font = nullptr;
        EXPECT_EQ(D3D_OK,
                  D3DXCreateFontW(device_, height, 0, weight, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face, &font));
        if (font != nullptr)
            fonts_.push_back(font);
        return font;
    }

    static RECT measure(ID3DXFont* font, const char16_t* text, LONG left = 60, LONG top = 215)
    {
        RECT rect{left, top, 0, 0};
        const INT height = font->DrawTextW(nullptr, text, -1, &rect, DT_CALCRECT, 0xFFFFFFFF);
        EXPECT_EQ(rect.bottom - rect.top, height);
        return rect;
    }

    // The target cleared to `background` and the text drawn in a scene with
    // its top-left corner at (left, top). The rectangle's far corner lies
    // well away: it must not matter.
    Image drawText(ID3DXFont* font, const char16_t* text, D3DCOLOR color = 0xFFFFFFFF, LONG left = 60,
                   LONG top = 215, D3DCOLOR background = kBackground)
    {
        EXPECT_EQ(D3D_OK, device_->BeginScene());
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
        RECT rect{left, top, left + 1, top + 1};
        EXPECT_LT(0, font->DrawTextW(nullptr, text, -1, &rect, 0, color));
        EXPECT_EQ(D3D_OK, device_->EndScene());
        return readTarget();
    }

    // White on black, so that the faintest coverage counts as ink.
    Ink inkOfText(ID3DXFont* font, const char16_t* text, LONG left = 60, LONG top = 215)
    {
        return inkOf(drawText(font, text, 0xFFFFFFFF, left, top, 0xFF000000), 0xFF000000);
    }

private:
    std::vector<ID3DXFont*> fonts_;
};

// Texts as the captions write them, and two whose end letters overhang.
struct BoxCase {
    const char* name;
    const char16_t* text;
    char32_t first, last; // its end letters
};

void PrintTo(const BoxCase& boxCase, std::ostream* out) { *out << boxCase.name; }

class GfxFontBox : public GfxFont, public ::testing::WithParamInterface<BoxCase> {};

// Every pixel lies inside the measured box, and the box meets the ink at
// the end letters' side bearings: the first inked column is the first
// letter's left bearing to the right of the box's left edge (at once when
// the letter overhangs its pen position, since the box then grows to hold
// it), and likewise at the right with the last letter's right bearing.
TEST_P(GfxFontBox, MeasuredBoxHoldsTheInkAndMeetsItAtTheEndLettersBearings)
{
    const BoxCase& c = GetParam();
    constexpr int kHeight = -14;
    ID3DXFont* font = makeFont(kHeight, u"Trebuchet MS");
    ASSERT_NE(nullptr, font);
    const RECT box = measure(font, c.text);
    const Ink ink = inkOfText(font, c.text);
    ASSERT_GT(ink.count, 0);
    EXPECT_LE(box.left, ink.left);
    EXPECT_LE(box.top, ink.top);
    EXPECT_GE(box.right, ink.right);
    EXPECT_GE(box.bottom, ink.bottom);

    const FontFace& face = static_cast<TextFont*>(font)->face();
    EXPECT_EQ(std::max(0, bearingsOf(face, kHeight, c.first).left), ink.left - box.left);
    EXPECT_EQ(std::max(0, bearingsOf(face, kHeight, c.last).right), box.right - ink.right);
    // One line height whatever the letters.
    EXPECT_EQ(measure(font, u"a").bottom, box.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Gfx, GfxFontBox,
    ::testing::Values(BoxCase{"Slad", u"Ś L A D", U'Ś', U'D'}, BoxCase{"Piora", u"P I Ó R A", U'P', U'A'},
                      BoxCase{"Dzwiek", u"D Ź W I Ę K", U'D', U'K'}, // K's ink passes its advance
                      BoxCase{"Credit", u"WOLANT / MIREWICZ / DELANKO", U'W', U'O'},
                      BoxCase{"Jezyk", u"język", U'j', U'k'}), // j's ink starts left of its pen position
    [](const ::testing::TestParamInfo<BoxCase>& param) { return std::string(param.param.name); });

TEST_F(GfxFont, PolishCapitalsDrawTheirMarksAboveAndBelowTheLetters)
{
    struct Case {
        const char16_t* text;
        const char16_t* plain; // the same letters without marks
        bool markBelow;        // an ogonek under the baseline
    };
    const Case cases[] = {{u"Ś L A D", u"S L A D", false},
                          {u"P I Ó R A", u"P I O R A", false},
                          {u"D Ź W I Ę K", u"D Z W I E K", true}};
    ID3DXFont* font = makeFont(-14, u"Trebuchet MS");
    ASSERT_NE(nullptr, font);
    for (const Case& c : cases) {
        const Ink marked = inkOfText(font, c.text);
        const Ink plain = inkOfText(font, c.plain);
        EXPECT_LE(marked.top, plain.top - 2) << "no mark above the capitals";
        EXPECT_EQ(marked.bottom > plain.bottom, c.markBelow);
    }
}

TEST_F(GfxFont, TextTakesTheColourAndAlphaAskedAndIsAntiAliased)
{
    struct Case {
        D3DCOLOR color, background;
        D3DCOLOR expected; // where the glyph covers the pixel fully
    };
    const Case cases[] = {
        {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF},
        {0xFF74715F, 0xFF000000, 0xFF74715F},
        {0x80FF0000, 0xFF0000FF, 0xBF80007F}, // half red over blue; alpha 0.5 * 0.5 + 1 * 0.5
    };
    ID3DXFont* font = makeFont(-48, u"DejaVu Sans");
    ASSERT_NE(nullptr, font);
    for (const Case& c : cases) {
        const Image image = drawText(font, u"I", c.color, 100, 100, c.background);
        const Ink ink = inkOf(image, c.background);
        ASSERT_GT(ink.count, 0);
        const D3DCOLOR middle = image.at((ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2);
        EXPECT_TRUE(colorMatch(middle, c.expected, 1)) << std::hex << middle << " for " << c.color;
        int partial = 0;
        for (D3DCOLOR pixel : image.pixels)
            partial += pixel != c.background && !colorMatch(pixel, c.expected, 1) ? 1 : 0;
        EXPECT_GT(partial, 0) << "edges not anti-aliased";
    }
    const Image clear = drawText(font, u"I", 0x00FFFFFF, 100, 100);
    EXPECT_EQ(0, inkOf(clear, kBackground).count) << "a transparent colour drew";
}

TEST_F(GfxFont, AnUnknownFamilyDrawsWithTheFallbackFaceAndAKnownOneWithItsOwn)
{
    ID3DXFont* unknown = makeFont(-20, u"Lumnika No Such Family");
    ID3DXFont* fallback = makeFont(-20, u"DejaVu Sans");
    ID3DXFont* serif = makeFont(-20, u"DejaVu Serif");
    ASSERT_TRUE(unknown != nullptr && fallback != nullptr && serif != nullptr);
    EXPECT_FALSE(static_cast<TextFont*>(unknown)->face().askedFamily);
    EXPECT_TRUE(static_cast<TextFont*>(serif)->face().askedFamily);

    const char16_t* text = u"Żółć Ą";
    const Image unknownImage = drawText(unknown, text);
    EXPECT_EQ(drawText(fallback, text).pixels, unknownImage.pixels);
    EXPECT_NE(drawText(serif, text).pixels, unknownImage.pixels);
}

TEST_F(GfxFont, BoldWeightsDrawHeavierStrokes)
{
    ID3DXFont* regular = makeFont(-14, u"DejaVu Sans", FW_NORMAL);
    ID3DXFont* bold = makeFont(-14, u"DejaVu Sans", FW_BOLD);
    ASSERT_TRUE(regular != nullptr && bold != nullptr);
    // White text over the background: the blue channel's rise is the ink.
    auto inkAmount = [&](ID3DXFont* font) {
        int amount = 0;
        for (std::uint32_t pixel : drawText(font, u"P I Ó R A").pixels)
            amount += static_cast<int>(pixel & 0xFF) - static_cast<int>(kBackground & 0xFF);
        return amount;
    };
    const int regularInk = inkAmount(regular);
    EXPECT_GT(inkAmount(bold), regularInk + regularInk / 5);
}

TEST_F(GfxFont, GlyphsAreRenderedOnceAndDrawnFromTheAtlasAfterwards)
{
    ID3DXFont* font = makeFont(-14, u"Trebuchet MS");
    ASSERT_NE(nullptr, font);
    auto* text = static_cast<TextFont*>(font);
    const int before = text->glyphsRendered();
    const RECT box = measure(font, u"Ś L A D");
    const Image first = drawText(font, u"Ś L A D");
    EXPECT_EQ(before + 5, text->glyphsRendered()); // Ś, blank, L, A, D

    EXPECT_EQ(box.right, measure(font, u"Ś L A D").right);
    const Image second = drawText(font, u"Ś L A D");
    EXPECT_EQ(before + 5, text->glyphsRendered());
    EXPECT_EQ(first.pixels, second.pixels);

    drawText(font, u"D Ź W I Ę K");
    EXPECT_EQ(before + 5 + 5, text->glyphsRendered()); // Ź, W, I, Ę, K
}

// A page's texture grows as its rows fill up: glyphs placed before keep their
// texels and, with texture coordinates scaled by the growth, their pixels.
TEST_F(GfxFont, GlyphsDrawTheSameAfterTheirPageHasGrown)
{
    ID3DXFont* font = makeFont(-24, u"DejaVu Sans");
    ASSERT_NE(nullptr, font);
    const Image before = drawText(font, u"Ś L A D");
    // Rows of 24-pixel glyphs, several times the page's first height.
    std::u16string every = u"ĄĆĘŁŃÓŚŹŻąćęłńóśźż";
    for (char16_t letter = u'!'; letter <= u'~'; ++letter)
        every += letter;
    drawText(font, every.c_str());
    EXPECT_EQ(before.pixels, drawText(font, u"Ś L A D").pixels);
}

TEST_F(GfxFont, MadeOnThisThreadAndDrawnOnTheRenderThread)
{
    ID3DXFont* font = makeFont(-14, u"Trebuchet MS");
    ASSERT_NE(nullptr, font);
    std::thread renderThread([&] {
        EXPECT_EQ(D3D_OK, device_->BeginScene());
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
        RECT rect{60, 215, 0, 0};
        EXPECT_LT(0, font->DrawTextW(nullptr, u"Ś L A D", -1, &rect, 0, 0xFFFFFFFF));
        EXPECT_EQ(D3D_OK, device_->EndScene());
    });
    renderThread.join();
    EXPECT_GT(inkOf(readTarget(), kBackground).count, 0);
}

TEST_F(GfxFont, DrawingTextLeavesTheDeviceStatesAsTheCallerSetThem)
{
    IDirect3DTexture9* texture = makeTexture(1, 1, [](UINT, UINT) { return 0x8000FF00u; });
    device_->SetTexture(0, texture);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device_->SetFVF(ScreenVertexFVF);
    const ScreenVertex quad[4] = {{300, 300, 0, 1, 0xFFFFFFFF, 0, 0},
                                  {340, 300, 0, 1, 0xFFFFFFFF, 1, 0},
                                  {300, 340, 0, 1, 0xFFFFFFFF, 0, 1},
                                  {340, 340, 0, 1, 0xFFFFFFFF, 1, 1}};
    IDirect3DVertexBuffer9* buffer = makeVertexBuffer(quad, sizeof quad, ScreenVertexFVF);
    device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    ID3DXFont* font = makeFont(-14, u"Trebuchet MS");
    ASSERT_NE(nullptr, font);

    const DeviceObservation before = observeDevice(device_);
    ASSERT_EQ(D3D_OK, device_->BeginScene());
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    RECT rect{60, 215, 0, 0};
    font->DrawTextW(nullptr, u"Ś L A D", -1, &rect, 0, 0xFFFFFFFF);
    expectSameDevice(before, observeDevice(device_));
    // The caller's next draw runs on its own states: no blending, so the
    // half-transparent texel lands as it is.
    EXPECT_EQ(D3D_OK, device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    ASSERT_EQ(D3D_OK, device_->EndScene());
    const Image image = readTarget();
    EXPECT_EQ(0x8000FF00u, image.at(320, 320));

    device_->SetTexture(0, nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(0u, texture->Release());
    EXPECT_EQ(0u, buffer->Release());
}

TEST_F(GfxFont, LinesAndLengthsMeasureAsTheyDraw)
{
    ID3DXFont* font = makeFont(-14, u"Trebuchet MS");
    ASSERT_NE(nullptr, font);
    const RECT line = measure(font, u"Ś L A D");
    const RECT twoLines = measure(font, u"Ś L A D\nD Ź W I Ę K");
    const RECT secondLine = measure(font, u"D Ź W I Ę K");
    EXPECT_EQ(2 * (line.bottom - line.top), twoLines.bottom - twoLines.top);
    EXPECT_EQ(std::max(line.right, secondLine.right), twoLines.right);

    // A count of units stops the text there; the return value is its height.
    RECT counted{60, 215, 0, 0};
    EXPECT_EQ(line.bottom - line.top, font->DrawTextW(nullptr, u"Ś L A D", 1, &counted, DT_CALCRECT, 0));
    EXPECT_EQ(measure(font, u"Ś").right, counted.right);

    // The second line starts one line height under the first.
    const Ink ink = inkOfText(font, u"Ś L A D\nD Ź W I Ę K");
    EXPECT_LE(twoLines.top, ink.top);
    EXPECT_GE(twoLines.bottom, ink.bottom);
    EXPECT_GT(ink.bottom, line.bottom);
}

TEST_F(GfxFont, RefusedArgumentsGiveAnErrorAndNoFont)
{
    struct Case {
        const char* name;
        bool device;
        INT height;
        UINT width;
        bool result;
    };
    const Case cases[] = {{"no device", false, -14, 0, true},
                          {"zero height", true, 0, 0, true},
                          {"height past 1024", true, -2000, 0, true},
                          {"a width", true, -14, 7, true},
                          {"no result pointer", true, -14, 0, false}};
    for (const Case& c : cases) {
        ID3DXFont* font = reinterpret_cast<ID3DXFont*>(this);
        const HRESULT result = D3DXCreateFontW(c.device ? device_ : nullptr, c.height, c.width, FW_NORMAL, 1,
                                               FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, PROOF_QUALITY, 0,
                                               u"Trebuchet MS", c.result ? &font : nullptr);
        EXPECT_EQ(D3DERR_INVALIDCALL, result) << c.name;
        if (c.result) {
            EXPECT_EQ(nullptr, font) << c.name;
        }
    }

    ID3DXFont* font = makeFont(-14, u"Trebuchet MS");
    ASSERT_NE(nullptr, font);
    RECT rect{60, 215, 0, 0};
    auto* sprite = reinterpret_cast<ID3DXSprite*>(this);
    EXPECT_EQ(0, font->DrawTextW(sprite, u"A", -1, &rect, 0, 0xFFFFFFFF));
    EXPECT_EQ(0, font->DrawTextW(nullptr, nullptr, -1, &rect, 0, 0xFFFFFFFF));
    EXPECT_EQ(0, font->DrawTextW(nullptr, u"A", -1, nullptr, DT_CALCRECT, 0xFFFFFFFF));
    EXPECT_EQ(0, font->DrawTextW(nullptr, u"", -1, &rect, DT_CALCRECT, 0xFFFFFFFF));
    EXPECT_EQ(60, rect.right);
}

} // namespace
