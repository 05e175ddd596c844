/*
 * Looks for the folder that holds the most tracks of the album, within a budget of directory
 * entries and tag reads. One Search object carries the budget, the visited folders and the best
 * match from step to step: look lists a folder, matchTracks judges its audio files, and a higher
 * count replaces the best. Once the album is complete or the entry budget is spent, further looks
 * return at once. Paths are made by plain concatenation, so a folder must end in "/" or be empty,
 * which means the current one.
 */
#include "audio/album_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <set>
#include <utility>
#include <vector>

namespace {

// The music folder is depth 0. Folders at depth 3 still have their files matched, but their own
// subfolders are not queued.
constexpr int MusicFolderDepth = 3;

struct FolderListing {
    std::vector<std::string> audioFiles;
    std::vector<std::string> folders;
};

// Named folders first, then by name, so that the search is the same on
// every run.
void sortFolders(std::vector<std::string>& folders)
{
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        const bool aNamed = isNamedFolder(a);
        const bool bNamed = isNamedFolder(b);
        return aNamed != bNamed ? aNamed : a < b;
    });
}

class Search {
public:
    explicit Search(const SearchLimits& limits) : entriesLeft(limits.folderEntries), tagsLeft(limits.tagReads)
    {}

    // Only directory entries end the search; when the tag reads run out, readTags merely answers
    // false.
    bool exhausted() const { return entriesLeft <= 0; }
    bool complete() const { return best.tracks.count() == TrackCount; }

    // Matches the folder's files and keeps them when they beat the best so
    // far; its folders (names, without the folder) go to `folders` if given.
    void look(const std::string& folder, std::vector<std::string>* folders)
    {
        if (complete() || exhausted())
            return;
        // A folder seen before is listed again if the caller needs its subfolders, as when the
        // music folder is also the current one. Its files are not matched twice, but the listing
        // spends entries again.
        const bool fresh = firstVisit(folder);
        if (!fresh && !folders)
            return;
        FolderListing listing = list(folder, folders != nullptr);
        if (fresh)
            match(folder, listing.audioFiles);
        if (folders) {
            sortFolders(listing.folders);
            *folders = std::move(listing.folders);
        }
    }

    FoundAlbum result()
    {
        best.entriesRead = entriesRead;
        best.tagsRead = tagsRead;
        return best;
    }

private:
    void match(const std::string& folder, const std::vector<std::string>& audioFiles)
    {
        // The last argument is the count needed to beat the best: with 5 tracks found so far it is
        // 6. A tie keeps the earlier folder.
        const FolderTracks tracks = matchTracks(
            audioFiles, isNamedFolder(lastName(folder)),
            [&](const std::string& name, sound::TrackTags* tags) { return readTags(folder + name, tags); },
            best.tracks.count() + 1);
        if (tracks.count() > best.tracks.count()) {
            best.folder = folder;
            best.tracks = tracks;
        }
    }

    // A folder reached twice (the remembered one inside the music folder, a
    // link) is looked at once.
    bool firstVisit(const std::string& folder)
    {
        // stat follows links, so a link and its target give the same device and inode and count as
        // one folder.
        struct stat info;
        if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        return visited.insert({info.st_dev, info.st_ino}).second;
    }

    static std::string lastName(const std::string& folder)
    {
        if (folder.size() < 2)
            return folder;
        // Starts before the trailing slash, which stays in the result: "Music/Lumnika/" gives
        // "Lumnika/".
        const std::size_t slash = folder.rfind('/', folder.size() - 2);
        return folder.substr(slash == std::string::npos ? 0 : slash + 1);
    }

    FolderListing list(const std::string& folder, bool wantFolders)
    {
        FolderListing listing;
        DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
        if (!dir)
            return listing;
        // The budget can run out in the middle of a folder; the names gathered until then are
        // still returned and matched.
        while (entriesLeft > 0) {
            const dirent* entry = ::readdir(dir);
            if (!entry)
                break;
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            // Counted before the filters, so hidden files and files of other kinds use up the
            // budget too.
            --entriesLeft;
            ++entriesRead;
            if (name[0] == '.') // hidden files and the desktop's leftovers ("._01 - Slad.mp3")
                continue;
            unsigned char type = entry->d_type;
            // Some file systems report no type, and a link reports itself, so fstatat asks for the
            // target's type. A dangling link stays DT_UNKNOWN and is dropped.
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat info;
                type = ::fstatat(::dirfd(dir), entry->d_name, &info, 0) != 0 ? DT_UNKNOWN
                       : S_ISDIR(info.st_mode)                               ? DT_DIR
                       : S_ISREG(info.st_mode)                               ? DT_REG
                                                                             : DT_UNKNOWN;
            }
            if (type == DT_REG && isAudioFileName(name))
                listing.audioFiles.push_back(name);
            else if (type == DT_DIR && wantFolders)
                listing.folders.push_back(name);
        }
        ::closedir(dir);
        return listing;
    }

    bool readTags(const std::string& path, sound::TrackTags* tags)
    {
        if (tagsLeft <= 0)
            return false;
        --tagsLeft;
        ++tagsRead;
        return sound::readTrackTags(path, tags);
    }

    int entriesLeft;
    int tagsLeft;
    int entriesRead = 0;
    int tagsRead = 0;
    std::set<std::pair<dev_t, ino_t>> visited;
    FoundAlbum best;
};

void searchMusicFolder(Search& search, const std::string& musicFolder)
{
    // Folders named after the band or the album go to the front, so that
    // ~/Music/Kestrava/Lumnika (2006)/ is reached first in a large collection.
    std::deque<std::pair<std::string, int>> waiting{{musicFolder, 0}};
    while (!waiting.empty() && !search.complete() && !search.exhausted()) {
        // A copy, since pop_front destroys the element.
        const auto [folder, depth] = waiting.front();
        waiting.pop_front();
        std::vector<std::string> folders;
        search.look(folder, depth < MusicFolderDepth ? &folders : nullptr);
        // Walked backwards because each emplace_front goes before the last: for A and B, B is
        // pushed first and A ends up in front. Named folders are thus explored in depth at once,
        // while the others wait at the back, level by level.
        for (auto name = folders.rbegin(); name != folders.rend(); ++name) {
            if (isNamedFolder(*name))
                waiting.emplace_front(folder + *name + "/", depth + 1);
        }
        for (const std::string& name : folders) {
            if (!isNamedFolder(name))
                waiting.emplace_back(folder + name + "/", depth + 1);
        }
    }
}

} // namespace

std::string FoundAlbum::pathOf(int track) const
{
    // The index is used without a range check. A track with no file gives an empty path rather
    // than the bare folder.
    const std::string& file = tracks.files[static_cast<std::size_t>(track)];
    return file.empty() ? file : folder + file;
}

FoundAlbum searchAlbum(const std::string& rememberedFolder, const std::string& musicFolder,
                       const SearchLimits& limits)
{
    Search search(limits);
    // The likeliest and cheapest places come first, because all steps draw on the same budget. The
    // loops need no check for completion, as look makes it itself.
    if (!rememberedFolder.empty())
        search.look(rememberedFolder, nullptr);
    std::vector<std::string> here;
    search.look("", &here);
    // The current folder's subfolders are looked at one level deep, named ones first.
    for (const std::string& name : here)
        search.look(name + "/", nullptr);
    if (!musicFolder.empty())
        searchMusicFolder(search, musicFolder);
    return search.result();
}

FoundAlbum searchFolder(const std::string& folder, const SearchLimits& limits)
{
    Search search(limits);
    // Judges this one folder; passing null means its subfolders are neither gathered nor searched.
    search.look(folder, nullptr);
    return search.result();
}
