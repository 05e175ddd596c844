// Covers the whole screen with a plain window of its own, on top of every
// other window, until its standard input closes. Prints "mapped" once the X
// server has shown it, so a caller knows from when the windows below are
// covered.
//
//   bench-cover-window
#include <X11/Xlib.h>

#include <cstdio>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bench-cover-window: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True; // no window manager moves or decorates it
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.event_mask = ExposureMask;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, DisplayWidth(display, screen),
                      DisplayHeight(display, screen), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(display, window);
    for (XEvent event;;) { // shown once the first exposure arrives
        XNextEvent(display, &event);
        if (event.type == Expose)
            break;
    }
    XSync(display, False);
    std::printf("mapped\n");
    std::fflush(stdout);
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
