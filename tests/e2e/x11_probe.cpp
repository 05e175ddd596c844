// Reads what the X server holds about the player's window and pointer, for
// end-to-end tests that cannot ask the player itself.
//
//   x11-probe shape <window id>   the window's bounding shape: "x y width height" a line
//   x11-probe cursor              the pointer's cursor: "width height xhot yhot"
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int printShape(Display* display, Window window)
{
    int count = 0, ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i)
        std::printf("%d %d %d %d\n", rectangles[i].x, rectangles[i].y, rectangles[i].width,
                    rectangles[i].height);
    if (rectangles != nullptr)
        XFree(rectangles);
    return 0;
}

int printCursor(Display* display)
{
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr)
        return 1;
    std::printf("%d %d %d %d\n", image->width, image->height, image->xhot, image->yhot);
    XFree(image);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool shape = argc == 3 && std::strcmp(argv[1], "shape") == 0;
    const bool cursor = argc == 2 && std::strcmp(argv[1], "cursor") == 0;
    if (!shape && !cursor) {
        std::fprintf(stderr, "usage: x11-probe shape <window id> | x11-probe cursor\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x11-probe: no display\n");
        return 1;
    }
    const int result = shape ? printShape(display, std::strtoul(argv[2], nullptr, 0)) : printCursor(display);
    XCloseDisplay(display);
    return result;
}
