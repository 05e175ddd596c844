#pragma once
// When the GLSL compiler's memory is given back. Mesa builds a table of the
// language's built-in functions at a context's first compile (several
// megabytes) and keeps it for as long as the context lives unless
// glReleaseShaderCompiler lets it go; a compile after that builds it again,
// a few milliseconds. Programs come in bursts (start-up, the first frame,
// the logo, the show), so the table goes once no compile has come for a
// while. Every method expects the device lock and the context.

#include <chrono>

namespace gfx {

class ShaderCompiler {
public:
    static constexpr std::chrono::milliseconds kIdleBeforeRelease{500};

    // After one or more programs have been compiled and linked.
    void compiled();
    // Gives the compiler's memory back once kIdleBeforeRelease has passed
    // since the last compile; nothing to do (the usual case) costs a test.
    void releaseWhenIdle();

private:
    bool holding_ = false;
    std::chrono::steady_clock::time_point lastCompile_;
};

} // namespace gfx
