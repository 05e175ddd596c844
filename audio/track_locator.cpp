#include "audio/track_locator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "audio/album_folder_memory.h"
#include "audio/album_search.h"
#include "audio/music_folder.h"
#include "audio/track_matching.h"

namespace {

const char16_t* const NotFoundText = u"Nie znaleziono oficjalnego wydania płyty:\n"
                                     u"Kestrava  (2006)  Lumnika\n"
                                     u"\n"
                                     u"Proponujemy wskazać miejsce jej pobytu.";
const char16_t* const NotFoundCaption = u"Trzeci świat Veltrona";
// The dialog's description when the whole album is asked for.
const char* const AlbumDescription = "Kestrava - Lumnika";

// A track is a regular file (or a link to one) that may be read. It is
// looked at, not opened: opening a named pipe or a device can wait for ever.
bool isTrackFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool allTracksAreIn(const std::string& folder)
{
    for (const TrackRow& row : trackTable) {
        if (!isTrackFile(folder + row.fileName))
            return false;
    }
    return true;
}

std::string workingDirectory()
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

// Everything up to and including the last "/", or nothing.
std::string folderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool holdsAudioFile(const std::string& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        if (isAudioFileName(entry->path().filename().string()))
            return true;
    return false;
}

bool isFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

// Where the file dialog opens: the working folder when it holds music,
// else the desktop's music folder, else home (a player started from the
// desktop's menu runs in its own data folder, where no music is).
std::string chooserStartFolder()
{
    const std::string working = workingDirectory();
    if (working.empty() || holdsAudioFile(working))
        return working;
    if (const std::string music = desktopMusicFolder(); isFolder(music))
        return music;
    const char* home = std::getenv("HOME");
    return home != nullptr && isFolder(home) ? std::string(home) : working;
}

// One filter pair, the way the dialog takes it: description, NUL, patterns,
// NUL, and the string's own NUL closing the list.
std::string filterPair(const std::string& description)
{
    return description + '\0' + AudioFilePatterns + '\0';
}

} // namespace

TrackLocator::TrackLocator(Dialogs& dialogsToAsk, HWND ownerWindow)
    : dialogs(dialogsToAsk), owner(ownerWindow), source(chooseSource())
{
    request.owner = owner;
    if (source == Source::Search)
        search();
}

void TrackLocator::setOwner(HWND ownerWindow) { owner = request.owner = ownerWindow; }

TrackLocator::Source TrackLocator::chooseSource()
{
    if (allTracksAreIn(""))
        return Source::WorkingDirectory;
    if (allTracksAreIn(albumFolder))
        return Source::AlbumFolder;
    return Source::Search;
}

void TrackLocator::search()
{
    // Where the user found the album last time comes first, under the
    // table's names; then the listener's own copy wherever it lies.
    rememberedFolder = recallAlbumFolder();
    if (!rememberedFolder.empty() && allTracksAreIn(rememberedFolder)) {
        for (int track = 0; track < TrackCount; ++track)
            found[static_cast<std::size_t>(track)] = rememberedFolder + trackTable[track].fileName;
        return;
    }
    const FoundAlbum album = searchAlbum(rememberedFolder, desktopMusicFolder());
    for (int track = 0; track < TrackCount; ++track)
        found[static_cast<std::size_t>(track)] = album.pathOf(track);
}

bool TrackLocator::locate(int track, std::string& path)
{
    while (!knownPath(track, path)) {
        if (!ask(track))
            return false;
    }
    return true;
}

std::vector<std::string> TrackLocator::pathsKnownWithoutAsking() const
{
    std::vector<std::string> paths;
    for (int track = 0; track < TrackCount; ++track) {
        std::string path;
        if (knownPath(track, path))
            paths.push_back(path);
    }
    return paths;
}

bool TrackLocator::knownPath(int track, std::string& path) const
{
    switch (source) {
    case Source::WorkingDirectory: path = trackTable[track].fileName; return true;
    case Source::AlbumFolder: path = std::string(albumFolder) + trackTable[track].fileName; return true;
    case Source::Search: break;
    }
    path = found[static_cast<std::size_t>(track)];
    return !path.empty();
}

// The box once, then a dialog: for the whole album while nothing at all was
// found, for this track otherwise.
bool TrackLocator::ask(int track)
{
    if (!warned && !dialogs.askRetry(owner, NotFoundText, NotFoundCaption))
        return false;
    if (!warned)
        request.initialDir = chooserStartFolder();
    warned = true;
    const bool askForTheAlbum =
        std::all_of(found.begin(), found.end(), [](const std::string& path) { return path.empty(); });
    filter = filterPair(askForTheAlbum ? AlbumDescription : plainTitleOf(trackTable[track]));
    request.filter = filter.c_str();
    if (!dialogs.chooseFile(request))
        return false;
    const std::string chosen = request.file;
    const std::string folder = folderOf(chosen);
    if (folder != rememberedFolder && !folder.empty())
        rememberAlbumFolder(folder);
    rememberedFolder = folder;
    takeTracksBeside(chosen, track, askForTheAlbum);
    return true;
}

// The folder of the chosen file gives every track still missing that it
// holds. A file chosen for one track is that track, whatever it is called;
// a file chosen for the album is the track its name or tags say, or else
// the track being asked for.
void TrackLocator::takeTracksBeside(const std::string& chosen, int track, bool askedForTheAlbum)
{
    const FoundAlbum beside = searchFolder(folderOf(chosen));
    const std::size_t asked = static_cast<std::size_t>(track);
    if (!askedForTheAlbum)
        found[asked] = chosen;
    bool chosenIsATrack = false;
    for (int other = 0; other < TrackCount; ++other) {
        const std::string path = beside.pathOf(other);
        std::string& slot = found[static_cast<std::size_t>(other)];
        if (path == chosen)
            chosenIsATrack = true;
        if (slot.empty() && !path.empty() && (path != chosen || askedForTheAlbum))
            slot = path;
    }
    if (found[asked].empty() && !chosenIsATrack)
        found[asked] = chosen;
}
