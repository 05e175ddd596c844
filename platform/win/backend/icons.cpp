// Icons of the program's resources, given to SDL as the window's icon.
#include "platform/win/window.h"
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

#include <SDL.h>

#include <map>

struct HICON__ {
    const PictureResource* picture;
};

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    const PictureResource* picture = findIconResource(programResourceId(instance, name));
    if (picture == nullptr)
        return nullptr;
    // Icons are shared resources of the module: one handle each, never freed.
    static std::map<int, HICON__> loaded;
    HICON__& icon = loaded[picture->id];
    icon.picture = picture;
    return &icon;
}

void setWindowIcon(SDL_Window* sdl, HICON icon)
{
    if (icon == nullptr)
        return;
    if (SDL_Surface* surface = surfaceOf(*icon->picture)) {
        SDL_SetWindowIcon(sdl, surface);
        SDL_FreeSurface(surface);
    }
}
