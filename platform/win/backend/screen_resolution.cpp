// The screen's logical resolution, as X desktops give it: the resource
// Xft.dpi, which desktops set for text, or else the resolution that the X
// server reports for the screen (its size in pixels over its size in
// millimetres). 96 when neither is known. Also the desktop's own settings
// for the size of its pixels and pointer.
#include "platform/win/desktop_scale.h"
#include "platform/win/device_context.h"
#include "platform/win/gdi_handles.h"
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kDefaultResolution = 96;
// Values outside this range are taken for broken settings.
constexpr double kLowestResolution = 24;
constexpr double kHighestResolution = 1200;

int programPixelScale = 1;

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

// A number resource of the database's text; 0 when it is not there.
double numberResource(const char* resources, const char* name, const char* className)
{
    if (resources == nullptr || *resources == '\0')
        return 0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr)
        return 0;
    char* type = nullptr;
    XrmValue value{};
    double number = 0;
    if (XrmGetResource(database, name, className, &type, &value) && value.addr != nullptr) {
        char* end = nullptr;
        number = std::strtod(value.addr, &end);
        if (end == value.addr)
            number = 0;
    }
    XrmDestroyDatabase(database);
    return number;
}

double xftResolution(const char* resources) { return numberResource(resources, "Xft.dpi", "Xft.Dpi"); }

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
    const int dpi = logicalResolution(currentResources(display).c_str(), DisplayHeight(display, screen),
                                      DisplayHeightMM(display, screen));
    if (programPixelScale == 1)
        return dpi;
    return std::max(kDefaultResolution, (dpi + programPixelScale / 2) / programPixelScale);
}

void setProgramPixelScale(int factor) { programPixelScale = factor >= 1 ? factor : 1; }

int desktopTextResolution()
{
    Display* display = layerDisplay();
    if (display == nullptr)
        return 0;
    const double dpi = xftResolution(currentResources(display).c_str());
    return plausible(dpi) ? static_cast<int>(std::lround(dpi)) : 0;
}

int desktopCursorSize()
{
    if (const char* size = std::getenv("XCURSOR_SIZE"); size != nullptr && *size != '\0') {
        const long pixels = std::strtol(size, nullptr, 10);
        if (pixels > 0 && pixels <= 1024)
            return static_cast<int>(pixels);
    }
    Display* display = layerDisplay();
    if (display == nullptr)
        return 0;
    const double pixels = numberResource(currentResources(display).c_str(), "Xcursor.size", "Xcursor.Size");
    return pixels > 0 && pixels <= 1024 ? static_cast<int>(pixels) : 0;
}
