#pragma once
// fontconfig reads its configuration and font caches at its first use, a few
// milliseconds. A device starts that read on a thread of its own, so that
// the fonts made after it find fontconfig ready.

namespace gfx {

// Starts the read once per process; returns at once.
void preloadFontConfig();

} // namespace gfx
