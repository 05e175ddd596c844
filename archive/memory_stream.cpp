#include "archive/memory_stream.h"

#include <cstring>
#include <new>

MemoryStream::MemoryStream(const void* bytes, std::uint32_t count) { assign(bytes, count); }

MemoryStream::~MemoryStream() { close(); }

void MemoryStream::assign(const void* bytes, std::uint32_t count)
{
    // The copy is made before the old block goes, so bytes may point into it.
    BYTE* copy = nullptr;
    if (count > 0) {
        copy = new (std::nothrow) BYTE[count];
        if (copy == nullptr)
            count = 0;
        else
            std::memcpy(copy, bytes, count);
    }
    close();
    buffer = copy;
    length = count;
    position = 0;
}

std::uint32_t MemoryStream::read(void* destination, std::uint32_t count)
{
    // A closed stream keeps its size but has no bytes left to give.
    if (buffer == nullptr || position >= length)
        return 0;
    std::uint32_t available = length - position;
    std::uint32_t copied = count < available ? count : available;
    std::memcpy(destination, buffer + position, copied);
    position += copied;
    return copied;
}

std::int32_t MemoryStream::seek(std::int32_t offset, int origin)
{
    // No range check: a position past the end makes later reads return 0.
    switch (origin) {
    case 0: position = static_cast<std::uint32_t>(offset); break;
    case 1: position += static_cast<std::uint32_t>(offset); break;
    case 2: position = length + static_cast<std::uint32_t>(offset); break;
    default: return -1;
    }
    return static_cast<std::int32_t>(position);
}

void MemoryStream::close()
{
    delete[] buffer;
    buffer = nullptr;
}

BYTE* MemoryStream::data() { return buffer; }
