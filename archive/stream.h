#pragma once
// Byte streams: every byte the player takes from disk or from the pack travels
// as a Stream. Positions and sizes are 32-bit; seek origins are 0 (start),
// 1 (current position) and 2 (end), the values the zip reader uses too.
// Whoever is handed a stream owns it and deletes it through the base.

#include "platform/win/win_types.h"

#include <cstdint>

class StreamBase {
public:
    virtual ~StreamBase() = default;
    virtual std::uint32_t tell() { return position; }
    // The new position, or -1 for an unknown origin (other results per kind).
    virtual std::int32_t seek(std::int32_t offset, int origin) = 0;
    virtual void close() = 0;

protected:
    std::uint32_t position = 0;
};

class Stream : public StreamBase {
public:
    // Copies up to count bytes to destination; returns how many were copied.
    virtual std::uint32_t read(void* destination, std::uint32_t count) = 0;
    // All size() bytes of the contents; valid until the stream is closed.
    virtual BYTE* data() = 0;

    std::uint32_t size() const { return length; }

protected:
    std::uint32_t length = 0;
};
