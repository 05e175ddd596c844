// Accelerator tables from the program's resources.
#include "platform/win/accelerators.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "platform/win/window_layer.h"

#include <map>

struct HACCEL__ {
    const AcceleratorResource* table;
};

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR tableName)
{
    const AcceleratorResource* table = findAcceleratorResource(programResourceId(instance, tableName));
    if (table == nullptr)
        return nullptr;
    // Map entries stay where they are as others are added, so a handle given out earlier remains
    // valid, and loading the same table again returns the same handle.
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
    const BYTE modifiers = keyboardModifierFlags();
    for (const ACCEL& entry : table->table->entries) {
        if (!(entry.fVirt & FVIRTKEY) || entry.key != msg->wParam)
            continue;
        // The modifiers must match exactly: an entry for Control alone does not fire while Shift
        // is held too. FNOINVERT is masked out and plays no part.
        if ((entry.fVirt & (FSHIFT | FCONTROL | FALT)) != modifiers)
            continue;
        // Sent rather than posted, so the command has been handled before this returns.
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        return 1;
    }
    return 0;
}
