#pragma once
// Finds the album's files: all of them in the working directory, all of them
// in the album folder under it, or else a copy of the album wherever the
// listener keeps it, whatever its files are called (audio/album_search.h),
// the folder of the last choice first (audio/album_folder_memory.h). Only
// what is still missing then is asked for: one warning box at most, a file
// dialog, and the folder of the file chosen searched for every track still
// missing before a dialog comes again.

#include <array>
#include <string>
#include <vector>

#include "audio/track_table.h"
#include "platform/win/dialogs.h"

class TrackLocator {
public:
    TrackLocator(Dialogs& dialogs, HWND owner);

    // The path to open for track `track` (0..12), in table order. False when
    // the user cancels the warning box or closes the file dialog.
    bool locate(int track, std::string& path);
    // The path locate() gives each track without asking the user, in table
    // order; the tracks it would ask for are left out.
    std::vector<std::string> pathsKnownWithoutAsking() const;
    // The window that owns the prompts from now on.
    void setOwner(HWND owner);

private:
    enum class Source { WorkingDirectory, AlbumFolder, Search };

    static Source chooseSource();
    void search();
    bool knownPath(int track, std::string& path) const;
    bool ask(int track);
    void takeTracksBeside(const std::string& chosen, int track, bool askedForTheAlbum);

    Dialogs& dialogs;
    HWND owner;
    Source source;
    // What the search found, by track; empty where nothing was.
    std::array<std::string, TrackCount> found;
    // The folder of the last file the user chose (in this run or an earlier
    // one), ending in "/".
    std::string rememberedFolder;
    bool warned = false;
    // Kept between prompts, so that each dialog shows the previous choice.
    OpenFileRequest request;
    std::string filter;
};
