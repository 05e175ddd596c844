#pragma once
// Regions: sets of pixels made of rectangles, and a window's shape.

#include "platform/win/device_context.h"
#include "platform/win/win_types.h"

// The one CombineRgn mode done here: the union.
constexpr int RGN_OR = 2;

// Right and bottom lie outside; swapped corners are put in order. A
// rectangle without area gives an empty region.
HRGN CreateRectRgn(int left, int top, int right, int bottom);

// destination = source1 OR source2; the destination may be either source.
// Returns the result's kind: NULLREGION (empty), SIMPLEREGION (one
// rectangle) or COMPLEXREGION; ERROR, with the destination unchanged, for a
// handle that is not a live region or another mode.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);

// Cuts the window to the region (window coordinates): only its pixels are
// seen and receive the pointer. Null gives the whole window back. On success
// the window owns the region and deletes it when it is replaced or the
// window goes; the caller must not use it again. Redraw asks for WM_PAINT.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
