#pragma once
// How many screen pixels the window gives each of the player's pixels: 2 on
// a desktop set for a dense screen, so that the 512 x 512 show looks on it
// as it looks on an ordinary one; else 1. Chosen once, at start.

#include <string>

struct ScaleSettings {
    int requested = 0;              // --scale on the command line: 1, 2, or 0 when not given
    const char* gdkScale = nullptr; // GDK_SCALE, null when not set
    int textResolution = 0;         // the desktop's Xft.dpi, 0 when not set
    int screenWidth = 0, screenHeight = 0;
};

struct DisplayScale {
    int factor = 1;
    std::string reason; // for the log: where the factor came from
};

// The command line first, else GDK_SCALE (an integer: 2 and more give 2),
// else Xft.dpi (2 from 192 up); 1 when the screen cannot hold the window at 2.
DisplayScale chooseDisplayScale(const ScaleSettings& settings, int windowSize);

// The desktop's cursor size from which the window's cursors are drawn at
// twice their size, at scale 2.
constexpr int LargeCursorSize = 48;
