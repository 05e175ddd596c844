#pragma once
// What a point of the window means to the pointer: the panel's hot zone and
// the click zones of the transport buttons painted on the panel. Points are
// client pixels, origin at the top left; the window's shape keeps clicks
// inside it, but motion just outside can arrive, so any point is accepted.

#include "platform/win/win_types.h"

struct PointerPosition {
    int x;
    int y;
};

// A mouse message's position: x in the low word, y in the high word, each
// read as an unsigned 16-bit number.
PointerPosition pointerPositionOf(LPARAM lParam);

// A mouse message's position turned from the window's pixels into the
// player's at a pixel scale (each coordinate divided, rounding down), packed
// as it came.
LPARAM playerPixelsOf(LPARAM lParam, int pixelScale);

// The panel shows while the pointer is strictly inside (60, 20)-(460, 80).
bool isInPanelZone(PointerPosition point);

enum class ClickZone {
    None, // the click drags the window
    Previous,
    Next,
    Stop,
    Pause,
    Play,
    Swallowed, // a painted mark: the click does nothing at all
};

ClickZone clickZoneAt(PointerPosition point);
