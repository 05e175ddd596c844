// Moving a window by its caption. The classic system runs a loop of its own
// until the button is released; here each poll of the queue moves the
// window one step, so frames and sound go on during the drag. The pointer's
// position comes from X: SDL's global mouse state goes stale while a button
// is held.
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

#include <SDL.h>
#include <SDL_syswm.h>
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

// Makes SDL's connection take in every event the server has sent it so far.
void fetchPendingEvents(HWND window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window->sdl, &info) && info.subsystem == SDL_SYSWM_X11)
        XSync(info.info.x11.display, False);
    SDL_PumpEvents();
}

} // namespace

namespace {

void followPointer(HWND window, const PointerState& pointer)
{
    const int x = window->dragWindowX + pointer.rootX - window->dragPointerX;
    const int y = window->dragWindowY + pointer.rootY - window->dragPointerY;
    int currentX = 0, currentY = 0;
    SDL_GetWindowPosition(window->sdl, &currentX, &currentY);
    if (x != currentX || y != currentY)
        SDL_SetWindowPosition(window->sdl, x, y);
}

} // namespace

void beginCaptionDrag(HWND window)
{
    // The layer moves X windows only; a Wayland compositor runs every move.
    PointerState pointer;
    if (window == nullptr || window->destroyed || xWindowOf(window) == 0 || !queryPointer(pointer))
        return;
    // A press already released is the drag's own only when X sees the
    // button up too; otherwise a new press is under way.
    const bool releasedPress = window->leftPressRecorded && window->leftReleaseRecorded;
    const bool openPress = window->leftPressRecorded && !window->leftReleaseRecorded;
    window->leftPressRecorded = false;
    window->leftReleaseRecorded = false;
    if (!pointer.leftButtonDown && !releasedPress)
        return;
    const bool fromPress = pointer.leftButtonDown ? openPress : releasedPress;
    window->dragging = true;
    window->dragReleased = false;
    window->dragPointerX = fromPress ? window->leftPressRootX : pointer.rootX;
    window->dragPointerY = fromPress ? window->leftPressRootY : pointer.rootY;
    SDL_GetWindowPosition(window->sdl, &window->dragWindowX, &window->dragWindowY);
    discardPointerMessages(window);
    if (pointer.leftButtonDown)
        return;
    // Press, moves and release came in together, before the drag began: the
    // window takes the whole move at once and the drag is over.
    followPointer(window, PointerState{window->leftReleaseRootX, window->leftReleaseRootY, false});
    window->dragging = false;
}

void endCaptionDrag(HWND window)
{
    if (!window->dragging)
        return;
    PointerState pointer;
    if (queryPointer(pointer))
        followPointer(window, pointer);
    window->dragging = false;
}

void stepCaptionDrags()
{
    forEachLiveWindow([](HWND window) {
        if (!window->dragging)
            return;
        PointerState pointer;
        if (!queryPointer(pointer) || window->dragReleased) {
            endCaptionDrag(window);
            return;
        }
        followPointer(window, pointer);
        if (pointer.leftButtonDown)
            return;
        // X reports the button up, but SDL's connection may still carry the
        // last moves and the release. They are fetched now and taken in by
        // the next poll while the drag still runs, so no move leaks out
        // after it; the release ends it, or else that poll does.
        window->dragReleased = true;
        fetchPendingEvents(window);
    });
}
