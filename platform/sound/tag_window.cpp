/*
 * Shows TagLib a short stream joined from a file's head and tail. The static helpers measure the
 * leading tags, so that a caller can size the head before building the window. TagLib then moves
 * through the view with seek and readBlock, and fileOffset turns view positions into places in the
 * file.
 */
#include "platform/sound/tag_window.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace sound {
namespace {

constexpr long kLargestTagsEnd = 64L << 20;
constexpr int kLargestFlacBlockCount = 1024;

bool readAt(int fd, long offset, unsigned char* out, std::size_t size)
{
    return ::pread(fd, out, size, offset) == static_cast<ssize_t>(size);
}

// An ID3v2 tag's whole size, header and footer included, from its header.
long id3v2Size(const unsigned char* header)
{
    // Each size byte carries seven bits: 00 00 02 01 means 2 * 128 + 1 = 257, so without a footer
    // the tag takes 267 bytes.
    const long body =
        (header[6] & 0x7f) << 21 | (header[7] & 0x7f) << 14 | (header[8] & 0x7f) << 7 | (header[9] & 0x7f);
    const bool footer = header[5] & 0x10;
    return 10 + body + (footer ? 10 : 0);
}

// After "fLaC", each metadata block is a 4-byte header (its top bit marks
// the last block, the low 24 bits its length) and its body.
long flacMetadataEnd(int fd, long start)
{
    unsigned char magic[4];
    if (!readAt(fd, start, magic, 4) || std::memcmp(magic, "fLaC", 4) != 0)
        return start;
    long end = start + 4;
    // Empty blocks advance only 4 bytes each, so the count ends such a chain long before the size
    // limit would.
    for (int block = 0; block < kLargestFlacBlockCount && end < kLargestTagsEnd; ++block) {
        unsigned char header[4];
        if (!readAt(fd, end, header, 4))
            break;
        end += 4 + (header[1] << 16 | header[2] << 8 | header[3]);
        if (header[0] & 0x80)
            break;
    }
    return end;
}

} // namespace

TagWindow::TagWindow(int fd, long head, long tail) : fd_(fd)
{
    struct stat info;
    fileSize_ = ::fstat(fd, &info) == 0 ? static_cast<long>(info.st_size) : 0;
    head_ = std::min(head, fileSize_);
    // A 100-byte file with head 80 and tail 50 gives 100, not 130, so no byte appears twice.
    length_ = std::min(fileSize_, head_ + tail);
}

TagWindow::~TagWindow()
{
    if (fd_ >= 0)
        ::close(fd_);
}

long TagWindow::tagsEnd(int fd, bool flac)
{
    long end = 0;
    unsigned char header[10];
    if (readAt(fd, 0, header, 10) && std::memcmp(header, "ID3", 3) == 0)
        end = id3v2Size(header);
    if (flac)
        end = flacMetadataEnd(fd, end);
    return std::min(end, kLargestTagsEnd);
}

bool TagWindow::startsWith(int fd, const char* magic)
{
    const std::size_t size = std::strlen(magic);
    unsigned char start[16];
    return size <= sizeof start && readAt(fd, 0, start, size) && std::memcmp(start, magic, size) == 0;
}

// The head lies at its own place; the rest of the view is the file's tail.
long TagWindow::fileOffset(long position) const
{
    // For a 1000-byte file with head 100 and tail 50, position 100 becomes 1000 - (150 - 100) =
    // 950.
    return position < head_ ? position : fileSize_ - (length_ - position);
}

TagLib::ByteVector TagWindow::readBlock(unsigned long length)
{
    const long wanted = std::min(static_cast<long>(std::min<unsigned long>(length, LONG_MAX)),
                                 std::max(0L, length_ - position_));
    TagLib::ByteVector block(static_cast<unsigned int>(wanted), '\0');
    long got = 0;
    while (got < wanted) {
        const long position = position_ + got;
        // A read that crosses the join is split there, since the bytes on its two sides may lie
        // far apart in the file.
        const long piece = position < head_ ? std::min(wanted - got, head_ - position) : wanted - got;
        const ssize_t n = ::pread(fd_, block.data() + got, piece, fileOffset(position));
        if (n <= 0)
            break;
        got += n;
    }
    // After a failed or short read the block keeps only the bytes obtained.
    block.resize(static_cast<unsigned int>(got));
    position_ += got;
    return block;
}

void TagWindow::seek(long offset, Position from)
{
    const long base = from == Beginning ? 0 : from == Current ? position_ : length_;
    position_ = std::clamp(base + offset, 0L, length_);
}

} // namespace sound
