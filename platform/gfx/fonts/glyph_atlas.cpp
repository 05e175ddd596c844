// Glyph bitmaps packed into textures.

#include "platform/gfx/fonts/glyph_atlas.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace gfx {

namespace {

// Packs glyph bitmaps from left to right into rows on texture pages. place tries the last page and
// opens another when reserve refuses; reserve has grow enlarge the texture before it hands out a
// spot, and write then fills in the texels. Earlier pages get no more glyphs. Each page owns one
// reference to its texture, which grow may replace, so a texture pointer or height read before a
// place call can be out of date after it.
constexpr UINT kGap = 1; // texels left empty around every glyph

} // namespace

GlyphAtlas::~GlyphAtlas()
{
    for (Page& page : pages_)
        page.texture->Release();
}

bool GlyphAtlas::addFirstPage() { return addPage(kPageSize, kPageSize); }

// A page for a glyph larger than kPageSize is made at its full size at once.
bool GlyphAtlas::addPage(UINT width, UINT height)
{
    Page page;
    page.width = width;
    page.height = height;
    // An ordinary page starts at 32 rows; one of 700 rows gets all 700 now and never needs to
    // grow.
    page.textureHeight = height > kPageSize ? height : kFirstRows;
    page.texture = makeTexture(width, page.textureHeight);
    if (page.texture == nullptr)
        return false;
    pages_.push_back(page);
    return true;
}

IDirect3DTexture9* GlyphAtlas::makeTexture(UINT width, UINT height)
{
    IDirect3DTexture9* texture = nullptr;
    const HRESULT result =
        device_->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    if (FAILED(result)) {
        std::fprintf(stderr, "gfx: no glyph texture of %u x %u (0x%08X)\n", width, height,
                     static_cast<unsigned>(result));
        return nullptr;
    }
    return texture;
}

// Heights stay powers of two times kFirstRows, so a glyph's texture
// coordinates only ever change by a power of two and sample the same texels.
bool GlyphAtlas::grow(Page& page, UINT rows)
{
    // With 32 rows held and 70 needed, the height goes 32, 64, 128. reserve has already checked
    // the rows against the page's height, so doubling from 32 ends at 512 at the latest.
    UINT height = page.textureHeight;
    while (height < rows)
        height *= 2;
    if (height == page.textureHeight)
        return true;
    IDirect3DTexture9* texture = makeTexture(page.width, height);
    if (texture == nullptr)
        return false;
    D3DLOCKED_RECT from{}, to{};
    // The page is not changed until both locks have succeeded, so a failure leaves it with its old
    // texture and texels.
    if (FAILED(page.texture->LockRect(0, &from, nullptr, D3DLOCK_READONLY))) {
        texture->Release();
        return false;
    }
    if (FAILED(texture->LockRect(0, &to, nullptr, 0))) {
        page.texture->UnlockRect(0);
        texture->Release();
        return false;
    }
    // Copied row by row because the two pitches may differ; a texel takes 4 bytes.
    for (UINT y = 0; y < page.textureHeight; ++y)
        std::memcpy(static_cast<std::uint8_t*>(to.pBits) + y * to.Pitch,
                    static_cast<const std::uint8_t*>(from.pBits) + y * from.Pitch,
                    static_cast<std::size_t>(page.width) * 4);
    texture->UnlockRect(0);
    page.texture->UnlockRect(0);
    page.texture->Release();
    page.texture = texture;
    page.textureHeight = height;
    return true;
}

bool GlyphAtlas::reserve(Page& page, UINT width, UINT height, AtlasPlace* place)
{
    // With 500 of 512 texels used, a glyph 20 wide starts a new row below the tallest glyph of
    // this one.
    if (page.rowX + width > page.width) { // the row is full: start the next one
        page.rowY += page.rowHeight;
        page.rowX = 0;
        page.rowHeight = 0;
    }
    // The width is tested again because a glyph wider than the page does not fit even an empty
    // row.
    if (page.rowX + width > page.width || page.rowY + height > page.height)
        return false;
    if (!grow(page, page.rowY + height))
        return false;
    // The reserved cell includes the gap on both sides, so the ink starts one texel inside it.
    place->x = static_cast<int>(page.rowX + kGap);
    place->y = static_cast<int>(page.rowY + kGap);
    page.rowX += width;
    page.rowHeight = std::max(page.rowHeight, height);
    return true;
}

bool GlyphAtlas::place(const GlyphBitmap& bitmap, AtlasPlace* place)
{
    place->page = -1;
    // A blank counts as placed, with page -1 telling the layout that there is nothing to draw.
    if (bitmap.width == 0 || bitmap.height == 0)
        return true;
    const UINT width = static_cast<UINT>(bitmap.width) + 2 * kGap;
    const UINT height = static_cast<UINT>(bitmap.height) + 2 * kGap;
    if (pages_.empty() || !reserve(pages_.back(), width, height, place)) {
        // A glyph larger than a page gets a page of its own size.
        if (!addPage(std::max(kPageSize, width), std::max(kPageSize, height)) ||
            !reserve(pages_.back(), width, height, place))
            return false;
    }
    place->page = pageCount() - 1;
    return write(pages_.back().texture, bitmap, *place);
}

bool GlyphAtlas::write(IDirect3DTexture9* texture, const GlyphBitmap& bitmap, const AtlasPlace& place)
{
    // Only the glyph's own rectangle is locked, and pBits points at its first texel, so the rows
    // below count from 0.
    const RECT area{place.x, place.y, place.x + bitmap.width, place.y + bitmap.height};
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, &area, 0)))
        return false;
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint32_t coverage = bitmap.coverage[static_cast<std::size_t>(y) * bitmap.width + x];
            // Coverage 128 becomes 0x80FFFFFF: white, so that multiplying by the text colour gives
            // that colour.
            row[x] = (coverage << 24) | 0x00FFFFFFu;
        }
    }
    texture->UnlockRect(0);
    return true;
}

} // namespace gfx
