#pragma once
// Device contexts of a window, as far as the visibility test needs them.

#include "platform/win/win_types.h"

// GetClipBox results.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// May be called from any thread.
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// NULLREGION while the window is hidden, minimised or fully covered;
// otherwise the whole window, as SIMPLEREGION. ERROR for a bad context.
int GetClipBox(HDC dc, RECT* box);
