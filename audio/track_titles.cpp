/*
 * Rebuilds a title with its Polish letters by walking the plain name and the caption side by side.
 * The caption supplies the letters, the plain name supplies case, blanks and punctuation, and the
 * result is converted to UTF-8 at the end.
 */
#include "audio/track_titles.h"

#include <cctype>

#include "base/text_encoding.h"

namespace {

// The capitals the captions use beyond ASCII, and their small letters.
constexpr struct {
    char16_t capital, small;
} PolishLetters[] = {
    {u'Ą', u'ą'}, {u'Ć', u'ć'}, {u'Ę', u'ę'}, {u'Ł', u'ł'}, {u'Ń', u'ń'},
    {u'Ó', u'ó'}, {u'Ś', u'ś'}, {u'Ź', u'ź'}, {u'Ż', u'ż'},
};

// A letter beyond ASCII that the table lacks comes back unchanged, still a capital.
char16_t smallLetterOf(char16_t capital)
{
    if (capital < 0x80)
        return static_cast<char16_t>(std::tolower(static_cast<unsigned char>(capital)));
    for (const auto& letter : PolishLetters)
        if (letter.capital == capital)
            return letter.small;
    return capital;
}

// The caption's letters in order, without the blanks between them.
std::u16string lettersOf(const char16_t* caption)
{
    std::u16string letters;
    for (const char16_t* c = caption; *c != u'\0'; ++c)
        if (*c != u' ')
            letters += *c;
    return letters;
}

} // namespace

std::string titleWithLettersOf(const TrackRow& row)
{
    const std::string plain = plainTitleOf(row);
    const std::u16string letters = lettersOf(row.title);
    std::u16string title;
    std::size_t next = 0;
    for (const char c : plain) {
        const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        // Blanks and commas do not advance next, so in "Dym, nad rzeka" the last "a" still meets
        // the caption's "Ą". Once the caption runs out, the name is copied as it is.
        if (!letter || next >= letters.size()) {
            title += static_cast<char16_t>(static_cast<unsigned char>(c));
            continue;
        }
        const char16_t shown = letters[next++];
        const char16_t capital = static_cast<char16_t>(std::toupper(static_cast<unsigned char>(c)));
        if (shown < 0x80 && shown != capital)
            title += static_cast<char16_t>(c); // a caption that does not spell the name
        else
            title += std::isupper(static_cast<unsigned char>(c)) ? shown : smallLetterOf(shown);
    }
    return utf16ToUtf8(title);
}
