#include "resources/resources.h"

extern const PictureResource programIcon;

namespace {

const ACCEL quitKeys[] = {
    {FVIRTKEY | FNOINVERT, VK_ESCAPE, ID_QUIT},
};

const AcceleratorResource acceleratorTables[] = {
    {IDR_ACCELERATORS, quitKeys, sizeof quitKeys / sizeof quitKeys[0]},
};

} // namespace

const PictureResource* findIconResource(int id)
{
    return id == programIcon.id ? &programIcon : nullptr;
}

const AcceleratorResource* findAcceleratorResource(int id)
{
    for (const AcceleratorResource& table : acceleratorTables)
        if (table.id == id)
            return &table;
    return nullptr;
}

std::uint32_t pixelOf(const PictureResource& picture, int x, int y)
{
    const char symbol = picture.rows[y][x];
    for (int i = 0; i < picture.paletteSize; ++i)
        if (picture.palette[i].symbol == symbol)
            return picture.palette[i].argb;
    return 0;
}
