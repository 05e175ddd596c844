// Device contexts of the screen and of windows, memory contexts with their
// bitmap, and reading a bitmap's pixels.
#include "platform/win/device_context.h"
#include "platform/win/gdi_handles.h"
#include "platform/win/window.h"
#include "platform/win/window_handle.h"

// Every call here takes the GDI lock, looks its handles up in the shared table and works on the
// objects while still holding the lock. GetDC passes a real window on before it locks, because
// GetWindowDC takes the same lock, which one thread cannot take twice. Memory contexts and bitmaps
// point at each other, and SelectObject and DeleteDC keep both sides in step.
HDC GetDC(HWND window)
{
    if (window == nullptr) {
        const auto lock = lockGdi();
        return addDc(HDC__{DcKind::WholeScreen});
    }
    return GetWindowDC(window);
}

HDC GetWindowDC(HWND window)
{
    if (window == nullptr)
        return nullptr;
    const auto lock = lockGdi();
    return addDc(HDC__{DcKind::OfWindow, window});
}

int ReleaseDC(HWND, HDC dc)
{
    const auto lock = lockGdi();
    HDC found = findDc(dc);
    if (found == nullptr || found->kind == DcKind::InMemory)
        return 0;
    removeDc(found);
    return 1;
}

HDC CreateCompatibleDC(HDC dc)
{
    const auto lock = lockGdi();
    // Null stands for the screen here, so only a handle that is given but not live is refused.
    if (dc != nullptr && findDc(dc) == nullptr)
        return nullptr;
    return addDc(HDC__{DcKind::InMemory, nullptr, defaultBitmap()});
}

BOOL DeleteDC(HDC dc)
{
    const auto lock = lockGdi();
    HDC found = findDc(dc);
    if (found == nullptr || found->kind != DcKind::InMemory)
        return FALSE;
    // The bitmap outlives the context. With this pointer left set, it could be neither selected
    // elsewhere nor deleted.
    found->bitmap->selectedInto = nullptr;
    removeDc(found);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    const auto lock = lockGdi();
    HDC found = findDc(dc);
    HBITMAP bitmap = findBitmap(object);
    if (found == nullptr || found->kind != DcKind::InMemory || bitmap == nullptr)
        return nullptr;
    HBITMAP previous = found->bitmap;
    // Without this early return, a bitmap selected again into its own context would be refused
    // below as already in use.
    if (bitmap == previous)
        return previous;
    // The default bitmap may sit in any number of contexts; any other in one.
    if (bitmap != defaultBitmap()) {
        // Refused before anything changes, so the context keeps its present bitmap.
        if (bitmap->selectedInto != nullptr)
            return nullptr;
        bitmap->selectedInto = found;
    }
    if (previous != defaultBitmap())
        previous->selectedInto = nullptr;
    found->bitmap = bitmap;
    return previous;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    const auto lock = lockGdi();
    HDC found = findDc(dc);
    if (found == nullptr || found->kind != DcKind::InMemory)
        return CLR_INVALID;
    const HBITMAP__& bitmap = *found->bitmap;
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height)
        return CLR_INVALID;
    // Rows lie one after another without padding: in a bitmap 4 wide, x 1 and y 2 give index 9.
    const std::uint32_t rgb = bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width + x];
    // The byte order turns round: the stored 0x00112233 comes out as 0x00332211, with red lowest.
    return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}
