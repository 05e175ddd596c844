#pragma once
// The pointer's cursor: pictures from the program's resources.

#include "platform/win/win_types.h"

// A cursor of the program's resources (instance from GetModuleHandleW(null)
// and a number from MAKEINTRESOURCEW), or null when there is none. Cursors
// are shared resources of the module: each loads once and is never freed.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);

// Shows the cursor over the program's windows from now on and returns the
// one set before (null at first). Null hides the pointer. Belongs to the
// thread that runs the message loop; before the first window is made it
// changes nothing on the screen.
HCURSOR SetCursor(HCURSOR cursor);

#define LoadCursor LoadCursorW
