#pragma once
// UTF-16 text as code points, for the glyph lookup and the face name.

#include <string>
#include <string_view>

namespace gfx {

// A lone surrogate becomes U+FFFD.
std::u32string decodeUtf16(std::u16string_view text);

} // namespace gfx
