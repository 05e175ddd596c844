// A window's region as its X shape: the bounding shape (what is seen) and
// the input shape (what receives the pointer) both become the region's
// rectangles. On Wayland the region becomes the surface's input region;
// what is seen there is the graphics layer's alpha.
#include "platform/win/gdi_handles.h"
#include "platform/win/region.h"
#include "platform/win/window.h"
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <vector>

namespace {

short clampedCoordinate(LONG value) { return static_cast<short>(std::clamp<LONG>(value, -32768, 32767)); }

std::vector<XRectangle> xRectanglesOf(const RegionBands& shape)
{
    std::vector<XRectangle> result;
    for (const RECT& r : shape.rectangles()) {
        const short left = clampedCoordinate(r.left), top = clampedCoordinate(r.top);
        const short right = clampedCoordinate(r.right), bottom = clampedCoordinate(r.bottom);
        if (left < right && top < bottom)
            result.push_back(XRectangle{left, top, static_cast<unsigned short>(right - left),
                                        static_cast<unsigned short>(bottom - top)});
    }
    return result;
}

// A request's length is counted in 16 bits, so a shape of many rectangles
// goes as the first batch set and the others added to it, in (y, x) order.
void sendRectangles(Display* display, unsigned long xWindow, int kind, std::vector<XRectangle> rectangles)
{
    // The request's own header takes four units of four bytes, a rectangle two.
    const long perRequest = std::max(1L, (static_cast<long>(XMaxRequestSize(display)) - 4) / 2);
    std::size_t sent = 0;
    do {
        const std::size_t count = std::min<std::size_t>(rectangles.size() - sent, perRequest);
        XShapeCombineRectangles(display, xWindow, kind, 0, 0, rectangles.data() + sent,
                                static_cast<int>(count), sent == 0 ? ShapeSet : ShapeUnion, YXBanded);
        sent += count;
    } while (sent < rectangles.size());
}

// Null takes the shape away.
bool applyXShape(HWND window, const RegionBands* shape)
{
    Display* display = layerDisplay();
    int eventBase = 0, errorBase = 0;
    const unsigned long xWindow = xWindowOf(window);
    if (display == nullptr || xWindow == 0 || !XShapeQueryExtension(display, &eventBase, &errorBase))
        return false;
    for (int kind : {ShapeBounding, ShapeInput}) {
        if (shape == nullptr) {
            XShapeCombineMask(display, xWindow, kind, 0, 0, None, ShapeSet);
        } else {
            sendRectangles(display, xWindow, kind, xRectanglesOf(*shape));
        }
    }
    XFlush(display);
    return true;
}

// On X the window's shapes, on Wayland its input region.
bool applyShape(HWND window, const RegionBands* shape)
{
    if (applyXShape(window, shape))
        return true;
    if (shape == nullptr)
        return setInputRegion(window, nullptr);
    const std::vector<RECT> rectangles = shape->rectangles();
    return setInputRegion(window, &rectangles);
}

} // namespace

int SetWindowRgn(HWND window, HRGN region, BOOL redraw)
{
    if (!IsWindow(window))
        return 0;
    const auto lock = lockGdi();
    HRGN found = findRegion(region);
    if (region != nullptr && (found == nullptr || found->owner != nullptr))
        return 0;
    if (!applyShape(window, found != nullptr ? &found->shape : nullptr))
        return 0;
    if (window->region != nullptr)
        removeRegion(window->region);
    window->region = found;
    if (found != nullptr)
        found->owner = window;
    ++window->shapeSerial;
    if (redraw)
        window->needsPaint = true;
    return 1;
}

void releaseWindowRegion(HWND window)
{
    const auto lock = lockGdi();
    if (window->region != nullptr)
        removeRegion(window->region);
    window->region = nullptr;
}
