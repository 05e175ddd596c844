#pragma once
// What the backend's files (SDL2, X11 with its shape extension, Wayland, GTK3) share
// among themselves. The portable half sees none of it.

#include "platform/win/win_types.h"

#include <vector>

union SDL_Event;
struct SDL_Surface;
struct SDL_Window;
struct _XDisplay;
struct PictureResource;

// Display (display.cpp) ---------------------------------------------------
// Starts SDL's video once; false when there is no display.
bool ensureVideo();
// SDL's video runs natively on Wayland.
bool onWayland();

// Alpha channel (alpha_channel.cpp) ----------------------------------------
// Before SDL's video starts: on X11 with a compositing manager windows get
// a visual with alpha, and on Wayland SDL lets the compositor blend them.
void askForAlphaChannel();
// Before a window is made: where a compositor blends it, its GL
// configuration has alpha.
void giveWindowsAlpha();

// Desktop moves (desktop_moves.cpp) ----------------------------------------
// A press where the window answers WM_NCHITTEST with HTCAPTION is handed to
// the desktop's move when the desktop runs moves (an X window manager that
// supports _NET_WM_MOVERESIZE, or Wayland); otherwise it comes to the
// window as it always has.
void letDesktopRunMoves(HWND window);

// Placement (window_placement.cpp) -----------------------------------------
// The window's top left on the screen; (0, 0) on Wayland, which gives a
// client no position.
POINT windowOrigin(HWND window);

// Wayland input region (wayland_input_region.cpp) --------------------------
// Presses reach a Wayland window only inside these rectangles (window
// pixels); null: everywhere. False when the window is not a Wayland one.
bool setInputRegion(HWND window, const std::vector<RECT>* rectangles);

// Windows (window_creation.cpp) ---------------------------------------------
// The live window that SDL knows under this id, or null.
HWND windowFromSdlId(unsigned int sdlWindowId);
// The live window made first: keyboard input goes there when SDL names no
// window with the focus (no window manager gives it out).
HWND firstLiveWindow();

// Pictures (resource_surfaces.cpp, icons.cpp) -------------------------------
// A copy of the picture in 32-bit ARGB, or null when SDL cannot make one.
SDL_Surface* surfaceOf(const PictureResource& picture);
void setWindowIcon(SDL_Window* sdl, HICON icon);

// Input translation (input.cpp) -------------------------------------------
// Turns one SDL event into zero or more messages posted to the queue.
void translateEvent(const SDL_Event& event);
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
