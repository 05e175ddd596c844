#pragma once
// What a window handle points at. The graphics layer needs only the SDL
// window; the message layer keeps its per-window state here as well.

#include "platform/win/win_types.h"

#include <atomic>
#include <string>

struct SDL_Window;

struct HWND__ {
    SDL_Window* sdl = nullptr;

    // Message layer: the procedure that receives the window's messages, the
    // value stored under GWLP_USERDATA and the class it was made from.
    WNDPROC procedure = nullptr;
    LONG_PTR userData = 0;
    std::u16string className;
    bool destroyed = false;
    bool needsPaint = false;
    // The region given by SetWindowRgn, owned by the window; null: no shape.
    HRGN region = nullptr;
    // Counts the region's changes, for the graphics layer (shape_for_graphics.h).
    std::atomic<unsigned> shapeSerial{0};

    // Visibility, written by the UI thread as X reports it and read by the
    // render thread's visibility test.
    unsigned long xWindow = 0;
    int width = 0, height = 0; // fixed at creation
    std::atomic<bool> mapped{false};
    std::atomic<bool> fullyObscured{false};
    std::atomic<bool> minimized{false};

    // A drag started from the caption: the pointer's root position and the
    // window's position when it began.
    bool dragging = false;
    bool dragReleased = false; // X saw the button come up; the drag ends at the next poll
    int dragPointerX = 0, dragPointerY = 0;
    int dragWindowX = 0, dragWindowY = 0;
    // Where the left button last went down, in screen coordinates. A drag
    // starts from there rather than from wherever the pointer has got to by
    // the time the request is handled.
    bool leftPressRecorded = false;
    int leftPressRootX = 0, leftPressRootY = 0;
    // Where the left button came up after that press, when it did before
    // the drag could start: the drag is then over as soon as it begins.
    bool leftReleaseRecorded = false;
    int leftReleaseRootX = 0, leftReleaseRootY = 0;
};
