// What tells one file content from another without reading it: a file that
// keeps its device, inode, size and modification and change times has not
// been replaced or rewritten.
#pragma once

#include <sys/stat.h>

#include <string>

namespace sound {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileIdentity& other) const;
};

// False when `path` is not a regular file.
bool identify(const std::string& path, FileIdentity* identity);

} // namespace sound
