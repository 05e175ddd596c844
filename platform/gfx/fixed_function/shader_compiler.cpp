// The table lies in the middle of the heap, which glibc gives back to the
// system only when asked: the trim also returns whatever else has been freed
// since the last one.

#include "platform/gfx/fixed_function/shader_compiler.h"

#include <epoxy/gl.h>
#include <malloc.h>

namespace gfx {

void ShaderCompiler::compiled()
{
    glReleaseShaderCompiler();
    trimDue_ = true;
    lastCompile_ = std::chrono::steady_clock::now();
}

void ShaderCompiler::trimWhenIdle()
{
    if (!trimDue_ || std::chrono::steady_clock::now() - lastCompile_ < kIdleBeforeTrim)
        return;
    malloc_trim(0);
    trimDue_ = false;
}

} // namespace gfx
