#pragma once
// What the files of the window layer share among themselves: the portable
// half's services, and the few the backend (backend/) gives the portable
// half. Not for the player: it includes "platform/win/windows.h".

#include "platform/win/messages.h"
#include "platform/win/program_resources.h"
#include "platform/win/win_types.h"
#include "platform/win/window_handle.h"

#include <cstdint>
#include <functional>

// Windows (backend/window_creation.cpp) -------------------------------------
void forEachLiveWindow(const std::function<void(HWND)>& action);
// Calls the window's procedure; 0 for a destroyed or null window.
LRESULT callWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Program resources (program_resources.cpp) ------------------------------
// The number in a name made by MAKEINTRESOURCEW for the program's own
// module; -1 for any other module or a name given as text.
int programResourceId(HINSTANCE instance, LPCWSTR name);
// Null when the program has no such resource.
const PictureResource* findIconResource(int id);
const PictureResource* findCursorResource(int id);
const AcceleratorResource* findAcceleratorResource(int id);
// The colour of one pixel; a character missing from the palette is transparent.
std::uint32_t pixelOf(const PictureResource& picture, int x, int y);

// Queue (messages.cpp) ----------------------------------------------------
// Where the pointer was on the screen at the last input; posted messages carry it.
void rememberPointer(int screenX, int screenY);
// Takes the window's waiting WM_MOUSEMOVE and WM_SETCURSOR out of the queue.
void discardPointerMessages(HWND window);

// Message packing (message_packing.cpp) -------------------------------------
// The classic packing, kept apart so that it can be tested on its own.
LPARAM packPoint(int x, int y);
WPARAM packWheel(int notches, WORD keyState);

// The desktop's input (backend/system_input.cpp, backend/input.cpp) ---------
// Posts what the desktop has reported since the last call to the queue;
// never waits.
void takeSystemInput();
// FSHIFT, FCONTROL and FALT as the keyboard holds them now.
BYTE keyboardModifierFlags();
