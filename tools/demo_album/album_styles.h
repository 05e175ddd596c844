// The thirteen tracks of the album as the player names them, each with its
// own tempo, key and sound.
#pragma once

#include <array>

#include "tools/demo_album/synth.h"

namespace demo {

extern const std::array<TrackStyle, 13> kAlbum;

} // namespace demo
