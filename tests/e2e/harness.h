#pragma once
// End-to-end tests: the real player binary under an X server of the test's
// own, driven with xdotool, watched through its log, its exit code and
// screenshots.
//
//   e2e::VirtualDisplay display;             // Xvfb on a free display, 1280x1024x24
//   e2e::Player player({.arguments = {"-d"}, .display = &display});
//   // put files into player.workDir() here (the pack is linked in already)
//   player.start();
//   ASSERT_TRUE(player.waitForLogLine("Window: timeline started"));
//   std::string id = display.findWindow("Kestrava");
//   display.pressKey(id, "Escape");
//   EXPECT_EQ(player.waitForExit(), 0);
//
// The player runs in a fresh temporary folder with SDL's disk audio driver
// (the mix goes to workDir()/audio.raw), its user configuration in
// workDir()/config, its state folder in workDir()/state, its cache folder
// in workDir()/cache and, unless the
// test gives it one, no session bus to reach (tests/e2e/session_bus.h makes
// one). Every wait has a generous bound, so a hung player fails the test
// instead of blocking the suite; a player still running at the end is
// killed. Needs the helper
// x11-close-request, built by tests/e2e/shell.cmake, for requestClose.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "support/temp_folder.h"

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs a shell command and returns what it printed.
std::string capture(const std::string& command);

std::string trimmed(std::string text);

// The environment of this process with some names removed and some set.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& set,
                                         const std::vector<std::string>& removed);

// Starts a program in its own process group, in `folder` unless that is
// empty; its output goes to outputFile. Returns the child's id.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::filesystem::path& folder, const std::filesystem::path& outputFile);

// Waits for a child to end: its exit code, -signal when killed by a signal,
// or nothing when the bound ran out.
std::optional<int> waitForChild(pid_t child, std::chrono::milliseconds bound);

// Asks a child to end (SIGTERM), and ends it (SIGKILL) when it has not
// within 5 s; with wholeGroup, its process group too.
void stopChild(pid_t child, bool wholeGroup = false);

// A new folder under the system's temporary folder (support/temp_folder.h).
using ::makeTempFolder;

// An Xvfb of the test's own on the first free display number from 90 on.
class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 1280, int height = 1024);
    ~VirtualDisplay();

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return server > 0; }
    const std::string& name() const { return display; }

    // A command run against this display, with a bound of its own.
    std::string run(const std::string& command) const;
    std::string xdotool(const std::string& arguments) const { return run("xdotool " + arguments); }

    // The id of the first window whose title matches the pattern, or "".
    std::string findWindow(const std::string& titlePattern, std::chrono::milliseconds bound = 20s) const;

    // The id of the first visible window whose UTF-8 title (_NET_WM_NAME,
    // which GTK sets and xdotool's name search does not read) is `title`, or "".
    std::string findWindowByUtf8Title(const std::string& title, std::chrono::milliseconds bound = 20s) const;

    // Window position and size as xdotool reports them.
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry geometry(const std::string& windowId) const;

    // The window's X bounding shape: its rectangles, in window coordinates.
    std::vector<Geometry> shape(const std::string& windowId) const;

    // The pointer's cursor as "width height xhot yhot" once it is `wanted`,
    // or what it last was when the bound ran out.
    std::string cursorOnceItIs(const std::string& wanted, std::chrono::milliseconds bound = 3s) const;

    // True once the window's top left is at (x, y). A window that follows
    // the pointer arrives a little after it on a busy machine.
    bool waitForWindowAt(const std::string& windowId, int x, int y,
                         std::chrono::milliseconds bound = 5s) const;

    // Moves the pointer to a point of the window (window coordinates).
    void moveTo(const std::string& windowId, int x, int y) const;
    void click(const std::string& windowId, int x, int y) const;

    // Without a window manager nobody gives out the focus: the pointer is
    // put over the window and the focus set, then the key is typed.
    void pressKey(const std::string& windowId, const std::string& key) const;

    // The close command of the system, as a window manager sends it.
    bool requestClose(const std::string& windowId) const;

    // The whole screen, written in the format the file name says.
    bool screenshot(const std::filesystem::path& file) const;

    // Ends the X server at once (SIGKILL), as a crash would.
    void killServer();

private:
    bool waitForSocket(pid_t pid, int number) const;

    pid_t server = -1;
    std::string display;
    std::filesystem::path scratch;
};

// A drag with the left button: pressed at a point of the window when made,
// moved in steps relative to where the pointer is, released by release() or
// at the end of its scope, so a failed check leaves no button held down.
class PointerDrag {
public:
    PointerDrag(const VirtualDisplay& display, const std::string& windowId, int x, int y);
    ~PointerDrag() { release(); }

    PointerDrag(const PointerDrag&) = delete;
    PointerDrag& operator=(const PointerDrag&) = delete;

    void moveBy(int dx, int dy) const;
    void release();

private:
    const VirtualDisplay& display;
    bool pressed = true;
};

// The player binary, run in a temporary folder of its own.
class Player {
public:
    struct Options {
        std::vector<std::string> arguments;
        const VirtualDisplay* display = nullptr; // null: no display at all
        bool linkPack = true;                    // the built lumnika.pak, if there is one
        int albumSeconds = 10;                   // the demo album in the album folder; 0: none
        std::map<std::string, std::string> environment;
        std::string program;         // empty: the built player
        std::filesystem::path runIn; // empty: workDir()
    };

    explicit Player(Options chosen);
    ~Player();

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const std::filesystem::path& workDir() const { return folder; }
    // The folder the player runs in: its log is written there.
    const std::filesystem::path& runFolder() const { return options.runIn.empty() ? folder : options.runIn; }
    std::filesystem::path logPath() const { return runFolder() / "coredump"; }

    void start();
    // Has the player find the album in `album`, as if the listener had
    // chosen it in an earlier run. Before start.
    void rememberAlbumFolder(const std::filesystem::path& album) const;

    // The log's lines: the six of its header, then one per message. A
    // message that ends in a newline of its own is followed by an empty line
    // in the file; that line is left out here (logText has the file as written).
    std::vector<std::string> logLines() const;
    std::string logText() const;

    // True once a log line contains the text; false when the bound ran out
    // or the player ended without writing it.
    bool waitForLogLine(const std::string& text, std::chrono::milliseconds bound = 30s);

    pid_t processId() const { return pid; }

    bool running();

    // The exit code (negative: killed by that signal), or nothing when the
    // player did not end within the bound; it is killed then.
    std::optional<int> waitForExit(std::chrono::milliseconds bound = 30s);

    // A signal to the player itself (not its process group).
    void sendSignal(int signalNumber);

    // What the player printed on stdout and stderr.
    std::string output() const;
    // The same without the notice SDL's disk audio driver, which the tests
    // use, prints at start: what a user would see on the terminal.
    std::string ownOutput() const;

private:
    Options options;
    std::filesystem::path folder;
    pid_t pid = -1;
    std::optional<int> exitCode;
};

} // namespace e2e
