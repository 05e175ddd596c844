// Track files checked ahead of their opening. A program that knows which
// files it will open, and must wait for something else first, names them
// here; a background thread checks each as createStream does, and
// createStream then takes the answer instead of reading the file again,
// provided the file has not changed since (same device, inode, size and
// modification and change times). A file that has, or one never named,
// is checked on the spot as before.
#pragma once

#include <string>
#include <vector>

#include "platform/sound/fmod.h"

namespace sound {

// Starts checking `names` (as createStream would be given them), in order,
// on a thread of its own; returns at once. Names of an earlier call that
// were not taken yet are forgotten.
void prefetchStreams(std::vector<std::string> names);

// The check of the file at `path` (a name after resolvePath) made ahead, if
// there is one that still holds: waits for it when it is under way, and
// forgets it. False when there is none.
bool takePrefetchedProbe(const std::string& path, FMOD_RESULT* result, unsigned int* lengthMs);

} // namespace sound
