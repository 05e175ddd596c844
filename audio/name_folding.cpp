#include "audio/name_folding.h"

namespace {

// U+00C0..U+017F (Latin-1 letters and Latin Extended-A) without their marks.
const char* const LatinLetters[] = {
    "a", "a", "a",  "a",  "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",  // U+00C0
    "d", "n", "o",  "o",  "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss", // U+00D0
    "a", "a", "a",  "a",  "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",  // U+00E0
    "d", "n", "o",  "o",  "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",  // U+00F0
    "a", "a", "a",  "a",  "a", "a", "c",  "c", "c", "c", "c", "c", "c", "c", "d",  "d",  // U+0100
    "d", "d", "e",  "e",  "e", "e", "e",  "e", "e", "e", "e", "e", "g", "g", "g",  "g",  // U+0110
    "g", "g", "g",  "g",  "h", "h", "h",  "h", "i", "i", "i", "i", "i", "i", "i",  "i",  // U+0120
    "i", "i", "ij", "ij", "j", "j", "k",  "k", "k", "l", "l", "l", "l", "l", "l",  "l",  // U+0130
    "l", "l", "l",  "n",  "n", "n", "n",  "n", "n", "n", "n", "n", "o", "o", "o",  "o",  // U+0140
    "o", "o", "oe", "oe", "r", "r", "r",  "r", "r", "r", "s", "s", "s", "s", "s",  "s",  // U+0150
    "s", "s", "t",  "t",  "t", "t", "t",  "t", "u", "u", "u", "u", "u", "u", "u",  "u",  // U+0160
    "u", "u", "u",  "u",  "w", "w", "y",  "y", "y", "z", "z", "z", "z", "z", "z",  "s",  // U+0170
};

constexpr char32_t FirstLatin = 0xC0;
constexpr char32_t LastLatin = 0x17F;

// The code point that starts at text[i], with i moved past it; U+FFFD for a
// byte that does not start a well-formed sequence (it is then skipped alone).
char32_t nextCodePoint(std::string_view text, std::size_t& i)
{
    const unsigned char lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int length = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0)
        length = 1, code = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
        length = 2, code = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
        length = 3, code = lead & 0x07;
    else
        return 0xFFFD;
    if (i + static_cast<std::size_t>(length) > text.size())
        return 0xFFFD;
    for (int k = 0; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80)
            return 0xFFFD;
        code = (code << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    return code;
}

} // namespace

std::string foldName(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t code = nextCodePoint(text, i);
        if (code >= 'A' && code <= 'Z')
            folded += static_cast<char>(code - 'A' + 'a');
        else if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9'))
            folded += static_cast<char>(code);
        else if (code >= FirstLatin && code <= LastLatin)
            folded += LatinLetters[code - FirstLatin];
        // Combining marks (a name written decomposed), blanks, punctuation
        // and other scripts are left out.
    }
    return folded;
}
