// Icons of the program's resources, given to SDL as the window's icon.
#include "platform/win/window.h"
#include "platform/win/window_layer.h"
#include "resources/resources.h"

#include <SDL.h>

#include <map>

// An icon handle is a small record that points at a picture of the program's resource table.
// LoadIconW finds the picture by number and hands out the record; setWindowIcon later paints the
// picture pixel by pixel into a temporary surface for SDL.
struct HICON__ {
    const PictureResource* picture;
};

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (instance != GetModuleHandleW(nullptr) || id > 0xFFFF)
        return nullptr;
    const PictureResource* picture = findIconResource(static_cast<int>(id));
    if (picture == nullptr)
        return nullptr;
    // Icons are shared resources of the module: one handle each, never freed.
    static std::map<int, HICON__> loaded;
    // Map nodes never move, so the address returned stays valid as more icons load, and loading
    // one again gives the same handle.
    HICON__& icon = loaded[picture->id];
    icon.picture = picture;
    return &icon;
}

void setWindowIcon(SDL_Window* sdl, HICON icon)
{
    if (icon == nullptr)
        return;
    const PictureResource& picture = *icon->picture;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return;
    for (int y = 0; y < picture.height; ++y) {
        // The pitch counts bytes and may exceed width times 4, so each row's start is computed in
        // bytes.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < picture.width; ++x)
            row[x] = pixelOf(picture, x, y);
    }
    // SDL keeps its own copy of the icon, so the surface can be freed at once.
    SDL_SetWindowIcon(sdl, surface);
    SDL_FreeSurface(surface);
}
