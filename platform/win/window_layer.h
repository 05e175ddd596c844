#pragma once
// What the files of the window layer share among themselves. Not for the
// player: it includes "platform/win/windows.h".

#include "platform/win/messages.h"
#include "platform/win/program_resources.h"
#include "platform/win/win_types.h"
#include "platform/win/window_handle.h"

#include <functional>

union SDL_Event;
struct SDL_Surface;
struct _XDisplay;

// Display (display.cpp) ---------------------------------------------------
// Starts SDL's video once; false when there is no display.
bool ensureVideo();

// Windows (window_creation.cpp) ---------------------------------------------
// The live window that SDL knows under this id, or null.
HWND windowFromSdlId(unsigned int sdlWindowId);
// The live window made first: keyboard input goes there when SDL names no
// window with the focus (no window manager gives it out).
HWND firstLiveWindow();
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
// A copy of the picture in 32-bit ARGB, or null when SDL cannot make one.
SDL_Surface* surfaceOf(const PictureResource& picture);

// Icons (icons.cpp) -------------------------------------------------------
void setWindowIcon(SDL_Window* sdl, HICON icon);

// Queue (messages.cpp) ----------------------------------------------------
// Where the pointer was on the screen at the last input; posted messages carry it.
void rememberPointer(int screenX, int screenY);
// Takes the window's waiting WM_MOUSEMOVE and WM_SETCURSOR out of the queue.
void discardPointerMessages(HWND window);

// Input translation (input.cpp) -------------------------------------------
// Turns one SDL event into zero or more messages posted to the queue.
void translateEvent(const SDL_Event& event);
// The classic packing, kept apart so that it can be tested on its own.
LPARAM packPoint(int x, int y);
WPARAM packWheel(int notches, WORD keyState);
WORD virtualKeyOf(int sdlKeycode); // 0 when the key has no code here

// X connection (x_connection.cpp) -----------------------------------------
// The layer's own connection to the X server, separate from SDL's, for the
// pointer position and visibility events. Null without X.
_XDisplay* layerDisplay();
unsigned long xWindowOf(HWND window);
// Makes the layer's handler of X errors (layer_errors.h) the process's
// again, after a library has put its own in place.
void handleXErrorsHere();

// Visibility (visibility.cpp) ---------------------------------------------
void watchVisibility(HWND window);
void pumpVisibilityEvents();

// Screen resolution (screen_resolution.cpp) -------------------------------
// Dots per inch from an X resource database's text (Xft.dpi) or else from
// the screen's height; 96 when neither gives a plausible value.
int logicalResolution(const char* resources, int heightPixels, int heightMillimetres);

// Window shape (window_shape.cpp) ----------------------------------------
// Deletes the region the window owns, when the window goes.
void releaseWindowRegion(HWND window);

// Drag (drag.cpp) ---------------------------------------------------------
// While a drag runs the window gets no WM_MOUSEMOVE and no WM_SETCURSOR;
// those waiting when it begins are dropped.
void beginCaptionDrag(HWND window);
// The left button came up: a last step to the pointer, then the drag ends.
void endCaptionDrag(HWND window);
// Moves every window being dragged to follow the pointer; ends a drag once
// the left button is up. Called in every poll of the queue.
void stepCaptionDrags();
