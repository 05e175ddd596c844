#pragma once
// Conversions between the player's UTF-16 text and the UTF-8 of file names
// and zip entry names on this platform. Malformed sequences become U+FFFD.

#include <string>
#include <string_view>

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
