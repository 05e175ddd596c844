// Accelerator tables from the program's resources.
#include "platform/win/accelerators.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "platform/win/window_layer.h"

#include <SDL.h>

#include <map>

struct HACCEL__ {
    const AcceleratorResource* table;
};

namespace {

BYTE modifierFlags()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    const SDL_Keymod mods = SDL_GetModState();
    BYTE flags = 0;
    if (mods & KMOD_SHIFT)
        flags |= FSHIFT;
    if (mods & KMOD_CTRL)
        flags |= FCONTROL;
    if (mods & KMOD_ALT)
        flags |= FALT;
    return flags;
}

} // namespace

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR tableName)
{
    const AcceleratorResource* table = findAcceleratorResource(programResourceId(instance, tableName));
    if (table == nullptr)
        return nullptr;
    static std::map<int, HACCEL__> loaded;
    HACCEL__& handle = loaded[table->id];
    handle.table = table;
    return &handle;
}

int TranslateAcceleratorW(HWND window, HACCEL table, MSG* msg)
{
    if (window == nullptr || table == nullptr || msg == nullptr)
        return 0;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return 0;
    const BYTE modifiers = modifierFlags();
    for (const ACCEL& entry : table->table->entries) {
        if (!(entry.fVirt & FVIRTKEY) || entry.key != msg->wParam)
            continue;
        if ((entry.fVirt & (FSHIFT | FCONTROL | FALT)) != modifiers)
            continue;
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
