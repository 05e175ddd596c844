#pragma once
// One face at one size through FreeType: the line metrics and anti-aliased
// glyph bitmaps, in whole pixels.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

struct GlyphBitmap {
    int left = 0; // first column, from the pen position
    int top = 0;  // first row, in rows above the baseline
    int width = 0, height = 0;
    int advance = 0;                    // to the next pen position
    std::vector<std::uint8_t> coverage; // width x height, row 0 at the top; no empty edge rows or columns
};

class GlyphRasteriser {
public:
    // Height as the font was asked for: negative for that many pixels of
    // em height (FT_Set_Pixel_Sizes); positive for a line of exactly that
    // many pixels, at the largest size whose line holds the letters.
    // The line's ascent and descent are the face's own, grown to hold the
    // ink of every glyph in `letters` (hinting may lift an accent above the
    // face's ascent). `embolden` thickens every outline. Null when FreeType
    // cannot open the file or set the size.
    static std::unique_ptr<GlyphRasteriser> open(const std::string& path, int faceIndex, int height,
                                                 bool embolden, std::u32string_view letters);
    ~GlyphRasteriser();
    GlyphRasteriser(const GlyphRasteriser&) = delete;
    GlyphRasteriser& operator=(const GlyphRasteriser&) = delete;

    // Rows from the top of a line to its baseline, and below the baseline.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    // The same face at `factor` times this size, for drawing at a pixel
    // scale: its glyphs are `factor` times as detailed; its line metrics
    // are not grown for any letters. Null when FreeType fails.
    std::unique_ptr<GlyphRasteriser> scaled(int factor) const;

    // The glyph of a code point (the face's missing-glyph box when it has
    // none); an empty bitmap with the advance for blanks or a glyph FreeType
    // cannot render.
    GlyphBitmap render(char32_t codePoint);

private:
    GlyphRasteriser() = default;
    bool setSize(int height, std::u32string_view letters);
    bool setPixelSize(bool emHeight, int pixels, std::u32string_view letters);

    std::string path_;
    int faceIndex_ = 0;
    // The last size set: em height or line height, in pixels.
    bool emHeight_ = true;
    int pixels_ = 0;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool embolden_ = false;
    int ascent_ = 0, descent_ = 0;
};

} // namespace gfx
