/*
 * Starts Xvfb and the player as child processes, reads back what they leave in files and drives
 * the screen with command line tools. Both go through spawn, which gives each a process group of
 * its own, and through waitForChild, which collects the exit status. The system hands that status
 * out once, so Player stores it in exitCode, and its other calls look there before they touch the
 * process id. A display has to be up before Player::start, which passes its name on in the
 * environment. Waiting is done by polling against a steady clock or a count of pauses.
 */
#include "e2e/harness.h"

#include "support/demo_album.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e {

namespace {

std::string lockFileOf(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }

// Reads the process id written as text in the lock file. A file that is absent or still empty
// leaves -1, and text that is no number gives 0, so a result above 0 is the only one that names a
// process.
pid_t lockOwner(int number)
{
    std::ifstream lock(lockFileOf(number));
    long owner = -1;
    lock >> owner;
    return static_cast<pid_t>(owner);
}

// A number is taken while a lock names a live process, or is being written.
// The lock of a server that was killed names none: Xvfb takes such a number
// over, so killed servers never use the numbers up.
bool displayNumberTaken(int number)
{
    if (!std::filesystem::exists(lockFileOf(number)))
        return false;
    const pid_t owner = lockOwner(number);
    // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does,
    // under another user. The test for owner <= 0 has to come first, since kill takes 0 and -1 as
    // groups of processes.
    return owner <= 0 || ::kill(owner, 0) == 0 || errno == EPERM;
}

} // namespace

// Names in `set` are dropped from the inherited entries first, so none appears twice. `removed`
// filters inherited entries only: a name in both lists ends up set.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& set,
                                         const std::vector<std::string>& removed)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool drop = set.count(name) > 0;
        for (const std::string& r : removed)
            drop = drop || r == name;
        if (!drop)
            result.push_back(text);
    }
    for (const auto& [name, value] : set)
        result.push_back(name + "=" + value);
    return result;
}

// All strings and pointer arrays are built before the fork, because the child of a process with
// threads may only make async-signal-safe calls until execve. The arrays borrow the callers'
// strings. Returns -1 when the fork fails.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::filesystem::path& folder, const std::filesystem::path& outputFile)
{
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string folderText = folder.string();
    const std::string outputText = outputFile.string();

    const pid_t child = fork();
    if (child == 0) {
        // The group's id becomes the child's own id, which is what lets kill(-pid, ...) reach the
        // child and its descendants.
        setpgid(0, 0);
        if (!folderText.empty() && chdir(folderText.c_str()) != 0)
            _exit(126);
        // Opened after the chdir, so a relative outputFile is resolved in the new folder. When it
        // can't be opened, the child keeps the inherited output.
        const int out = open(outputText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        // There is no search through PATH, so the first argument must be a path. The call returns
        // only on failure, and _exit then leaves without running the parent's exit handlers or
        // flushing its copied buffers.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return child;
}

// Checks at least once, so a bound of 0 ms serves as a quick look at whether the child has ended.
// Exit code 3 gives 3, death by SIGKILL gives -9. A child can be collected once: a later call for
// it gets an error from waitpid and returns nothing, so callers must keep the result.
std::optional<int> waitForChild(pid_t child, std::chrono::milliseconds bound)
{
    const auto deadline = Clock::now() + bound;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        if (done < 0 || Clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

// The command's exit status is dropped. A command that can't be started gives the same empty
// string as one that prints nothing.
std::string capture(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// With wholeGroup the child must lead its own group, as children of spawn do; the negative id
// addresses that group.
void stopChild(pid_t child, bool wholeGroup)
{
    const pid_t target = wholeGroup ? -child : child;
    kill(target, SIGTERM);
    if (!waitForChild(child, 5s)) {
        kill(target, SIGKILL);
        waitForChild(child, 5s);
    }
}

// Tries the numbers 90 to 189. A number that looked free can still be lost to another server
// before ours claims it, so a failed start just moves on to the next. If none works, server stays
// -1 and ok() is false.
VirtualDisplay::VirtualDisplay(int width, int height)
{
    scratch = makeTempFolder("lumnika-xvfb");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    for (int number = 90; number < 190 && server < 0; ++number) {
        if (displayNumberTaken(number))
            continue;
        const std::string name = ":" + std::to_string(number);
        // With -noreset the server keeps its state when its last client disconnects; each xdotool
        // call is a client that comes and goes.
        const pid_t pid =
            spawn({"/usr/bin/Xvfb", name, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                  environmentWith({}, {}), "", scratch / "xvfb.log");
        if (waitForSocket(pid, number)) {
            server = pid;
            display = name;
        }
    }
}

VirtualDisplay::~VirtualDisplay()
{
    if (server > 0)
        stopChild(server);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

// Afterwards ok() is false and the destructor has no server left to stop, but name() still gives
// the old display.
void VirtualDisplay::killServer()
{
    if (server <= 0)
        return;
    ::kill(server, SIGKILL);
    // Until it is collected, a killed process still answers signal 0 and would pass for a live
    // lock owner.
    waitForChild(server, 5s);
    // What the server would have removed on a clean exit.
    const int number = std::stoi(display.substr(1));
    std::error_code ignored;
    std::filesystem::remove(lockFileOf(number), ignored);
    std::filesystem::remove("/tmp/.X11-unix/X" + std::to_string(number), ignored);
    server = -1;
}

// The desktop's XAUTHORITY doesn't belong to this server, so it is left out. The command is shell
// text, so callers quote their arguments. It is cut off after 20 s, and its error messages are
// discarded to keep them out of the parsed output.
std::string VirtualDisplay::run(const std::string& command) const
{
    return capture("env -u XAUTHORITY DISPLAY=" + display + " timeout 20 " + command + " 2>/dev/null");
}

// The pattern goes between single quotes, so it can't contain one. The bound is checked between
// searches only, so a slow search can run past it.
std::string VirtualDisplay::findWindow(const std::string& titlePattern, std::chrono::milliseconds bound) const
{
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
        std::string ids = trimmed(xdotool("search --name '" + titlePattern + "'"));
        if (!ids.empty())
            return ids.substr(0, ids.find('\n'));
        std::this_thread::sleep_for(100ms);
    }
    return "";
}

std::string VirtualDisplay::findWindowByUtf8Title(const std::string& title,
                                                  std::chrono::milliseconds bound) const
{
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
        std::istringstream ids(xdotool("search --onlyvisible --class ."));
        for (std::string id; std::getline(ids, id);) {
            // xprop prints the title in quotes, and matching both of them demands the whole title:
            // "Kes" does not match a window named "Kestrava".
            if (run("xprop -id " + id + " _NET_WM_NAME").find("= \"" + title + "\"") != std::string::npos)
                return id;
        }
        std::this_thread::sleep_for(100ms);
    }
    return "";
}

VirtualDisplay::Geometry VirtualDisplay::geometry(const std::string& windowId) const
{
    Geometry g;
    const std::string text = xdotool("getwindowgeometry --shell " + windowId);
    // Finds "WIDTH=" in "WIDTH=512", skips the key's 5 characters and the equals sign, and reads
    // 512 up to the line's end. An absent key gives 0, so a window that is gone reads as all
    // zeros.
    auto field = [&](const char* key) {
        const std::size_t at = text.find(std::string(key) + "=");
        return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + std::string(key).size() + 1);
    };
    g.x = field("X");
    g.y = field("Y");
    g.width = field("WIDTH");
    g.height = field("HEIGHT");
    return g;
}

// Both come from the test's own X probe (x11_probe.cpp).
std::vector<VirtualDisplay::Geometry> VirtualDisplay::shape(const std::string& windowId) const
{
    std::vector<Geometry> rectangles;
    std::istringstream text(run(std::string(LUMNIKA_BINARY_DIR) + "/tests/x11-probe shape " + windowId));
    for (Geometry r; text >> r.x >> r.y >> r.width >> r.height;)
        rectangles.push_back(r);
    return rectangles;
}

// Only the pauses count towards the bound, not the time the probe takes: 3 s means at most 60
// probes.
std::string VirtualDisplay::cursorOnceItIs(const std::string& wanted, std::chrono::milliseconds bound) const
{
    std::string shown;
    for (auto waited = 0ms; waited < bound && shown != wanted; waited += 50ms) {
        shown = trimmed(run(std::string(LUMNIKA_BINARY_DIR) + "/tests/x11-probe cursor"));
        if (shown != wanted)
            std::this_thread::sleep_for(50ms);
    }
    return shown;
}

// The position is checked before the bound, so there is at least one look even with a bound of 0.
bool VirtualDisplay::waitForWindowAt(const std::string& windowId, int x, int y,
                                     std::chrono::milliseconds bound) const
{
    const auto deadline = Clock::now() + bound;
    for (;;) {
        const Geometry where = geometry(windowId);
        if (where.x == x && where.y == y)
            return true;
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
}

void VirtualDisplay::moveTo(const std::string& windowId, int x, int y) const
{
    xdotool("mousemove --window " + windowId + " " + std::to_string(x) + " " + std::to_string(y));
}

void VirtualDisplay::click(const std::string& windowId, int x, int y) const
{
    moveTo(windowId, x, y);
    xdotool("click 1");
}

// The point (256, 256) is the middle of a 512 by 512 window. The focus must be set before the key,
// which xdotool sends to whichever window holds it.
void VirtualDisplay::pressKey(const std::string& windowId, const std::string& key) const
{
    moveTo(windowId, 256, 256);
    xdotool("windowfocus " + windowId);
    xdotool("key " + key);
}

// Uses std::system instead of run because the helper's exit status is the answer. A helper stopped
// by the time limit also counts as false.
bool VirtualDisplay::requestClose(const std::string& windowId) const
{
    const std::string helper = std::string(LUMNIKA_BINARY_DIR) + "/tests/x11-close-request";
    const std::string command =
        "env -u XAUTHORITY DISPLAY=" + display + " timeout 20 " + helper + " " + windowId;
    return std::system(command.c_str()) == 0;
}

// run gives no status, so the file's existence is the sign of success; use a new name for each
// shot.
bool VirtualDisplay::screenshot(const std::filesystem::path& file) const
{
    run("import -window root '" + file.string() + "'");
    return std::filesystem::exists(file);
}

bool VirtualDisplay::waitForSocket(pid_t pid, int number) const
{
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    const auto deadline = Clock::now() + 15s;
    while (Clock::now() < deadline) {
        // Ends the wait early when the server has exited, and collects it in the same step.
        if (waitForChild(pid, 0ms))
            return false; // the server gave up, likely on a taken display
        // The socket may be another server's that won the same number:
        // ours is up when the lock file names our server.
        if (std::filesystem::exists(socket) && lockOwner(number) == pid)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    // A server that isn't up after 15 s is removed, so none is left running when the constructor
    // tries the next number.
    kill(pid, SIGKILL);
    waitForChild(pid, 5s);
    return false;
}

// The pointer has to be in place before the press, which acts wherever the pointer is. The display
// is held by reference and must outlive the drag.
PointerDrag::PointerDrag(const VirtualDisplay& on, const std::string& windowId, int x, int y) : display(on)
{
    display.moveTo(windowId, x, y);
    display.xdotool("mousedown 1");
}

void PointerDrag::moveBy(int dx, int dy) const
{
    // The "--" keeps a negative step such as -5 from being read as an option; --sync waits until
    // the pointer has moved.
    display.xdotool("mousemove_relative --sync -- " + std::to_string(dx) + " " + std::to_string(dy));
}

// The flag makes a second call do nothing, so an explicit release followed by the destructor lifts
// the button once.
void PointerDrag::release()
{
    if (pressed)
        display.xdotool("mouseup 1");
    pressed = false;
}

// The folder is made here and not in start, so a test can put files into it first. Pack and album
// are linked, not copied; deleting the folder later removes the links and leaves their targets.
Player::Player(Options chosen) : options(std::move(chosen))
{
    folder = makeTempFolder("lumnika-e2e");
    const std::filesystem::path pack = std::filesystem::path(LUMNIKA_PLAYER_DIR) / "lumnika.pak";
    std::error_code ignored;
    if (options.linkPack && std::filesystem::exists(pack))
        std::filesystem::create_symlink(pack, folder / "lumnika.pak", ignored);
    if (options.albumSeconds > 0)
        std::filesystem::create_directory_symlink(demoAlbum(options.albumSeconds),
                                                  folder / "Kestrava  (2006)  Lumnika", ignored);
}

Player::~Player()
{
    // Once exitCode is set the process has been collected and its id may belong to another, so it
    // must not be signalled.
    if (pid > 0 && !exitCode) {
        kill(-pid, SIGKILL);
        waitForChild(pid, 5s);
    }
    // The variable's presence counts, not its value: even an empty one keeps the folder.
    if (std::getenv("LUMNIKA_KEEP_E2E") == nullptr) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

// emplace leaves an existing name alone, so whatever the test put in options.environment wins over
// these defaults. DISPLAY is the exception: a given display overwrites it.
void Player::start()
{
    std::map<std::string, std::string> set = options.environment;
    set.emplace("SDL_AUDIODRIVER", "disk");
    set.emplace("SDL_DISKAUDIOFILE", (folder / "audio.raw").string());
    // Sanitizer builds: leaks inside system libraries are not the player's.
    set.emplace("LSAN_OPTIONS", "suppressions=" + std::string(LUMNIKA_SOURCE_DIR) + "/tests/lsan.supp");
    // Neither the user's configuration, nor the user's music, nor the
    // desktop's session bus.
    set.emplace("XDG_CONFIG_HOME", (folder / "config").string());
    set.emplace("HOME", (folder / "home").string());
    set.emplace("XDG_STATE_HOME", (folder / "state").string());
    set.emplace("XDG_CACHE_HOME", (folder / "cache").string());
    // The address points to a socket in the fresh folder. Merely removing the variable would let
    // D-Bus libraries look for a bus by themselves.
    set.emplace("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "no-session-bus").string());
    // Nor the desktop's pixel scale and pointer size: the test's own X
    // server says what they are, unless the test sets them.
    std::vector<std::string> removed{"XAUTHORITY", "WAYLAND_DISPLAY", "GDK_SCALE", "XCURSOR_SIZE"};
    if (options.display != nullptr)
        set["DISPLAY"] = options.display->name();
    else
        removed.push_back("DISPLAY");
    std::vector<std::string> argv{options.program.empty() ? std::string(LUMNIKA_PLAYER_DIR) + "/lumnika"
                                                          : options.program};
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
    // The printed output goes to workDir() even when the player runs elsewhere, while logPath
    // follows runFolder().
    pid = spawn(argv, environmentWith(set, removed), runFolder(), folder / "output.txt");
}

void Player::rememberAlbumFolder(const std::filesystem::path& album) const
{
    // Matches the XDG_CONFIG_HOME that start sets by default; a test that sets its own won't have
    // this file read from there. The path is written with a slash at its end.
    const std::filesystem::path memory = folder / "config/lumnika/album-folder";
    std::filesystem::create_directories(memory.parent_path());
    std::ofstream(memory) << album.string() << "/\n";
}

std::vector<std::string> Player::logLines() const
{
    std::vector<std::string> lines;
    std::ifstream in(logPath(), std::ios::binary);
    constexpr std::size_t HeaderLines = 6;
    std::string line;
    // The first six lines are kept even when empty, so the first message is always at index 6.
    // After them, "A", "", "B" becomes "A", "B".
    while (std::getline(in, line))
        if (lines.size() < HeaderLines || !line.empty())
            lines.push_back(line);
    return lines;
}

std::string Player::logText() const
{
    std::ifstream in(logPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The whole log is read again on each round, so a line written before the call counts too, and a
// second wait for the same text succeeds at once.
bool Player::waitForLogLine(const std::string& text, std::chrono::milliseconds bound)
{
    const auto deadline = Clock::now() + bound;
    for (;;) {
        for (const std::string& line : logLines())
            if (line.find(text) != std::string::npos)
                return true;
        if (Clock::now() > deadline || !running())
            return false;
        std::this_thread::sleep_for(50ms);
    }
}

bool Player::running()
{
    if (pid <= 0 || exitCode)
        return false;
    // This look may be the one that collects the status, so it is stored for waitForExit to return
    // later.
    exitCode = waitForChild(pid, 0ms);
    return !exitCode;
}

std::optional<int> Player::waitForExit(std::chrono::milliseconds bound)
{
    if (!exitCode && pid > 0)
        exitCode = waitForChild(pid, bound);
    // The status of a player killed here is thrown away, so a hang isn't mistaken for a death by
    // signal. Setting pid to -1 keeps later calls and the destructor from signalling an id that is
    // no longer the player's.
    if (!exitCode && pid > 0) {
        kill(-pid, SIGKILL);
        waitForChild(pid, 5s);
        exitCode = std::nullopt;
        pid = -1;
    }
    return exitCode;
}

void Player::sendSignal(int signalNumber)
{
    if (pid > 0 && !exitCode)
        kill(pid, signalNumber);
}

std::string Player::output() const
{
    std::ifstream in(folder / "output.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Player::ownOutput() const
{
    std::istringstream all(output());
    std::string own;
    for (std::string line; std::getline(all, line);) {
        // rfind from position 0 matches at the line's start only, so a line with that word further
        // in stays. Each kept line gets a newline, even a last one that had none.
        if (line.rfind("CRITICAL: ", 0) != 0)
            own += line + "\n";
    }
    return own;
}

} // namespace e2e
