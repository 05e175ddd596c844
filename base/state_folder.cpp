#include "base/state_folder.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>

std::filesystem::path stateFolder()
{
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    if (stateHome != nullptr && stateHome[0] == '/')
        return std::filesystem::path(stateHome) / "lumnika";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".local/state/lumnika";
    return {};
}

std::filesystem::path makeStateFolder()
{
    const std::filesystem::path folder = stateFolder();
    if (folder.empty()) {
        errno = ENOENT;
        return {};
    }
    // Folder by folder from the root, so each one made is made 0700.
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return {};
    }
    struct stat status {};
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
