#pragma once
// Looks for the album where a listener keeps it, matching each folder's
// files to the tracks by the rules of audio/track_matching.h. A folder is
// taken when it yields all thirteen tracks; when none does, the one that
// yields the most. The places, in this order:
// 1. the folder the user chose last time (audio/album_folder_memory.h);
// 2. the working folder, then each folder in it (those named after the band
//    or the album first, then by name);
// 3. the desktop's music folder and the folders in it to a depth of three,
//    those named after the band or the album before the others.
// The search is bounded: it reads a fixed number of folder entries at most,
// and the tags of a fixed number of files, and it stops at the first folder
// that yields all thirteen.

#include <string>

#include "audio/track_matching.h"

struct SearchLimits {
    int folderEntries = 4096;
    int tagReads = 128;
};

struct FoundAlbum {
    // Ends in "/"; empty for the working folder. Meaningless when no track
    // was found.
    std::string folder;
    FolderTracks tracks;
    // What the search cost.
    int entriesRead = 0;
    int tagsRead = 0;

    // The path to open for track (0..12), or "" when it was not found.
    std::string pathOf(int track) const;
};

// `rememberedFolder` and `musicFolder` end in "/" or are empty (not looked at).
FoundAlbum searchAlbum(const std::string& rememberedFolder, const std::string& musicFolder,
                       const SearchLimits& limits = {});

// The tracks found in one folder (ending in "/", or empty for the working
// folder), under the same limits.
FoundAlbum searchFolder(const std::string& folder, const SearchLimits& limits = {});
