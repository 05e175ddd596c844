// Cursors of the program's resources as colour cursors of SDL, which X
// shows over every window of the program.
#include "platform/win/cursor.h"
#include "platform/win/window_layer.h"

#include <SDL.h>

#include <map>

struct HCURSOR__ {
    const PictureResource* picture = nullptr;
    // Made at the first SetCursor, once SDL's video runs.
    SDL_Cursor* sdl = nullptr;
};

namespace {

HCURSOR current = nullptr;

// X takes a cursor's colours premultiplied by their alpha; SDL hands them
// over as they are.
void premultiply(SDL_Surface* surface)
{
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 alpha = row[x] >> 24;
            Uint32 pixel = alpha << 24;
            for (int shift : {0, 8, 16})
                pixel |= (((row[x] >> shift) & 0xFF) * alpha + 127) / 255 << shift;
            row[x] = pixel;
        }
    }
}

SDL_Cursor* makeSdlCursor(const PictureResource& picture)
{
    SDL_Surface* surface = surfaceOf(picture);
    if (surface == nullptr)
        return nullptr;
    premultiply(surface);
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, picture.hotSpotX, picture.hotSpotY);
    SDL_FreeSurface(surface);
    return cursor;
}

// SDL frees its cursors when its video stops; one made before that is made
// again rather than followed.
void show(HCURSOR cursor)
{
    // The player sets its cursor at every pointer message.
    if (cursor->sdl != nullptr && SDL_GetCursor() == cursor->sdl && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE)
        return;
    if (cursor->sdl != nullptr)
        SDL_SetCursor(cursor->sdl);
    if (cursor->sdl == nullptr || SDL_GetCursor() != cursor->sdl) {
        cursor->sdl = makeSdlCursor(*cursor->picture);
        if (cursor->sdl != nullptr)
            SDL_SetCursor(cursor->sdl);
    }
    SDL_ShowCursor(SDL_ENABLE);
}

} // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    const PictureResource* picture = findCursorResource(programResourceId(instance, name));
    if (picture == nullptr)
        return nullptr;
    static std::map<int, HCURSOR__> loaded;
    HCURSOR__& cursor = loaded[picture->id];
    cursor.picture = picture;
    return &cursor;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = current;
    current = cursor;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return previous;
    if (cursor == nullptr)
        SDL_ShowCursor(SDL_DISABLE);
    else
        show(cursor);
    return previous;
}
