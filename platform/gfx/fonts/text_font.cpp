// Fonts: layout in whole pixels, measuring, and drawing through the device
// with its states saved and restored around the text.

#include "platform/gfx/fonts/text_font.h"

#include "platform/gfx/device/device_state.h"
#include "platform/gfx/device/gfx_notes.h"
#include "platform/gfx/device/gl_device.h"
#include "platform/gfx/fonts/utf16_decode.h"

#include <algorithm>
#include <cstdio>

namespace gfx {

namespace {

// Heights beyond this many pixels are refused: their glyphs would not fit
// a texture.
constexpr INT kMaxHeight = 1024;

// The letters whose ink every line holds: printable ASCII and the Polish
// letters.
std::u32string lineLetters()
{
    std::u32string letters;
    // The space is left out, having no ink to measure.
    for (char32_t letter = U'!'; letter <= U'~'; ++letter)
        letters.push_back(letter);
    letters.append(kPolishLetters);
    return letters;
}

// The field order and sizes must match kTextVertexFvf, since the device reads these structs as raw
// bytes. Positions are already in pixels, so no matrices apply to them.
struct TextVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kTextVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

std::string utf8Of(std::u16string_view text)
{
    std::string bytes;
    for (char32_t point : decodeUtf16(text)) {
        FcChar8 encoded[FC_UTF8_MAX_LEN];
        // The encoder returns the byte count and writes no terminator, so the length has to be
        // passed on.
        const int length = FcUcs4ToUtf8(point, encoded);
        bytes.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length));
    }
    return bytes;
}

// Texel colour times the vertex colour, blended over the target, each
// texel on one pixel.
void setTextStates(IDirect3DDevice9* device)
{
    // The result is text * alpha + target * (1 - alpha), so a glyph's soft edges mix with what is
    // already drawn.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // The texels are white, so the colour comes out as the vertex colour, while alpha is coverage
    // times the colour's alpha: 128 and 128 give about 64.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // With one texel per pixel, filtering could only blur the glyphs.
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetFVF(kTextVertexFvf);
}

} // namespace

// Goes from family name to face, to rasterisers, to the atlas's first page, and returns null as
// soon as one step fails. The device must be a GlDevice, because the cast for its pixel scale is
// unchecked.
TextFont* TextFont::create(IDirect3DDevice9* device, int height, int weight, bool italic,
                           std::u16string_view family)
{
    const std::string familyName = utf8Of(family);
    // FW_DONTCARE is 0, which would otherwise be taken as an extremely light weight.
    const int askedWeight = weight == static_cast<int>(FW_DONTCARE) ? static_cast<int>(FW_NORMAL) : weight;
    std::optional<FontFace> face = findFontFace(familyName, askedWeight, italic);
    if (!face) {
        std::fprintf(stderr, "gfx: no font face holds the Polish letters (asked for \"%s\")\n",
                     familyName.c_str());
        return nullptr;
    }
    if (!face->askedFamily)
        gfx::note("gfx: font family \"%s\" not found or without Polish letters, using \"%s\"",
                  familyName.c_str(), face->family.c_str());
    // Asking for 700 where only a regular face was found thickens its outlines; a face that is
    // semibold or heavier already is left as it is.
    const bool embolden = askedWeight >= static_cast<int>(FW_SEMIBOLD) && !face->bold;
    std::unique_ptr<GlyphRasteriser> rasteriser =
        GlyphRasteriser::open(face->path, face->index, height, embolden, lineLetters());
    if (!rasteriser)
        return nullptr;
    // Text on a device that draws at a scale is rasterised at that scale,
    // laid out as at scale 1.
    const int pixelScale = static_cast<int>(static_cast<GlDevice*>(device)->pixelScale());
    std::unique_ptr<GlyphRasteriser> detail;
    // At scale 1 detail stays null, and glyph() then uses one bitmap for both layout and drawing.
    if (pixelScale > 1) {
        detail = rasteriser->scaled(pixelScale);
        if (!detail)
            return nullptr;
    }
    // The face and both rasterisers are moved into the font, so the locals must not be used after
    // this.
    auto* font = new TextFont(device, std::move(*face), std::move(rasteriser), std::move(detail), pixelScale);
    if (!font->atlas_.addFirstPage()) {
        font->Release();
        return nullptr;
    }
    return font;
}

TextFont::TextFont(IDirect3DDevice9* device, FontFace face, std::unique_ptr<GlyphRasteriser> rasteriser,
                   std::unique_ptr<GlyphRasteriser> detail, int pixelScale)
    : device_(device), face_(std::move(face)), rasteriser_(std::move(rasteriser)), detail_(std::move(detail)),
      pixelScale_(pixelScale), atlas_(device)
{}

TextFont::~TextFont() = default;

// Lays the text out once, then either measures or draws it, and returns the layout's height in
// both cases; refused arguments give 0. DT_CALCRECT is the one format flag read, and drawing uses
// only the rectangle's left and top.
INT TextFont::DrawTextW(ID3DXSprite* pSprite, LPCWSTR pString, INT Count, RECT* pRect, DWORD Format,
                        D3DCOLOR Color)
{
    if (pSprite != nullptr || pString == nullptr || pRect == nullptr)
        return 0;
    // A negative count means that the string ends at its terminator.
    const std::u16string_view units = Count < 0
                                          ? std::u16string_view(pString)
                                          : std::u16string_view(pString, static_cast<std::size_t>(Count));
    // Held until drawing is done: layout fills the glyph cache and the atlas, and the finished
    // layout points into that cache.
    std::lock_guard<std::mutex> guard(mutex_);
    const Layout layout = layOut(decodeUtf16(units));
    if ((Format & DT_CALCRECT) != 0) {
        // Only the right and bottom edges are written: a text 33 wide in a rectangle with left 10
        // gets right 43.
        pRect->right = pRect->left + layout.width;
        pRect->bottom = pRect->top + layout.height;
    } else {
        draw(layout, pRect->left, pRect->top, Color);
    }
    return layout.height;
}

// Returns the cached glyph, rendering and packing it at its first use. Layouts keep the addresses
// of these entries, so glyphs_ must be a container that does not move its elements when it grows.
const TextFont::Glyph& TextFont::glyph(char32_t codePoint)
{
    const auto found = glyphs_.find(codePoint);
    if (found != glyphs_.end())
        return found->second;
    const GlyphBitmap bitmap = rasteriser_->render(codePoint);
    // The size and advance used for layout come from the scale 1 bitmap, and only the ink that is
    // drawn comes from the detailed one, so a text measures the same at every pixel scale.
    const GlyphBitmap drawn = detail_ ? detail_->render(codePoint) : bitmap;
    Glyph glyph{bitmap.left,    bitmap.top,
                bitmap.width,   bitmap.height,
                bitmap.advance, GlyphInk{drawn.left, drawn.top, drawn.width, drawn.height, AtlasPlace{}}};
    // When no page can be made the place keeps page -1, and the glyph is cached all the same: it
    // still advances the pen, and the message is not repeated at each use.
    if (!atlas_.place(drawn, &glyph.ink.place))
        std::fprintf(stderr, "gfx: glyph U+%04X has no room in the atlas and is not drawn\n",
                     static_cast<unsigned>(codePoint));
    ++glyphsRendered_;
    return glyphs_.emplace(codePoint, glyph).first->second;
}

TextFont::Layout TextFont::layOut(std::u32string_view text)
{
    Layout layout;
    // Empty text has no lines at all and so height 0, unlike an empty line within a text.
    if (text.empty())
        return layout;
    const int lineHeight = rasteriser_->ascent() + rasteriser_->descent();
    std::size_t start = 0;
    for (;;) {
        // A newline at the end opens one more, empty line: "ab\n" is two lines high. start then
        // equals the text's length, which substr accepts.
        const std::size_t end = text.find(U'\n', start);
        // The height gathered so far is the top of this line.
        layOutLine(text.substr(start, end == std::u32string_view::npos ? end : end - start), layout.height,
                   &layout);
        layout.height += lineHeight;
        if (end == std::u32string_view::npos)
            return layout;
        start = end + 1;
    }
}

// Pens move by whole-pixel advances. A glyph whose ink starts left of the
// first pen position moves the whole line right by that much, and ink past
// the last advance widens the line, so the box holds every pixel drawn.
void TextFont::layOutLine(std::u32string_view line, int top, Layout* layout)
{
    // Marks where this line's glyphs begin, so that the shift at the end leaves earlier lines
    // alone.
    const std::size_t first = layout->glyphs.size();
    const int baseline = top + rasteriser_->ascent();
    int pen = 0, inkLeft = 0, inkRight = 0;
    for (char32_t codePoint : line) {
        // Dropped, so that "\r\n" breaks the line just once and shows no missing-glyph box.
        if (codePoint == U'\r')
            continue;
        const Glyph& shape = glyph(codePoint);
        // Blanks, and glyphs for which no page could be made, only move the pen.
        if (shape.ink.place.page >= 0) {
            layout->glyphs.push_back(PlacedGlyph{&shape, pen + shape.left, baseline - shape.top});
            inkLeft = std::min(inkLeft, pen + shape.left);
            inkRight = std::max(inkRight, pen + shape.left + shape.width);
        }
        pen += shape.advance;
    }
    // inkLeft is zero or negative, so subtracting it moves glyphs right: ink starting at -2 shifts
    // the line by 2.
    for (std::size_t i = first; i < layout->glyphs.size(); ++i)
        layout->glyphs[i].x -= inkLeft;
    // With the pen ending at 30, ink reaching 31 and inkLeft -2, the line is 33 wide. The layout
    // is as wide as its widest line.
    layout->width = std::max(layout->width, std::max(pen, inkRight) - inkLeft);
}

// Gathers the glyphs into one triangle list per atlas page, so that each page used costs a single
// draw call however long the text is.
void TextFont::draw(const Layout& layout, int left, int top, D3DCOLOR color)
{
    std::vector<std::vector<TextVertex>> pages(static_cast<std::size_t>(atlas_.pageCount()));
    const auto scale = static_cast<float>(pixelScale_);
    for (const PlacedGlyph& placed : layout.glyphs) {
        const Glyph& shape = *placed.glyph;
        const GlyphInk& ink = shape.ink;
        // Read only now that layout is finished: a later glyph of the same text may have doubled
        // the page's height, and older texture coordinates would then be wrong.
        const float pageWidth = static_cast<float>(atlas_.pageWidth(ink.place.page));
        const float pageHeight = static_cast<float>(atlas_.pageHeight(ink.place.page));
        // The pen and the baseline in the player's pixels; the ink in
        // device pixels from them, so each texel lands on one device pixel.
        const int pen = left + placed.x - shape.left, baseline = top + placed.y + shape.top;
        // At scale 2, pen 10 and ink.left 3 give 11.5, which is device pixel 23, or 10 * 2 + 3.
        // Ink sizes are divided by the scale in the same way.
        const float x0 = static_cast<float>(pen) + static_cast<float>(ink.left) / scale;
        const float y0 = static_cast<float>(baseline) - static_cast<float>(ink.top) / scale;
        const float x1 = x0 + static_cast<float>(ink.width) / scale;
        const float y1 = y0 + static_cast<float>(ink.height) / scale;
        const float u0 = static_cast<float>(ink.place.x) / pageWidth;
        const float v0 = static_cast<float>(ink.place.y) / pageHeight;
        const float u1 = static_cast<float>(ink.place.x + ink.width) / pageWidth;
        const float v1 = static_cast<float>(ink.place.y + ink.height) / pageHeight;
        const TextVertex topLeft{x0, y0, 0.0f, 1.0f, color, u0, v0},
            topRight{x1, y0, 0.0f, 1.0f, color, u1, v0};
        const TextVertex bottomLeft{x0, y1, 0.0f, 1.0f, color, u0, v1},
            bottomRight{x1, y1, 0.0f, 1.0f, color, u1, v1};
        // Two triangles sharing a diagonal, without an index buffer: ten glyphs make 60 vertices.
        pages[static_cast<std::size_t>(ink.place.page)].insert(
            pages[static_cast<std::size_t>(ink.place.page)].end(),
            {topLeft, topRight, bottomLeft, bottomLeft, topRight, bottomRight});
    }
    IDirect3DDevice9* device = device_.get();
    // Must come before setTextStates, or the text's own states would be what is put back at the
    // end.
    const DeviceState saved = captureDeviceState(device);
    setTextStates(device);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // A page that this text does not use has no vertices, so there is nothing to bind or draw.
        if (pages[page].empty())
            continue;
        device->SetTexture(0, atlas_.page(static_cast<int>(page)));
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(pages[page].size() / 3),
                                pages[page].data(), sizeof(TextVertex));
    }
    restoreDeviceState(device, saved);
}

} // namespace gfx

// Checks the arguments and hands over to TextFont::create. The output pointer is nulled before the
// other checks, so a failed call leaves no stale font in it. The unnamed parameters are ignored.
HRESULT D3DXCreateFontW(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT, BOOL Italic,
                        DWORD, DWORD, DWORD, DWORD, LPCWSTR pFaceName, ID3DXFont** ppFont)
{
    if (ppFont == nullptr)
        return D3DERR_INVALIDCALL;
    *ppFont = nullptr;
    // Both signs are allowed, positive for line height and negative for em height, but 0 names no
    // size.
    if (pDevice == nullptr || Height == 0 || Height < -gfx::kMaxHeight || Height > gfx::kMaxHeight)
        return D3DERR_INVALIDCALL;
    // Width 0 lets the glyph widths follow from the height, the one case the rasteriser handles.
    if (Width != 0) {
        std::fprintf(stderr, "gfx: fonts of a set width (%u) are not supported\n", Width);
        return D3DERR_INVALIDCALL;
    }
    // The weight is capped while still unsigned, so a huge value cannot turn negative as an int. A
    // null face name becomes an empty family, which leads findFontFace to the fallback.
    gfx::TextFont* font =
        gfx::TextFont::create(pDevice, Height, static_cast<int>(std::min(Weight, 1000u)), Italic != FALSE,
                              pFaceName != nullptr ? std::u16string_view(pFaceName) : std::u16string_view());
    // One code for every failure in create: no suitable face, a file that cannot be opened or
    // sized, or no texture for the first page.
    if (font == nullptr)
        return E_FAIL;
    *ppFont = font;
    return D3D_OK;
}
