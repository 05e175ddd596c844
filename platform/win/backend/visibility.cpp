// Whether any part of a window can be seen. X tells the layer's own
// connection when the window is mapped, unmapped or covered; the render
// thread reads the result through GetClipBox.
#include "platform/win/device_context.h"
#include "platform/win/gdi_handles.h"
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

#include <SDL.h>
#include <X11/Xlib.h>

// Sets the starting value of mapped; after that pumpVisibilityEvents keeps it current from the
// events selected here.
void watchVisibility(HWND window)
{
    Display* display = layerDisplay();
    window->xWindow = xWindowOf(window);
    // Without an X window there are no such events to select, so SDL's own flag gives the value.
    if (display == nullptr || window->xWindow == 0) {
        window->mapped = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
        return;
    }
    // Events are selected before the state is read: a window mapped in between shows up in the
    // reply or as an event, and is not missed.
    XSelectInput(display, window->xWindow, VisibilityChangeMask | StructureNotifyMask);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window->xWindow, &attributes))
        window->mapped = attributes.map_state == IsViewable;
    XFlush(display);
}

namespace {

// Null when no live window has this id, as for events still queued when their window goes away.
HWND windowOfX(unsigned long xWindow)
{
    HWND found = nullptr;
    forEachLiveWindow([&](HWND window) {
        if (window->xWindow == xWindow)
            found = window;
    });
    return found;
}

} // namespace

void pumpVisibilityEvents()
{
    Display* display = layerDisplay();
    if (display == nullptr)
        return;
    // XNextEvent would block on an empty queue, so it is called only while something is pending.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        HWND window = windowOfX(event.xany.window);
        if (window == nullptr)
            continue;
        switch (event.type) {
        case VisibilityNotify:
            // A partly covered window still counts as visible.
            window->fullyObscured = event.xvisibility.state == VisibilityFullyObscured;
            break;
        case MapNotify: window->mapped = true; break;
        case UnmapNotify: window->mapped = false; break;
        default: break;
        }
    }
}

int GetClipBox(HDC dc, RECT* box)
{
    HWND window = nullptr;
    {
        const auto lock = lockGdi();
        HDC found = findDc(dc);
        if (found != nullptr && found->kind == DcKind::OfWindow)
            window = found->window;
    }
    // On ERROR the box is left untouched.
    if (window == nullptr || box == nullptr || window->destroyed)
        return ERROR;
    // Any one of the three hides the window entirely.
    if (!window->mapped || window->minimized || window->fullyObscured) {
        *box = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *box = RECT{0, 0, window->width, window->height};
    // The box is the whole window area even when part of it is covered.
    return SIMPLEREGION;
}
