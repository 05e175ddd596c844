#pragma once
// The pointer's cursor: pictures from the program's resources.

#include "platform/win/win_types.h"

// A cursor of the program's resources (instance from GetModuleHandleW(null)
// and a number from MAKEINTRESOURCEW), or null when there is none. Cursors
// are shared resources of the module: each loads once and is never freed.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);

constexpr UINT IMAGE_CURSOR = 2;

// A cursor of the program's resources drawn width x height pixels (0 for
// the picture's own size), or null when there is none or the size is not a
// whole multiple of the picture's: each pixel of the art becomes a block.
// Only IMAGE_CURSOR is known; flags are not used. Shared like LoadCursorW's.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);

// Shows the cursor over the program's windows from now on and returns the
// one set before (null at first). Null hides the pointer. Belongs to the
// thread that runs the message loop; before the first window is made it
// changes nothing on the screen.
HCURSOR SetCursor(HCURSOR cursor);

#define LoadCursor LoadCursorW
#define LoadImage LoadImageW
