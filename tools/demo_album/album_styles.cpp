#include "tools/demo_album/album_styles.h"

namespace demo {

using W = Wave;

// file name, bpm, tonic, minor, progression, lead, pad, bass, groove, lead pan, seed
const std::array<TrackStyle, 13> kAlbum = {{
    {"01 - Slad.mp3", 96, 57, true, 0, W::Saw, W::Triangle, W::Square, 0, -0.6, 101},
    {"02 - Dym, nad rzeka.mp3", 84, 62, false, 1, W::Triangle, W::Sine, W::Saw, 2, 0.5, 202},
    {"03 - Kreg.mp3", 128, 52, true, 2, W::Square, W::Saw, W::Square, 1, -0.4, 303},
    {"04 - Miasto szkla.mp3", 110, 64, false, 3, W::Pulse, W::Triangle, W::Saw, 3, 0.7, 404},
    {"05 - Lumnika.mp3", 120, 60, false, 0, W::Saw, W::Sine, W::Square, 0, -0.5, 505},
    {"06 - Tonac.mp3", 72, 55, true, 1, W::Sine, W::Triangle, W::Saw, 2, 0.6, 606},
    {"07 - Mirta.mp3", 100, 59, true, 2, W::Triangle, W::Saw, W::Square, 1, -0.7, 707},
    {"08 - Ante Umbram.mp3", 90, 50, true, 3, W::Square, W::Sine, W::Saw, 3, 0.4, 808},
    {"09 - Melodia umowna.mp3", 116, 65, false, 1, W::Pulse, W::Triangle, W::Square, 0, -0.3, 909},
    {"10 - Rusty Harbor.mp3", 104, 58, false, 2, W::Saw, W::Triangle, W::Saw, 1, 0.6, 1010},
    {"11 - Piora.mp3", 80, 67, false, 0, W::Sine, W::Sine, W::Square, 2, -0.6, 1111},
    {"12 - Bebenek.mp3", 140, 53, true, 3, W::Square, W::Saw, W::Square, 3, 0.5, 1212},
    {"13 - Ostatni dzwiek.mp3", 66, 61, true, 0, W::Triangle, W::Sine, W::Saw, 2, -0.4, 1313},
}};

} // namespace demo
