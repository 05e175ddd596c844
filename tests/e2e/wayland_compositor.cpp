/*
 * Starts sway as a child process and gives tests what they need to run clients in it and look at
 * the result. The constructor writes sway's config and waits for a ready file that the session
 * itself writes; the three names read from it are the state the other methods build on. Queries go
 * through run(), which starts a command-line tool against that session. ok() has to hold before
 * clients or queries are of use, and the destructor ends the process before deleting its folder.
 */
#include "e2e/wayland_compositor.h"

#include "e2e/harness.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <pwd.h>
#include <unistd.h>

namespace e2e {

namespace {

// Looked up as a user and also passed to setpriv as the group, so both must exist under this name.
constexpr const char* kUser = "lumnika-compositor";

// Prints "x y width height" of the first window named argv[1] in sway's tree.
constexpr const char* kFindWindow = R"(
import json, sys
def walk(node):
    if node.get("name") == sys.argv[1] and node.get("pid"):
        r = node["rect"]
        print(r["x"], r["y"], r["width"], r["height"])
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
)";

bool handToUser(const std::filesystem::path& folder, const passwd& user)
{
    return chown(folder.c_str(), user.pw_uid, user.pw_gid) == 0;
}

} // namespace

WaylandCompositor::WaylandCompositor(int width, int height)
{
    scratch = makeTempFolder("lumnika-sway");
    runtime = scratch / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);

    std::vector<std::string> command{"/usr/bin/sway", "-c", (scratch / "config").string()};
    std::string grantRoot;
    if (geteuid() == 0) {
        const passwd* user = getpwnam(kUser);
        // Returning here leaves sway at -1 and xDisplay empty, so ok() is false and the destructor
        // has no process to stop.
        if (user == nullptr || !handToUser(runtime, *user))
            return;
        // setpriv replaces itself with sway, so the pid kept from spawn is still sway's own.
        command.insert(command.begin(), {"/usr/bin/setpriv", "--reuid=" + std::string(kUser),
                                         "--regid=" + std::string(kUser), "--clear-groups"});
        // Xwayland lets in its own user only.
        grantRoot = "xhost +si:localuser:root >/dev/null && ";
    }
    // Once Xwayland's socket is there, the session's names go to a file.
    const std::string ready = (runtime / "ready").string();
    // The temporary stream closes at the end of the statement, so the config is complete before
    // sway starts. The ready line is written to a .part file and renamed, so the loop below never
    // reads half of it.
    std::ofstream(scratch / "config")
        << "output HEADLESS-1 mode " << width << "x" << height << " position 0 0\n"
        << "default_border none\ndefault_floating_border none\n"
        << "exec sh -c '" << grantRoot << "echo \"$WAYLAND_DISPLAY $DISPLAY $SWAYSOCK\" > " << ready
        << ".part && mv " << ready << ".part " << ready << "'\n";
    std::ofstream(scratch / "find_window.py") << kFindWindow;
    using std::filesystem::perms;
    // Under root, sway runs as another user and must pass through this folder to reach its config
    // and runtime folder.
    std::filesystem::permissions(scratch, perms::owner_all | perms::group_read | perms::group_exec |
                                              perms::others_read | perms::others_exec);

    const std::map<std::string, std::string> set{{"XDG_RUNTIME_DIR", runtime.string()},
                                                 {"HOME", runtime.string()},
                                                 {"WLR_BACKENDS", "headless"},
                                                 {"WLR_RENDERER", "pixman"},
                                                 {"WLR_LIBINPUT_NO_DEVICES", "1"}};
    // Inherited display names are removed so that the ready file can hold only those sway set.
    sway = spawn(command, environmentWith(set, {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SWAYSOCK"}), "",
                 scratch / "sway.log");

    const auto deadline = Clock::now() + 20s;
    while (Clock::now() < deadline && !waitForChild(sway, 0ms)) {
        std::ifstream names(ready);
        if (names >> waylandDisplay >> xDisplay >> swaySocket)
            return;
        // A line such as "wayland-1 /run/sock", with DISPLAY empty, puts the socket path into
        // xDisplay before the third read fails; clearing keeps ok() false.
        waylandDisplay.clear();
        xDisplay.clear();
        std::this_thread::sleep_for(50ms);
    }
}

WaylandCompositor::~WaylandCompositor()
{
    // Xwayland and the helpers sway started are in its process group.
    if (sway > 0)
        stopChild(sway, true);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

std::string WaylandCompositor::why() const
{
    std::ifstream log(scratch / "sway.log");
    std::ostringstream text;
    text << "sway did not start (runs as " << (geteuid() == 0 ? kUser : "this user")
         << "; scripts/setup installs it and makes the user):\n"
         << log.rdbuf();
    return text.str();
}

std::map<std::string, std::string> WaylandCompositor::waylandClient() const
{
    return {{"XDG_RUNTIME_DIR", runtime.string()}, {"WAYLAND_DISPLAY", waylandDisplay}};
}

std::map<std::string, std::string> WaylandCompositor::xwaylandClient() const
{
    return {{"XDG_RUNTIME_DIR", runtime.string()}, {"DISPLAY", xDisplay}};
}

std::string WaylandCompositor::run(const std::string& command) const
{
    return capture("env -u DISPLAY XDG_RUNTIME_DIR='" + runtime.string() +
                   "' WAYLAND_DISPLAY=" + waylandDisplay + " timeout 20 " + command + " 2>/dev/null");
}

bool WaylandCompositor::screenshot(const std::filesystem::path& file) const
{
    run("grim -t ppm '" + file.string() + "'");
    return std::filesystem::exists(file);
}

WaylandCompositor::Rectangle WaylandCompositor::windowRectangle(const std::string& title,
                                                                std::chrono::milliseconds bound) const
{
    const auto deadline = Clock::now() + bound;
    Rectangle found;
    while (Clock::now() < deadline) {
        // run() puts its environment and timeout on swaymsg alone, not on python3. The script
        // prints nothing until the window exists, so the read fails and the loop tries again; "384
        // 256 512 512" fills all four fields.
        std::istringstream text(run("swaymsg -s " + swaySocket + " -r -t get_tree | python3 " +
                                    (scratch / "find_window.py").string() + " '" + title + "'"));
        if (text >> found.x >> found.y >> found.width >> found.height)
            return found;
        std::this_thread::sleep_for(100ms);
    }
    return {};
}

} // namespace e2e
