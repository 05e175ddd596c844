#include "platform/win/layer_errors.h"
#include "platform/win/backend/backend.h"
#include "platform/win/window_layer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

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
    return 0;
}

// A broken connection (the X server went away) serves no thread again, and
// Xlib's own handler would call exit on whichever thread met it first: the
// program-wide and that thread's destructors would then run while other
// threads still hold their locks, and wait, or touch the dead connection.
// The program ends here at once instead, with status 1 and one line,
// however many threads meet the break.
int endOnLostDisplay(Display*)
{
    static std::atomic_flag said = ATOMIC_FLAG_INIT;
    if (!said.test_and_set()) {
        char line[128];
        std::snprintf(line, sizeof line, "%s: lost the connection to the display\n",
                      program_invocation_short_name);
        const ssize_t written = ::write(STDERR_FILENO, line, std::strlen(line));
        (void)written; // nothing is left to tell a failed write to
    }
    ::_exit(1);
}

} // namespace

void reportLayerErrorsTo(LayerErrorReporter chosen) { reporter = chosen; }

void handleXErrorsHere()
{
    XSetErrorHandler(reportXError);
    XSetIOErrorHandler(endOnLostDisplay);
}

Display* layerDisplay()
{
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
