#pragma once
// A headless Wayland compositor of the test's own, with Xwayland: sway on
// wlroots' headless backend, drawing with pixman, one output of the size
// given. The player reaches it natively (waylandClient) or as an X11
// program through Xwayland (xwaylandClient); screenshot() is what the
// output shows, taken with grim.
//
//   e2e::WaylandCompositor compositor;
//   e2e::Player player({.arguments = {"-d"}, .environment = compositor.waylandClient()});
//
// sway refuses to run as root: under root it runs as the system user
// `lumnika-compositor` (scripts/setup makes it), with a runtime folder of
// that user's own, and lets root's clients into its Xwayland.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include <sys/types.h>

namespace e2e {

class WaylandCompositor {
public:
    explicit WaylandCompositor(int width = 1280, int height = 1024);
    ~WaylandCompositor();

    WaylandCompositor(const WaylandCompositor&) = delete;
    WaylandCompositor& operator=(const WaylandCompositor&) = delete;

    // False when sway could not be started; why() says what went wrong.
    bool ok() const { return !xDisplay.empty(); }
    std::string why() const;

    // A player's environment: natively on Wayland with no X server to
    // reach, or on X11 through Xwayland.
    std::map<std::string, std::string> waylandClient() const;
    std::map<std::string, std::string> xwaylandClient() const;

    // What the output shows, as a binary PPM.
    bool screenshot(const std::filesystem::path& file) const;

    struct Rectangle {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Where the compositor put the first window with this title, once it
    // has; a zero-sized rectangle when none came within the bound.
    Rectangle windowRectangle(const std::string& title,
                              std::chrono::milliseconds bound = std::chrono::seconds(20)) const;

private:
    std::string run(const std::string& command) const;

    pid_t sway = -1;
    std::filesystem::path scratch;
    std::filesystem::path runtime; // XDG_RUNTIME_DIR, the compositor's own
    std::string waylandDisplay, xDisplay, swaySocket;
};

} // namespace e2e
