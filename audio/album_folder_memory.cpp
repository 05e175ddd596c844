#include "audio/album_folder_memory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/debug_console.h"

namespace {

// The most that is read of the file: a folder the player wrote, its line
// end included, is never longer.
constexpr std::size_t LongestFile = 4096;

std::filesystem::path configurationFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/')
        return configHome;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".config";
    return {};
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the bytes to a new file beside `file` and renames it over `file`.
// errno tells what failed.
bool replaceFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::string scratch = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(scratch.data());
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(scratch.c_str(), file.c_str()) == 0)
        return true;
    if (written)
        error = errno;
    ::unlink(scratch.c_str());
    errno = error;
    return false;
}

// The first line of a regular file, when it ends within the first
// LongestFile bytes (or the file does). Anything else (a named pipe, a device,
// a folder, a longer line) gives "" without waiting or reading further.
std::string firstLineOfFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info {};
    std::string bytes(LongestFile, '\0');
    std::size_t got = 0;
    bool ended = false;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            ended = n == 0;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    bytes.resize(got);
    const std::size_t end = bytes.find('\n');
    if (end != std::string::npos)
        return bytes.substr(0, end);
    return ended ? bytes : std::string();
}

} // namespace

std::filesystem::path albumFolderMemoryFile()
{
    const std::filesystem::path folder = configurationFolder();
    return folder.empty() ? folder : folder / "lumnika" / "album-folder";
}

std::string recallAlbumFolder()
{
    const std::filesystem::path file = albumFolderMemoryFile();
    if (file.empty())
        return {};
    std::string folder = firstLineOfFile(file);
    if (folder.empty() || folder[0] != '/' || folder.find('\0') != std::string::npos)
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

bool rememberAlbumFolder(const std::string& folder)
{
    const std::filesystem::path file = albumFolderMemoryFile();
    if (file.empty() || folder.empty() || folder[0] != '/' || folder.find('\n') != std::string::npos ||
        folder.size() >= LongestFile) {
        DebugConsole::instance().warning("Playback: the album folder cannot be remembered");
        return false;
    }
    // The configuration folders are made private to the user, as the XDG
    // rules ask; existing ones are left as they are.
    errno = 0;
    bool ok = (::mkdir(file.parent_path().parent_path().c_str(), 0700) == 0 || errno == EEXIST) &&
              (::mkdir(file.parent_path().c_str(), 0700) == 0 || errno == EEXIST) &&
              replaceFile(file, folder + "\n");
    if (!ok) {
        DebugConsole::instance().warning("Playback: the album folder cannot be remembered in %s (%s)",
                                         file.c_str(), std::strerror(errno));
    }
    return ok;
}
