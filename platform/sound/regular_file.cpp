#include "platform/sound/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sound {

int openRegularFile(const std::string& path, FMOD_RESULT* error)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return *error = FMOD_ERR_FILE_NOTFOUND, -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return *error = FMOD_ERR_FILE_BAD, -1;
    // Checked again on what was opened: the file may have been replaced since.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return *error = FMOD_ERR_FILE_NOTFOUND, -1;
    }
    return fd;
}

} // namespace sound
