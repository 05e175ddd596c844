/*
 * Fills a file's identity from one stat call and compares two identities field by field, with
 * times down to the nanosecond.
 */
#include "platform/sound/file_identity.h"

namespace sound {
namespace {

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

} // namespace

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

bool identify(const std::string& path, FileIdentity* identity)
{
    struct stat info;
    // A symbolic link is followed to its target; on failure *identity keeps its old value.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    *identity = {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    return true;
}

} // namespace sound
