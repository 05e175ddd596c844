// The window's alpha channel, so that a compositor shows what lies beneath
// outside the window's shape (the graphics layer writes the alpha).
//
// On X11 only a compositing manager (the owner of _NET_WM_CM_S<screen>)
// blends windows; without one, windows stay as they have always been. With
// one, a window takes a visual with alpha, and GL draws through EGL, whose
// surface follows the window's visual (GLX would take a configuration of its
// own choosing, without alpha for the window). On Wayland the surface's
// format follows the GL configuration, and SDL must not ask the compositor
// to draw it opaque.
#include "platform/win/backend/backend.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace {

bool argbVisualChosen = false;

bool compositingManagerRuns(Display* display)
{
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

// A 32-bit TrueColor visual whose colours leave the top 8 bits to alpha.
bool chooseArgbVisual(Display* display)
{
    XVisualInfo visual;
    if (!XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &visual) ||
        (visual.red_mask | visual.green_mask | visual.blue_mask) != 0x00FFFFFF)
        return false;
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual.visualid).c_str());
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    return true;
}

} // namespace

void askForAlphaChannel()
{
    Display* display = layerDisplay();
    argbVisualChosen = display != nullptr && compositingManagerRuns(display) && chooseArgbVisual(display);
    SDL_SetHint(SDL_HINT_VIDEO_EGL_ALLOW_TRANSPARENCY, "1");
}

void giveWindowsAlpha()
{
    if (argbVisualChosen || onWayland())
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}
