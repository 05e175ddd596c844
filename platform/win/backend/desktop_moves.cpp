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

// The hit test runs on every pointer move as well: the window manager's
// answer is asked again at most once a second.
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

SDL_HitTestResult hitTest(SDL_Window*, const SDL_Point* area, void* data)
{
    const HWND window = static_cast<HWND>(data);
    if (!IsWindow(window) || !desktopRunsMoves())
        return SDL_HITTEST_NORMAL;
    const POINT origin = windowOrigin(window);
    const LRESULT part =
        callWindowProcedure(window, WM_NCHITTEST, 0, packPoint(origin.x + area->x, origin.y + area->y));
    return part == HTCAPTION ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

} // namespace

void letDesktopRunMoves(HWND window) { SDL_SetWindowHitTest(window->sdl, hitTest, window); }
