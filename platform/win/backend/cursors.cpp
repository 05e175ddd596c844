// Cursors of the program's resources as colour cursors of SDL, which X
// shows over every window of the program.
#include "platform/win/cursor.h"
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

#include <SDL.h>

#include <map>

struct HCURSOR__ {
    const PictureResource* picture = nullptr;
    int factor = 1; // screen pixels across each pixel of the picture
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

// Each pixel of the picture as a factor x factor block.
SDL_Surface* enlarged(SDL_Surface* picture, int factor)
{
    if (factor == 1)
        return picture;
    SDL_Surface* large = SDL_CreateRGBSurfaceWithFormat(0, picture->w * factor, picture->h * factor, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (large != nullptr)
        for (int y = 0; y < large->h; ++y) {
            const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) +
                                                               (y / factor) * picture->pitch);
            auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(large->pixels) + y * large->pitch);
            for (int x = 0; x < large->w; ++x)
                to[x] = from[x / factor];
        }
    SDL_FreeSurface(picture);
    return large;
}

SDL_Cursor* makeSdlCursor(const HCURSOR__& cursor)
{
    const PictureResource& picture = *cursor.picture;
    SDL_Surface* surface = surfaceOf(picture);
    if (surface != nullptr)
        surface = enlarged(surface, cursor.factor);
    if (surface == nullptr)
        return nullptr;
    premultiply(surface);
    SDL_Cursor* made =
        SDL_CreateColorCursor(surface, picture.hotSpotX * cursor.factor, picture.hotSpotY * cursor.factor);
    SDL_FreeSurface(surface);
    return made;
}

HCURSOR loadCursor(HINSTANCE instance, LPCWSTR name, int factor)
{
    const PictureResource* picture = findCursorResource(programResourceId(instance, name));
    if (picture == nullptr)
        return nullptr;
    static std::map<std::pair<int, int>, HCURSOR__> loaded;
    HCURSOR__& cursor = loaded[{picture->id, factor}];
    cursor.picture = picture;
    cursor.factor = factor;
    return &cursor;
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
        cursor->sdl = makeSdlCursor(*cursor);
        if (cursor->sdl != nullptr)
            SDL_SetCursor(cursor->sdl);
    }
    SDL_ShowCursor(SDL_ENABLE);
}

} // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) { return loadCursor(instance, name, 1); }

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT)
{
    const PictureResource* picture =
        type == IMAGE_CURSOR ? findCursorResource(programResourceId(instance, name)) : nullptr;
    if (picture == nullptr || width < 0 || height < 0 || picture->width <= 0 || picture->height <= 0)
        return nullptr;
    const int across = width == 0 ? 1 : width / picture->width;
    const int down = height == 0 ? across : height / picture->height;
    if (across < 1 || across != down || (width != 0 && width % picture->width != 0) ||
        (height != 0 && height % picture->height != 0))
        return nullptr;
    return loadCursor(instance, name, across);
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
