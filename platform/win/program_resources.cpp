// Lookups in the resource table the program handed over.
#include "platform/win/program_resources.h"
#include "platform/win/window.h"
#include "platform/win/window_layer.h"

#include <SDL.h>

namespace {

const ProgramResources* programTable = nullptr;

const PictureResource* findPicture(std::span<const PictureResource* const> pictures, int id)
{
    for (const PictureResource* picture : pictures)
        if (picture != nullptr && picture->id == id)
            return picture;
    return nullptr;
}

} // namespace

void useProgramResources(const ProgramResources* resources) { programTable = resources; }

int programResourceId(HINSTANCE instance, LPCWSTR name)
{
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (instance != GetModuleHandleW(nullptr) || id > 0xFFFF)
        return -1;
    return static_cast<int>(id);
}

const PictureResource* findIconResource(int id)
{
    return programTable ? findPicture(programTable->icons, id) : nullptr;
}

const PictureResource* findCursorResource(int id)
{
    return programTable ? findPicture(programTable->cursors, id) : nullptr;
}

const AcceleratorResource* findAcceleratorResource(int id)
{
    if (programTable == nullptr)
        return nullptr;
    for (const AcceleratorResource& table : programTable->accelerators)
        if (table.id == id)
            return &table;
    return nullptr;
}

std::uint32_t pixelOf(const PictureResource& picture, int x, int y)
{
    const char symbol = picture.rows[y][x];
    for (const PaletteEntry& entry : picture.palette)
        if (entry.symbol == symbol)
            return entry.argb;
    return 0;
}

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
