// The program's pictures as SDL surfaces, for the window icon and the cursors.
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

#include <SDL.h>

SDL_Surface* surfaceOf(const PictureResource& picture)
{
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return nullptr;
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < picture.width; ++x)
            row[x] = pixelOf(picture, x, y);
    }
    return surface;
}
