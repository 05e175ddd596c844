/*
 * Opens one X connection on the first call and hands the same one to later calls; a failed open is
 * remembered as null and not tried again. Window ids come from SDL, 0 when it does not run on X11.
 */
#include "platform/win/window_layer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

Display* connection = nullptr;
bool tried = false;

} // namespace

Display* layerDisplay()
{
    if (!tried) {
        tried = true;
        connection = XOpenDisplay(nullptr);
    }
    return connection;
}

unsigned long xWindowOf(HWND window)
{
    SDL_SysWMinfo info;
    // SDL reads this version before it fills the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (window == nullptr || window->sdl == nullptr || !SDL_GetWindowWMInfo(window->sdl, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}
