#pragma once
// The window's outline: only the black pixels of the mask picture are seen
// and take the pointer, pixel (x, y) of the mask covering pixel (x, y) of the
// window.

#include "platform/win/windows.h"

class Stream;

// The region of the bitmap's pixels that are exactly black, made of the
// one-pixel-high runs of each row; null when a combination fails.
HRGN outlineOf(HBITMAP mask);

// Cuts the window to the mask in the stream. Without a stream (no pack, or no
// mask in it) the window stays square; so it does, after one error line, when
// the stream is not a readable BMP. E_FAIL when the region cannot be made.
// The stream stays the caller's.
HRESULT cutWindowToMask(HWND window, Stream* mask);
