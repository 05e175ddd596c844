#pragma once
// Millisecond timer and sleeping.

#include "platform/win/win_types.h"

// Milliseconds of the monotonic clock; wraps after about 49.7 days.
DWORD timeGetTime();
void Sleep(DWORD milliseconds);

// Called by Sleep on the sleeping thread before it sleeps. The graphics layer
// lets a drawing thread keep its context between its calls and takes it back
// here, where the thread stops drawing for a while.
using SleepHook = void (*)();
void setSleepHook(SleepHook hook);
