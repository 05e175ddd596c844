#pragma once
// When LUMNIKA_GFX_PRESENT_LOG names a file, every Present appends the
// moment it finished (CLOCK_MONOTONIC, in nanoseconds) on a line of its own.
// The benchmarks read frame periods and the time to the first frame from it;
// without the variable nothing is written and nothing else changes.

namespace gfx {

void recordPresent();

} // namespace gfx
