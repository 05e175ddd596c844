#pragma once
// One player at a time on a desktop session: a player that starts while
// another one holds the name on the session bus asks it to come forward
// (MPRIS2's Raise) instead of playing over it.

#include "platform/media/media_bus.h"

// True when a player of that identity already holds its name on the session
// bus; it has then been asked to come forward. False without a session bus
// or without such a player.
bool bringRunningPlayerForward(const MediaPlayerIdentity& identity);
