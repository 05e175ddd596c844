#pragma once
// Textures that glyph bitmaps are packed into, row by row. A texel is white
// with the glyph's coverage as alpha; a page that is full stays as it is and
// a new page takes the next glyphs. A page's texture holds only the rows
// filled so far: it starts kFirstRows high and doubles when a glyph needs
// more, so a font that draws a few words costs kilobytes, not a megabyte.

#include "platform/gfx/d3d9.h"
#include "platform/gfx/fonts/glyph_rasteriser.h"

#include <vector>

namespace gfx {

struct AtlasPlace {
    int page = -1; // -1: no texels (a blank)
    int x = 0, y = 0;
};

class GlyphAtlas {
public:
    static constexpr UINT kPageSize = 512;
    static constexpr UINT kFirstRows = 32;

    explicit GlyphAtlas(IDirect3DDevice9* device) : device_(device) {}
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Makes the first page (without GL), so that a font that cannot have
    // one fails when it is made.
    bool addFirstPage();
    // Copies the bitmap into a page; false when no page could be made.
    bool place(const GlyphBitmap& bitmap, AtlasPlace* place);

    IDirect3DTexture9* page(int index) const { return pages_[static_cast<std::size_t>(index)].texture; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // The size of a page's texture as it is now.
    UINT pageWidth(int index) const { return pages_[static_cast<std::size_t>(index)].width; }
    UINT pageHeight(int index) const { return pages_[static_cast<std::size_t>(index)].textureHeight; }

private:
    struct Page {
        IDirect3DTexture9* texture = nullptr;
        UINT width = 0, height = 0;             // the room the page has for glyphs
        UINT textureHeight = 0;                 // the rows its texture holds so far
        UINT rowX = 0, rowY = 0, rowHeight = 0; // the row being filled
    };
    bool addPage(UINT width, UINT height);
    IDirect3DTexture9* makeTexture(UINT width, UINT height);
    bool reserve(Page& page, UINT width, UINT height, AtlasPlace* place);
    // Makes the page's texture at least `rows` high, keeping its texels.
    bool grow(Page& page, UINT rows);
    bool write(IDirect3DTexture9* texture, const GlyphBitmap& bitmap, const AtlasPlace& place);

    IDirect3DDevice9* device_;
    std::vector<Page> pages_;
};

} // namespace gfx
