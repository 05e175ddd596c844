// Glyphs rendered by FreeType.

#include "platform/gfx/fonts/glyph_rasteriser.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>

namespace gfx {

namespace {

// Opens a face with FreeType, fixes its pixel size and turns code points into coverage bitmaps cut
// down to their ink. open calls setSize, which tries sizes through setPixelSize; that in turn
// renders the given letters to see how far the line must reach above and below the baseline.
// FreeType's metrics are in 1/64 pixel, so 65 rounds up to 2 pixels. All glyphs pass through the
// face's single slot, so each bitmap is copied out before the next load.
int ceilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

// To the nearest pixel: 95/64 gives 1 and 96/64 gives 2.
int roundPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

void copyCoverage(const FT_Bitmap& bitmap, GlyphBitmap* glyph)
{
    glyph->width = static_cast<int>(bitmap.width);
    glyph->height = static_cast<int>(bitmap.rows);
    glyph->coverage.assign(static_cast<std::size_t>(glyph->width) * glyph->height, 0);
    for (int y = 0; y < glyph->height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < glyph->width; ++x) {
            // Grey bitmaps hold one byte per pixel. Mono ones hold eight pixels per byte, leftmost
            // in the high bit: x = 10 reads byte 1 with mask 0x20. Other modes stay 0, and
            // trimToInk then makes the glyph blank.
            std::uint8_t value = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                value = row[x];
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                value = (row[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0;
            glyph->coverage[static_cast<std::size_t>(y) * glyph->width + x] = value;
        }
    }
}

// Drops rows and columns without coverage at the edges, so that the bitmap's
// box is its ink: FreeType's box may hold an empty column or row.
void trimToInk(GlyphBitmap* glyph)
{
    // The bounds start inside out, so the first inked pixel sets all four, and last stays -1 when
    // there is no ink.
    int first = glyph->width, last = -1, top = glyph->height, bottom = -1;
    for (int y = 0; y < glyph->height; ++y)
        for (int x = 0; x < glyph->width; ++x)
            if (glyph->coverage[static_cast<std::size_t>(y) * glyph->width + x] != 0) {
                first = std::min(first, x);
                last = std::max(last, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (last < 0) {
        glyph->width = glyph->height = 0;
        glyph->coverage.clear();
        return;
    }
    std::vector<std::uint8_t> trimmed;
    for (int y = top; y <= bottom; ++y) {
        // The old width is still the row stride here, so the glyph's size may change only after
        // this loop.
        const auto row = glyph->coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph->width;
        trimmed.insert(trimmed.end(), row + first, row + last + 1);
    }
    // Keeps the ink where it was: with left 1 and top 9, dropping two columns and one row gives
    // left 3 and top 8, as top counts upwards from the baseline.
    glyph->left += first;
    glyph->top -= top;
    glyph->width = last - first + 1;
    glyph->height = bottom - top + 1;
    glyph->coverage = std::move(trimmed);
}

} // namespace

std::unique_ptr<GlyphRasteriser> GlyphRasteriser::open(const std::string& path, int faceIndex, int height,
                                                       bool embolden, std::u32string_view letters)
{
    // From here on an early return runs the destructor, which frees whatever has been opened so
    // far.
    std::unique_ptr<GlyphRasteriser> rasteriser(new GlyphRasteriser());
    // Must be set before setSize, which already renders letters to measure them.
    rasteriser->embolden_ = embolden;
    rasteriser->path_ = path;
    rasteriser->faceIndex_ = faceIndex;
    if (FT_Init_FreeType(&rasteriser->library_) != 0) {
        rasteriser->library_ = nullptr;
        std::fprintf(stderr, "gfx: FreeType does not start\n");
        return nullptr;
    }
    if (FT_New_Face(rasteriser->library_, path.c_str(), faceIndex, &rasteriser->face_) != 0) {
        rasteriser->face_ = nullptr;
        std::fprintf(stderr, "gfx: font file not readable: %s\n", path.c_str());
        return nullptr;
    }
    if (!rasteriser->setSize(height, letters)) {
        std::fprintf(stderr, "gfx: font %s cannot be sized to height %d\n", path.c_str(), height);
        return nullptr;
    }
    return rasteriser;
}

GlyphRasteriser::~GlyphRasteriser()
{
    // The face goes first: FT_Done_FreeType also destroys the library's faces, and the handle
    // would then dangle.
    if (face_ != nullptr)
        FT_Done_Face(face_);
    if (library_ != nullptr)
        FT_Done_FreeType(library_);
}

bool GlyphRasteriser::setSize(int height, std::u32string_view letters)
{
    if (height < 0)
        return setPixelSize(true, -height, letters);
    // Hinting and the letters' ink can make the line taller than the size
    // asked for: step down until it fits, then pad the descent.
    for (int pixels = height; pixels > 0; --pixels) {
        if (!setPixelSize(false, pixels, letters))
            return false;
        // For a height of 20, size 20 may need 22 rows and size 19 may need 19, say 15 and 4; size
        // 19 is taken and the descent becomes 5.
        if (ascent_ + descent_ <= height) {
            descent_ = height - ascent_;
            return true;
        }
    }
    return false;
}

std::unique_ptr<GlyphRasteriser> GlyphRasteriser::scaled(int factor) const
{
    // Opens a library and face of its own, because setting a size on the shared face would change
    // this object's too. The -1 is only a first size, replaced at once.
    std::unique_ptr<GlyphRasteriser> rasteriser =
        open(path_, faceIndex_, -1, embolden_, std::u32string_view());
    // Multiplies the size settled on, not the height asked for: a line of 20 that stepped down to
    // 19 becomes 38 at factor 2.
    if (!rasteriser || !rasteriser->setPixelSize(emHeight_, pixels_ * factor, std::u32string_view()))
        return nullptr;
    return rasteriser;
}

bool GlyphRasteriser::setPixelSize(bool emHeight, int pixels, std::u32string_view letters)
{
    emHeight_ = emHeight;
    pixels_ = pixels;
    if (emHeight) {
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) != 0)
            return false;
    } else {
        FT_Size_RequestRec request{};
        request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM; // ascender minus descender
        request.height = static_cast<FT_Long>(pixels) * 64;
        if (FT_Request_Size(face_, &request) != 0)
            return false;
    }
    ascent_ = ceilPixels(face_->size->metrics.ascender);
    // FreeType gives the descender as negative below the baseline; descent_ counts rows as
    // positive.
    descent_ = ceilPixels(-face_->size->metrics.descender);
    for (char32_t letter : letters) {
        const GlyphBitmap glyph = render(letter);
        if (glyph.height == 0)
            continue;
        // A letter 12 rows high with top 8 needs 8 rows above the baseline and 4 below it.
        ascent_ = std::max(ascent_, glyph.top);
        descent_ = std::max(descent_, glyph.height - glyph.top);
    }
    return ascent_ + descent_ > 0;
}

GlyphBitmap GlyphRasteriser::render(char32_t codePoint)
{
    GlyphBitmap glyph;
    const FT_UInt index = FT_Get_Char_Index(face_, codePoint);
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0)
        return glyph;
    FT_GlyphSlot slot = face_->glyph;
    FT_Pos advance = slot->advance.x;
    // Only an outline can be thickened; a bitmap glyph keeps its weight.
    if (embolden_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The strength FreeType's own synthetic bold uses: 1/24 em.
        const FT_Pos strength = FT_MulFix(face_->units_per_EM, face_->size->metrics.y_scale) / 24;
        // Has to happen before the outline is rendered. At an em of 24 pixels the strength is 64,
        // one pixel, and the advance grows by the same amount so that letters keep their distance.
        FT_Outline_Embolden(&slot->outline, strength);
        advance += strength;
    }
    // Set before rendering, so a glyph that cannot be rendered still moves the pen.
    glyph.advance = roundPixels(advance);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    copyCoverage(slot->bitmap, &glyph);
    trimToInk(&glyph);
    return glyph;
}

} // namespace gfx
