#pragma once
// The window's shape as the graphics layer reads it to make the pixels
// outside it transparent. Safe from any thread.

#include "platform/win/win_types.h"

#include <optional>
#include <vector>

// Grows each time the window's region changes; 0 while it never had one.
unsigned windowShapeSerial(HWND window);

// The region's rectangles in window pixels, none for an empty region;
// nothing when the window has no region (the whole window is seen).
std::optional<std::vector<RECT>> windowShapeRectangles(HWND window);
