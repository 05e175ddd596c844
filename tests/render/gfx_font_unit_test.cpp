// The parts of the fonts that need no device: the face fontconfig gives,
// FreeType's sizes and bold, and UTF-16 decoding.

#include "platform/gfx/fonts/font_face.h"
#include "platform/gfx/fonts/glyph_rasteriser.h"
#include "platform/gfx/fonts/utf16_decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using gfx::decodeUtf16;
using gfx::findFontFace;
using gfx::FontFace;
using gfx::GlyphBitmap;
using gfx::GlyphRasteriser;
using gfx::kFallbackFamily;

namespace {

// Faces are compared by file name alone, so the directory in which fontconfig finds the fonts does
// not matter.
std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

TEST(GfxFontFaces, TheAskedFamilyWhenPresentElseDejaVuSans)
{
    struct Case {
        const char* family;
        int weight;
        const char* file; // from fonts-dejavu-core
        bool askedFamily;
        bool bold;
    };
    // The family and the weight are settled apart: an unknown family at 700 still gets the bold
    // file of the fallback, with askedFamily false and bold true. An empty name is treated like an
    // unknown one.
    const Case cases[] = {
        {"DejaVu Serif", 400, "DejaVuSerif.ttf", true, false},
        {"dejavu serif", 400, "DejaVuSerif.ttf", true, false}, // families compare without case
        {"DejaVu Sans", 700, "DejaVuSans-Bold.ttf", true, true},
        {"Lumnika No Such Family", 400, "DejaVuSans.ttf", false, false},
        {"Lumnika No Such Family", 700, "DejaVuSans-Bold.ttf", false, true},
        {"", 400, "DejaVuSans.ttf", false, false},
    };
    for (const Case& c : cases) {
        const std::optional<FontFace> face = findFontFace(c.family, c.weight, false);
        ASSERT_TRUE(face.has_value()) << c.family;
        EXPECT_EQ(c.file, fileName(face->path)) << c.family << " " << c.weight;
        EXPECT_EQ(c.askedFamily, face->askedFamily) << c.family;
        EXPECT_EQ(c.bold, face->bold) << c.family << " " << c.weight;
    }
}

TEST(GfxFontFaces, ASystemWithoutFontsGivesNoFace)
{
    // A configuration fresh from FcConfigCreate holds no fonts, so even the fallback family cannot
    // be found in it. The test owns it and destroys it once the search is over.
    FcConfig* empty = FcConfigCreate();
    ASSERT_NE(nullptr, empty);
    EXPECT_FALSE(findFontFace("DejaVu Sans", 400, false, empty).has_value());
    FcConfigDestroy(empty);
}

class GfxGlyphs : public ::testing::Test {
protected:
    // value() throws when no face is found, so a machine without the font fails the test here
    // instead of opening an empty path.
    static std::string sansPath() { return findFontFace(kFallbackFamily, 400, false).value().path; }
};

// A negative height is the em in pixels: DejaVu Sans's capitals stand
// 1493/2048 of the em high. A positive one is the line's height exactly.
TEST_F(GfxGlyphs, HeightsAreEmPixelsWhenNegativeAndLinePixelsWhenPositive)
{
    const std::u32string letters = U"AgjŚŹĘ";
    for (int em : {10, 13, 14, 18, 40}) {
        const auto rasteriser = GlyphRasteriser::open(sansPath(), 0, -em, false, letters);
        ASSERT_NE(nullptr, rasteriser);
        // H stands flat on the baseline, so its bitmap height is the height of the capitals. For
        // an em of 14 that is 1493 / 2048 * 14 = 10.2 pixels, and the tolerance of one allows for
        // rounding to whole rows.
        EXPECT_NEAR(1493.0 / 2048.0 * em, rasteriser->render(U'H').height, 1.0) << em;
        EXPECT_GT(rasteriser->ascent() + rasteriser->descent(), em) << em;
    }
    for (int line : {12, 17, 20, 32}) {
        const auto rasteriser = GlyphRasteriser::open(sansPath(), 0, line, false, letters);
        ASSERT_NE(nullptr, rasteriser);
        EXPECT_EQ(line, rasteriser->ascent() + rasteriser->descent()) << line;
        for (char32_t letter : letters) {
            const GlyphBitmap glyph = rasteriser->render(letter);
            // A glyph's top counts rows above the baseline and height - top the rows below it: 16
            // rows with a top of 13 reach 3 below. Marks such as those of Ś and Ę must fit in the
            // line as well.
            EXPECT_LE(glyph.top, rasteriser->ascent()) << line;
            EXPECT_LE(glyph.height - glyph.top, rasteriser->descent()) << line;
        }
    }
}

TEST_F(GfxGlyphs, EmboldeningThickensStrokesAndWidensTheAdvance)
{
    const auto regular = GlyphRasteriser::open(sansPath(), 0, -20, false, U"");
    const auto bold = GlyphRasteriser::open(sansPath(), 0, -20, true, U"");
    ASSERT_TRUE(regular && bold);
    // Ink is the sum of all coverage values, so a stroke that grows only in its soft edges still
    // counts.
    auto coverage = [](const GlyphBitmap& glyph) {
        long sum = 0;
        for (std::uint8_t value : glyph.coverage)
            sum += value;
        return sum;
    };
    const GlyphBitmap thin = regular->render(U'Ł');
    const GlyphBitmap thick = bold->render(U'Ł');
    EXPECT_GT(coverage(thick), coverage(thin) * 6 / 5);
    EXPECT_GT(thick.advance, thin.advance);
}

TEST_F(GfxGlyphs, AMissingFileOrBlankGlyph)
{
    EXPECT_EQ(nullptr, GlyphRasteriser::open("/nonexistent/font.ttf", 0, -14, false, U""));
    const auto rasteriser = GlyphRasteriser::open(sansPath(), 0, -14, false, U"");
    const GlyphBitmap blank = rasteriser->render(U' ');
    // A space has nothing to draw, yet its advance must still move the pen.
    EXPECT_EQ(0, blank.width);
    EXPECT_TRUE(blank.coverage.empty());
    EXPECT_GT(blank.advance, 0);
}

TEST(GfxUtf16, DecodesPairsAndReplacesLoneSurrogates)
{
    struct Case {
        std::u16string text;
        std::u32string points;
    };
    // U+1F3B5 is the pair D83C DFB5 and must come out as one code point. The broken texts are
    // built unit by unit. A low surrogate before a high one gives two replacements, one for each,
    // and a high one at the very end has no next unit to look at.
    const Case cases[] = {
        {u"Ś L A D", U"Ś L A D"},
        {u"a\U0001F3B5b", U"a\U0001F3B5b"},
        {std::u16string{u'a', char16_t(0xD800), u'b'}, U"a\uFFFDb"},
        {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, U"\uFFFD\uFFFD"},
        {std::u16string{u'x', char16_t(0xDBFF)}, U"x\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.points, decodeUtf16(c.text));
}

} // namespace
