/*
 * Builds a region from the black pixels of a mask bitmap and gives it to the window as its shape.
 * cutWindowToMask loads the bitmap, outlineOf selects it into a memory device context and walks
 * its rows, and addKeyRuns joins each row's runs to the one region.
 */
#include "app/window_outline.h"

#include "app/bitmap_loader.h"
#include "base/debug_console.h"

namespace {

// Adds the row's runs of key pixels to the outline; false when a
// combination fails.
bool addKeyRuns(HRGN outline, HDC memory, int y, int width, int scale)
{
    int x = 0;
    while (x < width) {
        while (x < width && GetPixel(memory, x, y) != OutlineKeyColour)
            ++x;
        const int start = x;
        while (x < width && GetPixel(memory, x, y) == OutlineKeyColour)
            ++x;
        if (x == start)
            continue; // the row ended without a run
        // Right and bottom edges are exclusive, as x already is: pixels 3 to 5 of row 2 at scale 2
        // give x 6 to 12 and y 4 to 6.
        HRGN run = CreateRectRgn(start * scale, y * scale, x * scale, (y + 1) * scale);
        const int result = CombineRgn(outline, outline, run, RGN_OR);
        DeleteObject(run);
        if (result == ERROR)
            return false;
    }
    return true;
}

} // namespace

HRGN outlineOf(HBITMAP mask, int pixelScale)
{
    BITMAP size{};
    GetObjectW(mask, sizeof size, &size);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, mask);

    HRGN outline = CreateRectRgn(0, 0, 0, 0);
    bool combined = true;
    for (int y = 0; y < size.bmHeight && combined; ++y)
        combined = addKeyRuns(outline, memory, y, size.bmWidth, pixelScale);

    // The mask leaves the device context here because the caller deletes it next, and DeleteObject
    // fails on a bitmap that is still selected.
    SelectObject(memory, previous);
    DeleteDC(memory);
    if (!combined) {
        DeleteObject(outline);
        return nullptr;
    }
    return outline;
}

HRESULT cutWindowToMask(HWND window, Stream* mask, int pixelScale)
{
    if (mask == nullptr)
        return S_OK;
    HBITMAP bitmap = loadBitmapFromStream(mask);
    if (bitmap == nullptr) {
        DebugConsole::instance().error(
            "Window: the window mask is not a readable BMP; the window stays square");
        return S_OK;
    }
    HRGN outline = outlineOf(bitmap, pixelScale);
    DeleteObject(bitmap);
    if (outline == nullptr)
        return E_FAIL;
    // The window owns the region once it has taken it.
    if (!SetWindowRgn(window, outline, TRUE))
        DeleteObject(outline);
    return S_OK;
}
