// Moving a window by its caption. The classic system runs a loop of its own
// until the button is released; here each poll of the queue moves the
// window one step, so frames and sound go on during the drag. The pointer's
// position comes from X: SDL's global mouse state goes stale while a button
// is held.
#include "platform/win/window_layer.h"

#include <SDL.h>
#include <X11/Xlib.h>

namespace {

struct PointerState {
    int rootX = 0;
    int rootY = 0;
    bool leftButtonDown = false;
};

bool queryPointer(PointerState& state)
{
    Display* display = layerDisplay();
    if (display == nullptr)
        return false;
    Window root, child;
    int rootX, rootY, windowX, windowY;
    unsigned int mask;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                       &mask))
        return false;
    state = PointerState{rootX, rootY, (mask & Button1Mask) != 0};
    return true;
}

} // namespace

void beginCaptionDrag(HWND window)
{
    PointerState pointer;
    if (window == nullptr || window->destroyed || !queryPointer(pointer) || !pointer.leftButtonDown)
        return;
    window->dragging = true;
    window->dragPointerX = window->leftPressRecorded ? window->leftPressRootX : pointer.rootX;
    window->dragPointerY = window->leftPressRecorded ? window->leftPressRootY : pointer.rootY;
    window->leftPressRecorded = false;
    SDL_GetWindowPosition(window->sdl, &window->dragWindowX, &window->dragWindowY);
}

void stepCaptionDrags()
{
    forEachLiveWindow([](HWND window) {
        if (!window->dragging)
            return;
        PointerState pointer;
        if (!queryPointer(pointer) || !pointer.leftButtonDown) {
            window->dragging = false;
            return;
        }
        const int x = window->dragWindowX + pointer.rootX - window->dragPointerX;
        const int y = window->dragWindowY + pointer.rootY - window->dragPointerY;
        int currentX = 0, currentY = 0;
        SDL_GetWindowPosition(window->sdl, &currentX, &currentY);
        if (x != currentX || y != currentY)
            SDL_SetWindowPosition(window->sdl, x, y);
    });
}
