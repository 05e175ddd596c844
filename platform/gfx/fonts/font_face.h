#pragma once
// The choice of a font file for a family, through fontconfig.

#include <fontconfig/fontconfig.h>

#include <optional>
#include <string>
#include <string_view>

namespace gfx {

// The player's text is Polish: a face must hold these letters.
constexpr std::u32string_view kPolishLetters = U"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
// The face used when the asked family is missing (fonts-dejavu-core); without
// it, whichever face fontconfig finds nearest that holds the Polish letters.
constexpr const char* kFallbackFamily = "DejaVu Sans";

struct FontFace {
    std::string path;
    int index = 0;            // of the face within the file
    std::string family;       // as the file names it
    bool askedFamily = false; // false when the fallback was taken
    bool bold = false;        // the face itself is bold (semibold or heavier)
};

// The face of `family` (UTF-8) nearest to `weight` (100..900, 400 regular)
// and `italic`, when the system has that family with the Polish letters;
// else the fallback's. Nothing when the system has no face with the letters.
// `config` null means fontconfig's current configuration.
std::optional<FontFace> findFontFace(std::string_view family, int weight, bool italic,
                                     FcConfig* config = nullptr);

} // namespace gfx
