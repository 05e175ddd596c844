/*
 * Works out per-user folders from environment variables and creates them level by level. Choosing
 * a path never touches the disk; only makePrivateFolder does.
 */
#include "base/user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

std::filesystem::path playerFolderUnder(const char* variable, const char* underHome)
{
    const char* base = std::getenv(variable);
    // Testing the first character also turns down a variable that is set but empty.
    if (base != nullptr && base[0] == '/')
        return std::filesystem::path(base) / "lumnika";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / underHome / "lumnika";
    return {};
}

std::filesystem::path makePrivateFolder(const std::filesystem::path& folder)
{
    if (folder.empty()) {
        errno = ENOENT;
        return {};
    }
    // Folder by folder from the root, so each one made is made 0700.
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        // EEXIST lets levels that are already there pass, whatever they are; the checks below
        // settle whether the last one is a folder.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return {};
    }
    struct stat status {};
    // stat follows symbolic links, so a link to a folder is accepted.
    if (::stat(folder.c_str(), &status) != 0)
        return {};
    if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return {};
    }
    // The player's own folder holds nothing for other users to read.
    if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return {};
    return folder;
}

std::filesystem::path cacheFolder() { return playerFolderUnder("XDG_CACHE_HOME", ".cache"); }
