#include "audio/track_locator.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "audio/track_table.h"

namespace {

const char16_t* const NotFoundText = u"Nie znaleziono oficjalnego wydania płyty:\n"
                                     u"Kestrava  (2006)  Lumnika\n"
                                     u"\n"
                                     u"Proponujemy wskazać miejsce jej pobytu.";
const char16_t* const NotFoundCaption = u"Trzeci świat Veltrona";

bool opens(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

bool allTracksOpen(const std::string& folder)
{
    for (const TrackRow& row : trackTable) {
        if (!opens(folder + row.fileName))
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

TrackLocator::TrackLocator(Dialogs& dialogsToAsk, HWND ownerWindow)
    : dialogs(dialogsToAsk), owner(ownerWindow), source(chooseSource())
{
    request.owner = owner;
    request.initialDir = workingDirectory();
}

TrackLocator::Source TrackLocator::chooseSource()
{
    if (allTracksOpen(""))
        return Source::WorkingDirectory;
    if (allTracksOpen(albumFolder))
        return Source::AlbumFolder;
    return Source::AskPerTrack;
}

bool TrackLocator::locate(int track, std::string& path)
{
    switch (source) {
    case Source::WorkingDirectory:
        path = trackTable[track].fileName;
        return true;
    case Source::AlbumFolder:
        path = std::string(albumFolder) + trackTable[track].fileName;
        return true;
    case Source::AskPerTrack:
        break;
    }
    if (!rememberedFolder.empty() && opens(rememberedFolder + trackTable[track].fileName)) {
        path = rememberedFolder + trackTable[track].fileName;
        return true;
    }
    return ask(track, path);
}

bool TrackLocator::ask(int track, std::string& path)
{
    if (!dialogs.askRetry(owner, NotFoundText, NotFoundCaption))
        return false;
    request.filter = trackTable[track].filter;
    if (!dialogs.chooseFile(request))
        return false;
    path = request.file;
    rememberedFolder = folderOf(path);
    return true;
}
