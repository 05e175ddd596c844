// Where a window is on the screen. X reports a position; Wayland gives a
// client none, so there a window's top left counts as (0, 0).
#include "platform/win/backend/backend.h"
#include "platform/win/window_handle.h"
#include "platform/win/window.h"

#include <SDL.h>

POINT windowOrigin(HWND window)
{
    POINT origin{0, 0};
    if (!onWayland())
        SDL_GetWindowPosition(window->sdl, &origin.x, &origin.y);
    return origin;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    if (!IsWindow(window) || rect == nullptr)
        return FALSE;
    const POINT origin = windowOrigin(window);
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    *rect = RECT{origin.x, origin.y, origin.x + width, origin.y + height};
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    if (!IsWindow(window) || point == nullptr)
        return FALSE;
    const POINT origin = windowOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}
