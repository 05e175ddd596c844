// Font faces chosen by fontconfig.

#include "platform/gfx/fonts/font_face.h"

#include <memory>

namespace gfx {

namespace {

// Finds a font file by building a fontconfig pattern, taking the best match and testing it, since
// a match may be some other family altogether. findFontFace goes through this for the asked family
// and then for the fallback, and describe copies what the caller needs out of the winning pattern.
// Patterns are held by a unique_ptr, so an early return frees them too.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// fontconfig's best match; it always answers with some face when the system
// has any, so the caller checks the family and the letters.
Pattern bestMatch(FcConfig* config, const std::string& family, int weight, bool italic)
{
    Pattern pattern(FcPatternCreate());
    FcCharSet* letters = FcCharSetCreate();
    if (!pattern || letters == nullptr) {
        FcCharSetDestroy(letters);
        return nullptr;
    }
    for (char32_t letter : kPolishLetters)
        FcCharSetAddChar(letters, letter);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, letters); // faces that lack one rank below the rest
    // The pattern holds its own reference to the set, so this drops only the one made here.
    FcCharSetDestroy(letters);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // fontconfig has a weight scale of its own: 400 becomes 80 (regular) and 700 becomes 200
    // (bold).
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
    // rules first and the defaults for whatever is still unset after them.
    if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern))
        return nullptr;
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(config, pattern.get(), &result));
}

bool namesFamily(FcPattern* face, const std::string& family)
{
    FcChar8* name = nullptr;
    // A face may list several family names, for instance one per language, so each is compared
    // until the index runs out.
    for (int i = 0; FcPatternGetString(face, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0)
            return true;
    return false;
}

bool holdsPolishLetters(FcPattern* face)
{
    // Borrowed from the face's pattern: it must not be destroyed here.
    FcCharSet* letters = nullptr;
    if (FcPatternGetCharSet(face, FC_CHARSET, 0, &letters) != FcResultMatch)
        return false;
    for (char32_t letter : kPolishLetters)
        if (!FcCharSetHasChar(letters, letter))
            return false;
    return true;
}

std::optional<FontFace> describe(FcPattern* face, bool askedFamily)
{
    FcChar8* file = nullptr;
    if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    FontFace described;
    // The string belongs to the pattern, which dies when findFontFace returns, hence the copy.
    described.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(face, FC_INDEX, 0, &described.index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(face, FC_FAMILY, 0, &family) == FcResultMatch)
        described.family = reinterpret_cast<const char*>(family);
    described.askedFamily = askedFamily;
    // Stays regular when the pattern gives no single number for the weight.
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
    described.bold = weight >= FC_WEIGHT_DEMIBOLD;
    return described;
}

} // namespace

std::optional<FontFace> findFontFace(std::string_view family, int weight, bool italic, FcConfig* config)
{
    const std::string asked(family);
    // An empty family goes straight to the fallback.
    if (!asked.empty()) {
        const Pattern face = bestMatch(config, asked, weight, italic);
        if (face && namesFamily(face.get(), asked) && holdsPolishLetters(face.get()))
            return describe(face.get(), true);
    }
    const Pattern fallback = bestMatch(config, kFallbackFamily, weight, italic);
    if (fallback && holdsPolishLetters(fallback.get()))
        return describe(fallback.get(), false);
    return std::nullopt;
}

} // namespace gfx
