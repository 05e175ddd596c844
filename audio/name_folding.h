#pragma once
// Names compared as a listener reads them: "01 - Ślad" and "01_slad" are the
// same name. Folding keeps letters and digits only, lower case, with the
// diacritics of the Latin alphabets taken off ("Ś" -> "s", "ł" -> "l",
// "ß" -> "ss"); blanks, punctuation and letters of other scripts go.

#include <string>
#include <string_view>

// `text` is UTF-8 (file names as they lie on disk, tags); bytes that are
// not are dropped.
std::string foldName(std::string_view text);
