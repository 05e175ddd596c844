// UTF-16 decoding.

#include "platform/gfx/fonts/utf16_decode.h"

namespace gfx {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

std::u32string decodeUtf16(std::u16string_view text)
{
    std::u32string points;
    // Each unit gives at most one code point, so this one reservation is enough.
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The bound is tested before the next unit is read, so a high surrogate in last place gets
        // the replacement.
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            points.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                             (text[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            points.push_back(kReplacement);
        } else {
            points.push_back(unit);
        }
    }
    return points;
}

} // namespace gfx
