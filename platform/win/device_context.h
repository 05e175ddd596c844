#pragma once
// Device contexts: the screen's, a window's and memory ones that hold a
// bitmap. The visibility test reads a window's clip box; the outline reads
// pixels of a bitmap selected into a memory context; the captions read the
// screen's resolution. The calls may be made from any thread unless said
// otherwise; a handle that is not a live context is refused, never followed.

#include "platform/win/win_types.h"

// Region kinds: results of GetClipBox and CombineRgn.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// The GetDeviceCaps index known here.
constexpr int LOGPIXELSY = 90;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
           (static_cast<COLORREF>(blue) << 16);
}

// A null window gives the screen's context.
HDC GetDC(HWND window);
// The window's context; null for a null window.
HDC GetWindowDC(HWND window);
// Ends a context from GetDC or GetWindowDC: 1, or 0 for anything else.
int ReleaseDC(HWND window, HDC dc);

// A memory context compatible with the screen (given null or any live
// context) that holds the 1 x 1 default bitmap until another is selected.
HDC CreateCompatibleDC(HDC dc);
// Ends a memory context; its bitmap is released from it, not deleted.
BOOL DeleteDC(HDC dc);

// Selects a bitmap into a memory context and returns the one it held.
// Null for anything else: another kind of object or context, or a bitmap
// already selected into another context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// The colour of a pixel of the bitmap in a memory context; CLR_INVALID
// outside the bitmap and for other contexts.
COLORREF GetPixel(HDC dc, int x, int y);

// LOGPIXELSY, for any live context: the screen's logical resolution in dots
// per inch: the X resource Xft.dpi when it is set, else the X server's
// screen resolution, else 96; per pixel of the program once it draws at a
// pixel scale (setProgramPixelScale). Other indexes give 0. Asks the X
// server, so it belongs to the thread that runs the message loop.
int GetDeviceCaps(HDC dc, int index);

// A window context only: NULLREGION while the window is hidden, minimised
// or fully covered; otherwise the whole window, as SIMPLEREGION. ERROR for
// anything else.
int GetClipBox(HDC dc, RECT* box);
