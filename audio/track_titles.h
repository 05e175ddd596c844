#pragma once
// A track's title as a listener writes it: the table's plain name with the
// Polish letters its caption shows ("Slad" and "Ś L A D" give "Ślad").

#include <string>

#include "audio/track_table.h"

// UTF-8. Each letter of the plain name takes the caption's letter at its
// place, in the plain name's case; the name's other characters stay.
std::string titleWithLettersOf(const TrackRow& row);
