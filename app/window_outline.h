#pragma once
// The window's outline: only the black pixels of the mask picture are seen
// and take the pointer, pixel (x, y) of the mask covering pixel (x, y) of the
// window.

#include "platform/win/windows.h"

class Stream;

// The mask picture's name in the pack, and the colour of its pixels inside
// the outline.
constexpr const char16_t* WindowMaskName = u"vqrn/tolek407.wuz";
constexpr COLORREF OutlineKeyColour = RGB(0, 0, 0);

// The region of the bitmap's pixels that are exactly black, made of the
// one-pixel-high runs of each row; null when a combination fails. At a pixel
// scale every run is that many times as long and high, from that many times
// its place: the same outline on a window that many times larger.
HRGN outlineOf(HBITMAP mask, int pixelScale = 1);

// Cuts the window (at the pixel scale) to the mask in the stream. Without a stream (no pack, or no
// mask in it) the window stays square; so it does, after one error line, when
// the stream is not a readable BMP. E_FAIL when the region cannot be made.
// The stream stays the caller's.
HRESULT cutWindowToMask(HWND window, Stream* mask, int pixelScale = 1);
