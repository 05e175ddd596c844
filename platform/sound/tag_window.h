// What TagLib is shown of a music file: its head, as far as the tags there
// reach and a little beyond, followed by its tail, never the middle of a
// file whatever its size. TagLib searches a whole MP3 or FLAC file for a tag
// it does not find where it belongs; through the window its search ends
// within a fraction of a megabyte.
#pragma once

#include <taglib/tiostream.h>

namespace sound {

class TagWindow : public TagLib::IOStream {
public:
    // Views the open file `fd` (taken over and closed at the end) as its
    // first `head` bytes followed by its last `tail` bytes; the whole file
    // when it is no longer than both.
    TagWindow(int fd, long head, long tail);
    ~TagWindow() override;
    TagWindow(const TagWindow&) = delete;
    TagWindow& operator=(const TagWindow&) = delete;

    // Where the tags at the head of the file end: after an ID3v2 tag and,
    // for FLAC, after its chain of metadata blocks; 0 when there are none.
    // Capped, so that a damaged size cannot widen the window without bound.
    static long tagsEnd(int fd, bool flac);
    // Whether the file begins with these bytes.
    static bool startsWith(int fd, const char* magic);

    TagLib::FileName name() const override { return ""; }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return fd_ >= 0; }
    void seek(long offset, Position from = Beginning) override;
    long tell() const override { return position_; }
    long length() override { return length_; }
    void truncate(long) override {}

private:
    long fileOffset(long position) const;

    int fd_;
    long head_ = 0;
    long length_ = 0; // of the view
    long fileSize_ = 0;
    long position_ = 0;
};

} // namespace sound
