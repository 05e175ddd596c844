#include "platform/win/display.h"
#include "platform/win/window_layer.h"

#include <SDL.h>

bool ensureVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // One close request per window, and none from SDL for the last window:
    // the window procedure decides what a close means.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The layer lives on X11 (shapes, pointer, visibility). Without an X
    // display there is no screen: SDL's off-screen driver must not stand in.
    // SDL_VIDEODRIVER in the environment still wins over this.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

BOOL EnumDisplaySettingsW(LPCWSTR deviceName, DWORD modeNumber, DEVMODEW* mode)
{
    if (deviceName != nullptr || modeNumber != ENUM_CURRENT_SETTINGS || mode == nullptr || !ensureVideo())
        return FALSE;
    SDL_DisplayMode current;
    if (SDL_GetCurrentDisplayMode(0, &current) != 0)
        return FALSE;
    mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    mode->dmBitsPerPel = SDL_BITSPERPIXEL(current.format);
    mode->dmPelsWidth = static_cast<DWORD>(current.w);
    mode->dmPelsHeight = static_cast<DWORD>(current.h);
    mode->dmDisplayFrequency = static_cast<DWORD>(current.refresh_rate);
    return TRUE;
}
