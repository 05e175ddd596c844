#pragma once
// Finds the album's files: all of them in the working directory, all of them
// in the album folder under it, or, failing both, wherever the user points,
// one prompt per track that is not beside the one chosen before. The folder
// of the last choice is kept for the next run and tried before the first
// prompt (audio/album_folder_memory.h).

#include <string>
#include <vector>

#include "audio/album_folder_memory.h"
#include "platform/win/dialogs.h"

class TrackLocator {
public:
    // `recalled` gives the folder remembered from an earlier run.
    TrackLocator(Dialogs& dialogs, HWND owner, RecalledAlbumFolder& recalled);

    // The path to open for track `track` (0..12), in table order. False when
    // the user cancels the warning box or closes the file dialog.
    bool locate(int track, std::string& path);
    // The path locate() gives each track without asking the user, in table
    // order; the tracks it would ask for are left out.
    std::vector<std::string> pathsKnownWithoutAsking() const;

private:
    enum class Source { WorkingDirectory, AlbumFolder, AskPerTrack };

    static Source chooseSource();
    bool knownPath(int track, std::string& path) const;
    bool ask(int track, std::string& path);

    Dialogs& dialogs;
    HWND owner;
    Source source;
    // The folder of the last file the user chose (in this run or an earlier
    // one), ending in "/"; tried first.
    std::string rememberedFolder;
    // Kept between prompts, so that each dialog shows the previous choice.
    OpenFileRequest request;
};
