#pragma once
// A window manager on a test's own X server for as long as the object
// lives: openbox with its stock configuration, which lists
// _NET_WM_MOVERESIZE among what it supports and runs the moves asked for.

#include "e2e/harness.h"

#include <filesystem>

#include <sys/types.h>

namespace e2e {

class WindowManager {
public:
    explicit WindowManager(const VirtualDisplay& display);
    ~WindowManager();

    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // True once openbox has said on the root window that it runs.
    bool ok() const { return running; }

private:
    pid_t openbox = -1;
    bool running = false;
    std::filesystem::path scratch;
};

} // namespace e2e
