// The screen's logical resolution, as X desktops give it: the resource
// Xft.dpi, which desktops set for text, or else the resolution that the X
// server reports for the screen (its size in pixels over its size in
// millimetres). 96 when neither is known.
#include "platform/win/device_context.h"
#include "platform/win/gdi_handles.h"
#include "platform/win/window_layer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kDefaultResolution = 96;
// Values outside this range are taken for broken settings.
constexpr double kLowestResolution = 24;
constexpr double kHighestResolution = 1200;

bool plausible(double dpi) { return dpi >= kLowestResolution && dpi <= kHighestResolution; }

// The root window's resource database as it is now (xrdb may have changed
// it since the connection was opened); empty when there is none.
std::string currentResources(Display* display)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string result;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 20, False,
                           XA_STRING, &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr && format == 8)
        result.assign(reinterpret_cast<const char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return result;
}

double xftResolution(const char* resources)
{
    if (resources == nullptr || *resources == '\0')
        return 0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr)
        return 0;
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        char* end = nullptr;
        dpi = std::strtod(value.addr, &end);
        if (end == value.addr)
            dpi = 0;
    }
    XrmDestroyDatabase(database);
    return dpi;
}

} // namespace

int logicalResolution(const char* resources, int heightPixels, int heightMillimetres)
{
    const double xft = xftResolution(resources);
    if (plausible(xft))
        return static_cast<int>(std::lround(xft));
    if (heightPixels > 0 && heightMillimetres > 0) {
        const double screen = heightPixels * 25.4 / heightMillimetres;
        if (plausible(screen))
            return static_cast<int>(std::lround(screen));
    }
    return kDefaultResolution;
}

int GetDeviceCaps(HDC dc, int index)
{
    {
        const auto lock = lockGdi();
        if (findDc(dc) == nullptr)
            return 0;
    }
    if (index != LOGPIXELSY)
        return 0;
    Display* display = layerDisplay();
    if (display == nullptr)
        return kDefaultResolution;
    const int screen = DefaultScreen(display);
    return logicalResolution(currentResources(display).c_str(), DisplayHeight(display, screen),
                             DisplayHeightMM(display, screen));
}
