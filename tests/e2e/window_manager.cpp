/*
 * Runs openbox on the given display with a scratch folder as its home, then polls for up to 15
 * seconds until it announces itself. The destructor stops the process before deleting that folder.
 */
#include "e2e/window_manager.h"

#include <csignal>
#include <thread>

namespace e2e {

WindowManager::WindowManager(const VirtualDisplay& display)
{
    scratch = makeTempFolder("lumnika-openbox");
    openbox =
        spawn({"/usr/bin/openbox", "--sm-disable"},
              environmentWith({{"DISPLAY", display.name()}, {"HOME", scratch.string()}}, {"XAUTHORITY"}), "",
              scratch / "openbox.log");
    const auto deadline = Clock::now() + 15s;
    while (!running && Clock::now() < deadline && !waitForChild(openbox, 0ms)) {
        // Output without the atom, empty output included, means another try 50 ms later.
        running = display.run("xprop -root _NET_SUPPORTED").find("_NET_WM_MOVERESIZE") != std::string::npos;
        if (!running)
            std::this_thread::sleep_for(50ms);
    }
}

WindowManager::~WindowManager()
{
    if (openbox > 0)
        stopChild(openbox);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

} // namespace e2e
