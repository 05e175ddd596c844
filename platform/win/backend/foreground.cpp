// Bringing a window forward: raised above the others and given the
// keyboard's focus, as a player asked by the desktop to come forward is.
#include "platform/win/window.h"
#include "platform/win/window_handle.h"

#include <SDL.h>

BOOL SetForegroundWindow(HWND window)
{
    if (!IsWindow(window))
        return FALSE;
    if ((SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) != 0)
        SDL_RestoreWindow(window->sdl);
    // Raising asks a window manager to activate the window; without one,
    // the focus is set here.
    SDL_RaiseWindow(window->sdl);
    return SDL_SetWindowInputFocus(window->sdl) == 0 ? TRUE : FALSE;
}
