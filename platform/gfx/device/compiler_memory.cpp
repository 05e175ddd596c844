// The table lies in the middle of the heap, which glibc gives back to the
// system only when asked: the trim also returns whatever else has been freed
// since the last one.

#include "platform/gfx/device/compiler_memory.h"

#include <epoxy/gl.h>
#include <malloc.h>

namespace gfx {

void CompilerMemory::compiled()
{
    glReleaseShaderCompiler();
    trimDue_ = true;
    lastCompile_ = std::chrono::steady_clock::now();
}

void CompilerMemory::trimWhenIdle()
{
    if (!trimDue_ || std::chrono::steady_clock::now() - lastCompile_ < kIdleBeforeTrim)
        return;
    malloc_trim(0);
    trimDue_ = false;
}

} // namespace gfx
