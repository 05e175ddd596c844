#pragma once
// What every drawing object (a bitmap, a region) has in common.

#include "platform/win/win_types.h"

// FALSE for a handle that is not a live object, a bitmap still selected
// into a context and a region that a window owns; the object stays then.
BOOL DeleteObject(HGDIOBJ object);

// A bitmap's description (a BITMAP) into the buffer: the bytes written, or
// the bytes needed when the buffer is null; 0 for a buffer too small and for
// anything but a bitmap.
int GetObjectW(HGDIOBJ object, int size, void* description);

#define GetObject GetObjectW
