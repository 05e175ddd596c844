// The optional log of Present times.

#include "platform/gfx/device/present_log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace gfx {

namespace {

constexpr const char* kPresentLogVariable = "LUMNIKA_GFX_PRESENT_LOG";

FILE* openPresentLog()
{
    const char* path = std::getenv(kPresentLogVariable);
    if (path == nullptr || *path == '\0')
        return nullptr;
    FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        std::fprintf(stderr, "gfx: cannot write the present log %s\n", path);
    return file;
}

} // namespace

// Called under the device lock, so by one thread at a time.
void recordPresent()
{
    static FILE* const log = openPresentLog();
    if (log == nullptr)
        return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(log, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(log);
}

} // namespace gfx
