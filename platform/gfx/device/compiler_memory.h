#pragma once
// CompilerMemory: when the GLSL compiler's memory is given back. Mesa builds a table of the
// language's built-in functions at a context's first compile (several
// megabytes of small blocks) and keeps it for as long as the context lives,
// unless glReleaseShaderCompiler lets it go; the next compile builds it
// again, about 3 ms. The layer lets it go after every compile: kept across a
// burst of compiles, its blocks end up among what the draws in between
// allocate, and the heap cannot give those pages back. Every method expects
// the device lock and the context.

#include <chrono>

namespace gfx {

class CompilerMemory {
public:
    static constexpr std::chrono::milliseconds kIdleBeforeTrim{500};

    // After one or more programs have been compiled and linked.
    void compiled();
    // Returns the freed memory to the system once kIdleBeforeTrim has passed
    // since the last compile (once per burst); nothing to do, the usual case,
    // costs a test.
    void trimWhenIdle();

private:
    bool trimDue_ = false;
    std::chrono::steady_clock::time_point lastCompile_;
};

} // namespace gfx
