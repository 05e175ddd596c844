#pragma once
// A read-only stream over a file on disk; the pack is read through one.
// A file that cannot be opened, or that is no regular file (a named pipe, a
// device, a folder), gives a stream that is not open: size 0, reads return 0,
// seeks return 0.

#include "archive/stream.h"

#include <string>

class FileStream : public Stream {
public:
    FileStream() = default;
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Paths are UTF-16 in the player's interfaces and UTF-8 on disk.
    void open(const char16_t* path);
    void open(const std::string& utf8Path);
    bool isOpen() const { return handle >= 0; }

    std::int32_t seek(std::int32_t offset, int origin) override;
    void close() override;
    std::uint32_t read(void* destination, std::uint32_t count) override;
    // Reads the whole file once and keeps it until close; the read position
    // is the same before and after.
    BYTE* data() override;

private:
    int handle = -1;
    BYTE* cache = nullptr;
};
