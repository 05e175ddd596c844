/*
 * Lets the graphics layer read a window's shape: the serial without taking the lock, the
 * rectangles as a copy made under it.
 */
#include "platform/win/shape_for_graphics.h"

#include "platform/win/gdi_handles.h"
#include "platform/win/window_handle.h"

unsigned windowShapeSerial(HWND window) { return window != nullptr ? window->shapeSerial.load() : 0; }

std::optional<std::vector<RECT>> windowShapeRectangles(HWND window)
{
    const auto lock = lockGdi();
    if (window == nullptr || window->region == nullptr)
        return std::nullopt;
    return window->region->shape.rectangles();
}
