// Opening a track without the risk of blocking: a named pipe or a device put
// where a track is expected must not hold up the open or the reads.
#pragma once

#include <string>

#include "platform/sound/fmod.h"

namespace sound {

// The file opened for reading when it is a regular file, opened without
// waiting; anything else is refused as not found. -1 with *error set.
int openRegularFile(const std::string& path, FMOD_RESULT* error);

} // namespace sound
