#pragma once
// ALSA's library writes lines of its own on standard error whenever a device
// it is asked for is not there (eight of them on a machine without a sound
// card, while SDL looks for a device). The sound system says once, in a line
// of its own, that it plays silently; ALSA's lines are kept off the terminal.

namespace sound {

// Sets ALSA's error handler to one that drops the lines; for the whole
// process, also for the copy of ALSA that SDL loads itself.
void keepAlsaErrorsOffTheTerminal();

} // namespace sound
