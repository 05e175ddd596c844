// The table of built-in functions lies in the middle of the heap, which
// glibc gives back to the system only when asked: the release is followed by
// a trim, which also returns whatever else has been freed since.

#include "platform/gfx/shader_compiler.h"

#include <epoxy/gl.h>
#include <malloc.h>

namespace gfx {

void ShaderCompiler::compiled()
{
    holding_ = true;
    lastCompile_ = std::chrono::steady_clock::now();
}

void ShaderCompiler::releaseWhenIdle()
{
    if (!holding_ || std::chrono::steady_clock::now() - lastCompile_ < kIdleBeforeRelease)
        return;
    glReleaseShaderCompiler();
    malloc_trim(0);
    holding_ = false;
}

} // namespace gfx
