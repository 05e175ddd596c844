#pragma once
// The font behind ID3DXFont: a face chosen by fontconfig, glyphs rendered
// once each by FreeType into an atlas, text laid out in whole pixels and
// drawn as one quad per glyph.
//
// Made on any thread without GL (the UI thread, before the render thread
// starts); drawn on the thread that holds the scene. The font keeps a
// reference to its device.

#include "platform/gfx/d3dx9_font.h"
#include "platform/gfx/fonts/font_face.h"
#include "platform/gfx/fonts/glyph_atlas.h"
#include "platform/gfx/fonts/glyph_rasteriser.h"
#include "platform/gfx/device/ref_counted.h"

#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gfx {

class TextFont final : public RefCounted<ID3DXFont> {
public:
    // Null, with a log line, when no face can be found or opened at that size.
    static TextFont* create(IDirect3DDevice9* device, int height, int weight, bool italic,
                            std::u16string_view family);
    ~TextFont() override;

    INT DrawTextW(ID3DXSprite* pSprite, LPCWSTR pString, INT Count, RECT* pRect, DWORD Format,
                  D3DCOLOR Color) override;

    const FontFace& face() const { return face_; }
    // Glyphs rendered and copied into the atlas so far.
    int glyphsRendered() const { return glyphsRendered_; }

private:
    // The ink as drawn: in device pixels from the pen and the baseline.
    struct GlyphInk {
        int left = 0, top = 0, width = 0, height = 0; // as GlyphBitmap
        AtlasPlace place;
    };
    struct Glyph {
        int left = 0, top = 0, width = 0, height = 0, advance = 0; // as GlyphBitmap, for layout
        GlyphInk ink;
    };
    struct PlacedGlyph {
        const Glyph* glyph;
        int x, y; // top-left pixel, from the top-left of the text
    };
    struct Layout {
        std::vector<PlacedGlyph> glyphs;
        int width = 0, height = 0;
    };

    TextFont(IDirect3DDevice9* device, FontFace face, std::unique_ptr<GlyphRasteriser> rasteriser,
             std::unique_ptr<GlyphRasteriser> detail, int pixelScale);
    const Glyph& glyph(char32_t codePoint);
    Layout layOut(std::u32string_view text);
    void layOutLine(std::u32string_view line, int top, Layout* layout);
    void draw(const Layout& layout, int left, int top, D3DCOLOR color);

    std::mutex mutex_;
    Ref<IDirect3DDevice9> device_; // released after the atlas's textures
    FontFace face_;
    std::unique_ptr<GlyphRasteriser> rasteriser_; // lays text out in the player's pixels
    // On a device that draws at a pixel scale, the glyphs drawn: the face
    // at that many times the size. Null at scale 1, where rasteriser_ draws.
    std::unique_ptr<GlyphRasteriser> detail_;
    int pixelScale_ = 1;
    GlyphAtlas atlas_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    int glyphsRendered_ = 0;
};

} // namespace gfx
