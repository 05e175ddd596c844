#pragma once
// A stream over a private copy of some bytes: what every resource of the pack
// is handed out as.

#include "archive/stream.h"

class MemoryStream : public Stream {
public:
    MemoryStream(const void* bytes, std::uint32_t count);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    std::int32_t seek(std::int32_t offset, int origin) override;
    void close() override;
    std::uint32_t read(void* destination, std::uint32_t count) override;
    BYTE* data() override;

    // Replaces the contents with a copy of the bytes; position back to 0.
    void assign(const void* bytes, std::uint32_t count);

private:
    BYTE* buffer = nullptr;
};
