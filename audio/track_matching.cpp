/*
 * Works out which track each audio file of a folder is, trying names before tags. A name loses its
 * ending, is folded, loses the leading band and album names, and must then read as a track number
 * followed by that track's title. matchTracks fills what it can from names, then reads the tags of
 * the files that might supply the tracks still missing. Names and tags count tracks from 1 while
 * results count from 0, so -1 can stand for no track.
 */
#include "audio/track_matching.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "audio/name_folding.h"

namespace {

constexpr std::string_view BandName = "kestrava";
constexpr std::string_view AlbumName = "lumnika";
// What rippers call a track that they could not name.
constexpr std::string_view PlainTrackWords[] = {"track", "tr", "piste", "pista", "titel", "utwor", "song"};

// Built on the first call and kept. The titles go through the same foldName as the file names, so
// the two can be compared with plain equality.
const std::array<std::string, TrackCount>& foldedTitles()
{
    static const std::array<std::string, TrackCount> titles = [] {
        std::array<std::string, TrackCount> folded;
        for (int track = 0; track < TrackCount; ++track)
            folded[static_cast<std::size_t>(track)] = foldName(plainTitleOf(trackTable[track]));
        return folded;
    }();
    return titles;
}

// Cuts at the last dot only, so "01. Slad.ogg" keeps its inner dot and gives "01. Slad". The
// result points into the argument and lives no longer than it.
std::string_view stemOf(std::string_view fileName)
{
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
}

bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// The folded name without the band's name and then the album's name before
// the number: "kestravalumnika01slad" -> "01slad". The album's name is left
// when no number follows it, since it is also track 5's title.
std::string_view withoutLeadingNames(std::string_view folded)
{
    if (startsWith(folded, BandName))
        folded.remove_prefix(BandName.size());
    // The size test must come before the index: a rest that is just "lumnika" has no character
    // after the name to look at.
    if (startsWith(folded, AlbumName) && folded.size() > AlbumName.size() &&
        std::isdigit(static_cast<unsigned char>(folded[AlbumName.size()])))
        folded.remove_prefix(AlbumName.size());
    return folded;
}

// The number at the start of `text`, moved past; 0 when there is none or it
// is no track's.
int leadingTrackNumber(std::string_view& text)
{
    std::size_t digits = 0;
    int number = 0;
    // Reads three digits at most, so number cannot overflow. If a fourth follows, as in "2006",
    // the result is 0 and text is left whole.
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])) && digits < 3)
        number = number * 10 + (text[digits++] - '0');
    if (digits == 0 || (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))))
        return 0;
    text.remove_prefix(digits);
    // The digits are gone from text even when the number is out of range: "14slad" returns 0 and
    // leaves "slad". Callers therefore have to test the result before they trust the rest.
    return number >= 1 && number <= TrackCount ? number : 0;
}

} // namespace

bool isAudioFileName(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    // A name such as ".mp3" is a hidden file without a stem, not an audio file.
    if (dot == std::string_view::npos || dot == 0)
        return false;
    std::string ending(name.substr(dot + 1));
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == "mp3" || ending == "flac" || ending == "ogg" || ending == "oga" || ending == "opus";
}

int trackOfFoldedName(std::string_view fileName)
{
    if (!isAudioFileName(fileName))
        return -1;
    const std::string folded = foldName(stemOf(fileName));
    // rest is a view into folded, which therefore has to be a named variable that outlives it.
    std::string_view rest = withoutLeadingNames(folded);
    const int number = leadingTrackNumber(rest);
    // Testing for 0 first keeps the index from becoming -1. A folded "05lumnika" gives 5 and
    // "lumnika", which equals the title at index 4, so the track is 4.
    if (number == 0 || rest != foldedTitles()[static_cast<std::size_t>(number - 1)])
        return -1;
    return number - 1;
}

bool tagsWorthReading(std::string_view fileName, bool namedFolder)
{
    if (!isAudioFileName(fileName))
        return false;
    if (namedFolder)
        return true;
    const std::string folded = foldName(stemOf(fileName));
    std::string_view rest = withoutLeadingNames(folded);
    // A word is dropped only when a digit follows it, so "tr" does not match "track01" and the
    // order of the words does not matter.
    for (std::string_view word : PlainTrackWords) {
        if (startsWith(rest, word) && rest.size() > word.size() &&
            std::isdigit(static_cast<unsigned char>(rest[word.size()]))) {
            rest.remove_prefix(word.size());
            break;
        }
    }
    // The call has to stand left of the emptiness test, because it is what removes the digits from
    // rest.
    return leadingTrackNumber(rest) != 0 && rest.empty();
}

bool isNamedFolder(std::string_view folderName)
{
    const std::string folded = foldName(folderName);
    return folded.find(BandName) != std::string::npos || folded.find(AlbumName) != std::string::npos;
}

int trackOfTags(const sound::TrackTags& tags)
{
    const std::string album = foldName(tags.album);
    // The whole folded album name must match, with or without the year. A longer one such as
    // "lumnikalive" is refused.
    if (album != AlbumName && album != std::string(AlbumName) + "2006")
        return -1;
    return tags.number >= 1 && tags.number <= TrackCount ? tags.number - 1 : -1;
}

int FolderTracks::count() const
{
    return static_cast<int>(
        std::count_if(files.begin(), files.end(), [](const std::string& f) { return !f.empty(); }));
}

FolderTracks matchTracks(const std::vector<std::string>& audioFiles, bool namedFolder,
                         const TagReader& readTags, int atLeast)
{
    FolderTracks found;
    // Holds pointers into audioFiles, which stay valid because the list is not changed during the
    // call.
    std::array<std::vector<const std::string*>, TrackCount> byFoldedName;
    for (const std::string& name : audioFiles) {
        const int track = trackOfFoldedName(name);
        if (track >= 0)
            byFoldedName[static_cast<std::size_t>(track)].push_back(&name);
    }
    std::set<std::string> taken;
    for (int track = 0; track < TrackCount; ++track) {
        const std::size_t t = static_cast<std::size_t>(track);
        const std::string tableName = trackTable[track].fileName;
        // An exact table name wins even when other files fold to the same track. Without one, two
        // candidates such as "01 - Slad.flac" and "01 - Slad.ogg" leave the track open for the
        // tags.
        if (std::find(audioFiles.begin(), audioFiles.end(), tableName) != audioFiles.end())
            found.files[t] = tableName;
        else if (byFoldedName[t].size() == 1)
            found.files[t] = *byFoldedName[t][0];
        if (!found.files[t].empty())
            taken.insert(found.files[t]);
    }
    if (found.count() == TrackCount)
        return found;

    std::vector<const std::string*> worthReading;
    for (const std::string& name : audioFiles) {
        const int track = trackOfFoldedName(name);
        const bool twice = track >= 0 && found.files[static_cast<std::size_t>(track)].empty() &&
                           byFoldedName[static_cast<std::size_t>(track)].size() > 1;
        if (!taken.count(name) && (twice || tagsWorthReading(name, namedFolder)))
            worthReading.push_back(&name);
    }
    // Each file read can add one track at most, so the sum is an upper bound. With 2 found, 3
    // worth reading and atLeast 6, 5 is too few and the name matches are returned as they are.
    if (found.count() + static_cast<int>(worthReading.size()) < atLeast)
        return found;

    std::array<std::vector<const std::string*>, TrackCount> byTags;
    for (const std::string* name : worthReading) {
        sound::TrackTags tags;
        if (!readTags(*name, &tags))
            continue;
        const int track = trackOfTags(tags);
        // A track already found by name is not replaced by a tag.
        if (track >= 0 && found.files[static_cast<std::size_t>(track)].empty())
            byTags[static_cast<std::size_t>(track)].push_back(name);
    }
    // Slots are filled after the last tag is read, so that two files claiming one track are
    // noticed and neither is taken.
    for (std::size_t t = 0; t < byTags.size(); ++t) {
        if (byTags[t].size() == 1)
            found.files[t] = *byTags[t][0];
    }
    return found;
}
