#pragma once
// Millisecond timer and sleeping.

#include "platform/win/win_types.h"

// Milliseconds of the monotonic clock; wraps after about 49.7 days.
DWORD timeGetTime();
void Sleep(DWORD milliseconds);
