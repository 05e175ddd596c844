#pragma once
// Which track of the album a file is, whatever the listener's ripper or
// shop named it. Three rules, in this order, each taken for a track only
// when it names exactly one file of the folder:
// 1. the track table's own file name ("01 - Slad.mp3");
// 2. the folded name (audio/name_folding.h): the track number, then the
//    title, with the band's and the album's names before them left out
//    ("01 - Ślad.flac", "01. Ślad.ogg", "Kestrava - 01 - Slad.opus");
// 3. the tags: track number 1 to 13 of the album "Lumnika".

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/track_table.h"
#include "platform/sound/track_tags.h"

// Names ending in .mp3, .flac, .ogg, .oga or .opus, in any case.
bool isAudioFileName(std::string_view name);
// The filter pattern that shows exactly those files.
inline constexpr const char* AudioFilePatterns = "*.mp3;*.flac;*.ogg;*.oga;*.opus";

// The track (0..12) an audio file's name gives by the folded-name rule; -1
// for none.
int trackOfFoldedName(std::string_view fileName);

// Whether the tags of an audio file are worth reading: its name gives a
// track number and nothing else ("Track01.mp3", "01.flac"), or its folder is
// named after the band or the album (`namedFolder`).
bool tagsWorthReading(std::string_view fileName, bool namedFolder);

// Whether a folder's name speaks of the band or the album.
bool isNamedFolder(std::string_view folderName);

// The track (0..12) that tags give; -1 when they name no track of the album.
int trackOfTags(const sound::TrackTags& tags);

// The file names (no folder) found for each track; empty for a track not found.
struct FolderTracks {
    std::array<std::string, TrackCount> files;
    int count() const;
};

// Reads the tags of the file of that name in the folder being matched.
using TagReader = std::function<bool(const std::string& fileName, sound::TrackTags* tags)>;

// Matches the audio files of one folder to the tracks by the three rules.
// Tags are read only while a track is still missing, only of files worth
// it (see above, and the files that the folded-name rule gave one track
// twice), and not at all when even all of those could not bring the folder
// to `atLeast` tracks.
FolderTracks matchTracks(const std::vector<std::string>& audioFiles, bool namedFolder,
                         const TagReader& readTags, int atLeast = 0);
