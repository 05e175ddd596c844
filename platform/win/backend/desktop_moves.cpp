// Moves the desktop runs. A window manager that lists _NET_WM_MOVERESIZE in
// _NET_SUPPORTED moves a window itself when asked on a press (a compositor
// ignores a managed window's own moves), and on Wayland only the
// compositor can move a window. SDL asks the window's hit test on the
// press and hands the move over; the hit test asks the window with
// WM_NCHITTEST whether the point drags it.
#include "platform/win/window.h"
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

bool windowManagerRunsMoves()
{
    Display* display = layerDisplay();
    if (display == nullptr)
        return false;
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom moveResize = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool listed = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &remaining, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !listed; ++i)
            listed = atoms[i] == moveResize;
    }
    if (data != nullptr)
        XFree(data);
    return listed;
}

// The window manager's answer is asked again at most once a second.
bool desktopRunsMoves()
{
    if (onWayland())
        return true;
    static Uint64 askedAt = 0;
    static bool runsMoves = false;
    const Uint64 now = SDL_GetTicks64();
    if (askedAt == 0 || now - askedAt >= 1000) {
        runsMoves = windowManagerRunsMoves();
        askedAt = now;
    }
    return runsMoves;
}

// SDL asks on the press as it takes it in. When the button is already up
// again (press, move and release came together), a window manager would
// start a move no release ends: the press goes to the window instead, and
// the layer's own drag makes the whole move at once.
bool leftButtonStillDown()
{
    if (onWayland())
        return true;
    Display* display = layerDisplay();
    Window root, child;
    int rootX, rootY, windowX, windowY;
    unsigned int buttons = 0;
    return display != nullptr &&
           XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX,
                         &windowY, &buttons) &&
           (buttons & Button1Mask) != 0;
}

SDL_HitTestResult hitTest(SDL_Window*, const SDL_Point* area, void* data)
{
    const HWND window = static_cast<HWND>(data);
    if (!IsWindow(window) || !desktopRunsMoves() || !leftButtonStillDown())
        return SDL_HITTEST_NORMAL;
    const POINT origin = windowOrigin(window);
    const LRESULT part =
        callWindowProcedure(window, WM_NCHITTEST, 0, packPoint(origin.x + area->x, origin.y + area->y));
    return part == HTCAPTION ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

} // namespace

void letDesktopRunMoves(HWND window) { SDL_SetWindowHitTest(window->sdl, hitTest, window); }
