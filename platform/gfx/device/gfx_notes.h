#pragma once
// The graphics layer's remarks on what it did in place of what was asked
// (another font family) and on what it could not make (an effect, a
// picture): one line each. They go where the program sends them, standard
// error until it names a place, so that a normal run says nothing on the
// terminal. Failures of the layer itself stay on standard error.

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace gfx {

// Takes one line without a line end.
using NoteSink = void (*)(const char* line);

inline std::atomic<NoteSink> noteSink{nullptr};

inline void sendNotesTo(NoteSink sink) { noteSink = sink; }

inline void note(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline void note(const char* format, ...)
{
    char line[512];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (NoteSink sink = noteSink.load())
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line);
}

} // namespace gfx
