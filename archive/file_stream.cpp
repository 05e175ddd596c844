#include "archive/file_stream.h"

#include "base/text_encoding.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

FileStream::~FileStream() { close(); }

void FileStream::open(const char16_t* path) { open(path != nullptr ? utf16ToUtf8(path) : std::string()); }

void FileStream::open(const std::string& utf8Path)
{
    if (isOpen())
        close();
    // Opened without waiting, so that a named pipe or a device cannot hold
    // the open up; anything but a regular file (a folder opens too) is then
    // refused as if it were missing. On a regular file the flag changes nothing.
    if (!utf8Path.empty())
        handle = ::open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    if (isOpen() && (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)))
        close();
    length = 0;
    std::int32_t end = seek(0, 2);
    length = end == -1 ? 0 : static_cast<std::uint32_t>(end);
    seek(0, 0);
}

std::uint32_t FileStream::read(void* destination, std::uint32_t count)
{
    if (!isOpen())
        return 0;
    // A short read that is not the end of the file is tried again; an error
    // keeps what was read before it.
    std::uint32_t got = 0;
    while (got < count) {
        ssize_t n = ::read(handle, static_cast<BYTE*>(destination) + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::uint32_t>(n);
    }
    position += got;
    return got;
}

std::int32_t FileStream::seek(std::int32_t offset, int origin)
{
    if (!isOpen())
        return 0;
    int whence;
    switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return -1;
    }
    off_t reached = ::lseek(handle, offset, whence);
    if (reached < 0)
        return -1;
    // Files are addressed through the low 32 bits only.
    position = static_cast<std::uint32_t>(reached);
    return static_cast<std::int32_t>(position);
}

void FileStream::close()
{
    if (isOpen())
        ::close(handle);
    handle = -1;
    delete[] cache;
    cache = nullptr;
}

BYTE* FileStream::data()
{
    if (cache != nullptr)
        return cache;
    cache = new (std::nothrow) BYTE[length > 0 ? length : 1];
    if (cache == nullptr)
        return nullptr;
    std::uint32_t kept = tell();
    seek(0, 0);
    read(cache, length);
    seek(static_cast<std::int32_t>(kept), 0);
    return cache;
}
