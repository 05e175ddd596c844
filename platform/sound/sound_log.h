// The audio layer is a library below the player: it reports trouble on
// standard error, one line per event, and never in the player's log.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace sound {

inline void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline void logWarning(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("Sound: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    va_end(arguments);
}

} // namespace sound
