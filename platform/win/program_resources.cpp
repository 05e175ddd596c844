// Lookups in the resource table the program handed over.
#include "platform/win/program_resources.h"
#include "platform/win/window.h"
#include "platform/win/window_layer.h"

namespace {

// One pointer to the program's table serves every lookup here, and nothing is copied, so the
// pictures and accelerator tables returned are the program's own. While the pointer is null the
// finders return null. A resource name is first turned into a number by programResourceId, then
// searched for in order, the first match winning.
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
    // The number travels as the pointer's value: 0xFFFF still counts as a number, while 0x10000
    // and above is taken for a real string address and gives -1.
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
    // Nothing is checked here: the caller keeps x below the width and y below the height, neither
    // negative.
    const char symbol = picture.rows[y][x];
    for (const PaletteEntry& entry : picture.palette)
        if (entry.symbol == symbol)
            return entry.argb;
    // A symbol missing from the palette becomes a fully transparent pixel.
    return 0;
}
