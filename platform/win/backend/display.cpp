#include "platform/win/display.h"
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// SDL opens an X input method for text entry at start, and libX11 parses the
// locale's compose table for it: thousands of lines, several milliseconds.
// The layer makes no character messages, so the method is given an empty
// table, unless the user names a file of their own.
class EmptyComposeTable {
public:
    EmptyComposeTable() : set_(std::getenv(kVariable) == nullptr)
    {
        if (set_)
            setenv(kVariable, "/dev/null", 1);
    }
    ~EmptyComposeTable()
    {
        if (set_)
            unsetenv(kVariable);
    }
    EmptyComposeTable(const EmptyComposeTable&) = delete;
    EmptyComposeTable& operator=(const EmptyComposeTable&) = delete;

private:
    static constexpr const char* kVariable = "XCOMPOSEFILE";
    bool set_;
};

// Wayland is tried only where a compositor may listen: libwayland complains
// on the terminal when it finds nowhere to look.
bool waylandMayBeThere()
{
    if (std::getenv("WAYLAND_DISPLAY") != nullptr || std::getenv("WAYLAND_SOCKET") != nullptr)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0");
}

bool startVideo()
{
    const EmptyComposeTable noCompose;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

} // namespace

bool ensureVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // One close request per window, and none from SDL for the last window:
    // the window procedure decides what a close means.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The layer lives on X11 (shapes, pointer, visibility), and natively on
    // Wayland when no X server can be reached. Without either there is no
    // screen: SDL's off-screen driver must not stand in. SDL_VIDEODRIVER in
    // the environment still wins over this.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, waylandMayBeThere() ? "x11,wayland" : "x11");
    askForAlphaChannel();
    return startVideo();
}

bool onWayland()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "wayland") == 0;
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
