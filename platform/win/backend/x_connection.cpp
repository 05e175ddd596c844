/*
 * Keeps one X connection for the layer, apart from SDL's, and turns X errors into a line of text
 * for a chosen reporter or, without one, stderr. The first layerDisplay call opens the connection
 * and installs the error handler; later calls return the same result. xWindowOf asks SDL for the X
 * window behind a handle and gives 0 when there is none.
 */
#include "platform/win/layer_errors.h"
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace {

Display* connection = nullptr;
bool tried = false;
std::atomic<LayerErrorReporter> reporter{nullptr};

int reportXError(Display* display, XErrorEvent* error)
{
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    char line[256];
    std::snprintf(line, sizeof line, "X error: %s (request %u.%u, resource 0x%lx)", text, error->request_code,
                  error->minor_code, error->resourceid);
    if (LayerErrorReporter report = reporter.load())
        report(line);
    else
        std::fprintf(stderr, "%s\n", line);
    // Returning lets the program carry on, where Xlib's default handler would exit.
    return 0;
}

} // namespace

void reportLayerErrorsTo(LayerErrorReporter chosen) { reporter = chosen; }

void handleXErrorsHere() { XSetErrorHandler(reportXError); }

Display* layerDisplay()
{
    // A failed open counts as tried too, so null is then returned without another attempt.
    if (!tried) {
        tried = true;
        connection = XOpenDisplay(nullptr);
        // The handler is the process's: it serves SDL's connection too.
        if (connection != nullptr)
            handleXErrorsHere();
    }
    return connection;
}

unsigned long xWindowOf(HWND window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || window->sdl == nullptr || !SDL_GetWindowWMInfo(window->sdl, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}
