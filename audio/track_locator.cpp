#include "audio/track_locator.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "audio/track_table.h"

namespace {

const char16_t* const NotFoundText = u"Nie znaleziono oficjalnego wydania płyty:\n"
                                     u"Kestrava  (2006)  Lumnika\n"
                                     u"\n"
                                     u"Proponujemy wskazać miejsce jej pobytu.";
const char16_t* const NotFoundCaption = u"Trzeci świat Veltrona";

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

} // namespace

TrackLocator::TrackLocator(Dialogs& dialogsToAsk, HWND ownerWindow, RecalledAlbumFolder& recalled)
    : dialogs(dialogsToAsk), owner(ownerWindow), source(chooseSource())
{
    request.owner = owner;
    request.initialDir = workingDirectory();
    // Where the user found the album last time is tried before asking.
    if (source == Source::AskPerTrack)
        rememberedFolder = recalled.folder();
}

TrackLocator::Source TrackLocator::chooseSource()
{
    if (allTracksAreIn(""))
        return Source::WorkingDirectory;
    if (allTracksAreIn(albumFolder))
        return Source::AlbumFolder;
    return Source::AskPerTrack;
}

bool TrackLocator::locate(int track, std::string& path) { return knownPath(track, path) || ask(track, path); }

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
    case Source::AskPerTrack: break;
    }
    if (!rememberedFolder.empty() && isTrackFile(rememberedFolder + trackTable[track].fileName)) {
        path = rememberedFolder + trackTable[track].fileName;
        return true;
    }
    return false;
}

bool TrackLocator::ask(int track, std::string& path)
{
    if (!dialogs.askRetry(owner, NotFoundText, NotFoundCaption))
        return false;
    request.filter = trackTable[track].filter;
    if (!dialogs.chooseFile(request))
        return false;
    path = request.file;
    const std::string folder = folderOf(path);
    if (folder != rememberedFolder && !folder.empty())
        rememberAlbumFolder(folder);
    rememberedFolder = folder;
    return true;
}
