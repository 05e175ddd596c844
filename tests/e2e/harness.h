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
// workDir()/config and, unless the test gives it one, no session bus to
// reach (tests/e2e/session_bus.h makes one). Every wait has a generous
// bound, so a hung player fails the test instead of blocking the suite; a
// player still running at the end is killed. Needs the helper
// x11-close-request, built by tests/e2e/shell.cmake, for requestClose.

#include "support/demo_album.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs a shell command and returns what it printed.
inline std::string capture(const std::string& command)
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

inline std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The environment of this process with some names removed and some set.
inline std::vector<std::string> environmentWith(const std::map<std::string, std::string>& set,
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

// Starts a program; its output goes to outputFile. Returns the child's id.
inline pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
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
        setpgid(0, 0);
        if (!folderText.empty() && chdir(folderText.c_str()) != 0)
            _exit(126);
        const int out = open(outputText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return child;
}

// Waits for a child to end: its exit code, -signal when killed by a signal,
// or nothing when the bound ran out.
inline std::optional<int> waitForChild(pid_t child, std::chrono::milliseconds bound)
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

inline std::filesystem::path makeTempFolder(const char* prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

// An Xvfb of the test's own on the first free display number from 90 on.
class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 1280, int height = 1024)
    {
        scratch = makeTempFolder("lumnika-xvfb");
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        for (int number = 90; number < 190 && server < 0; ++number) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            const std::string name = ":" + std::to_string(number);
            const pid_t pid = spawn({"/usr/bin/Xvfb", name, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                                    environmentWith({}, {}), "", scratch / "xvfb.log");
            if (waitForSocket(pid, number)) {
                server = pid;
                display = name;
            }
        }
    }

    ~VirtualDisplay()
    {
        if (server > 0) {
            kill(server, SIGTERM);
            if (!waitForChild(server, 5s)) {
                kill(server, SIGKILL);
                waitForChild(server, 5s);
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return server > 0; }
    const std::string& name() const { return display; }

    // A command run against this display, with a bound of its own.
    std::string run(const std::string& command) const
    {
        return capture("env -u XAUTHORITY DISPLAY=" + display + " timeout 20 " + command + " 2>/dev/null");
    }

    std::string xdotool(const std::string& arguments) const { return run("xdotool " + arguments); }

    // The id of the first window whose title matches the pattern, or "".
    std::string findWindow(const std::string& titlePattern, std::chrono::milliseconds bound = 20s) const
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

    // Window position and size as xdotool reports them.
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry geometry(const std::string& windowId) const
    {
        Geometry g;
        const std::string text = xdotool("getwindowgeometry --shell " + windowId);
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

    // Moves the pointer to a point of the window (window coordinates).
    void moveTo(const std::string& windowId, int x, int y) const
    {
        xdotool("mousemove --window " + windowId + " " + std::to_string(x) + " " + std::to_string(y));
    }

    void click(const std::string& windowId, int x, int y) const
    {
        moveTo(windowId, x, y);
        xdotool("click 1");
    }

    // Without a window manager nobody gives out the focus: the pointer is
    // put over the window and the focus set, then the key is typed.
    void pressKey(const std::string& windowId, const std::string& key) const
    {
        moveTo(windowId, 256, 256);
        xdotool("windowfocus " + windowId);
        xdotool("key " + key);
    }

    // The close command of the system, as a window manager sends it.
    bool requestClose(const std::string& windowId) const
    {
        const std::string helper = std::string(LUMNIKA_BINARY_DIR) + "/tests/x11-close-request";
        return system(("env -u XAUTHORITY DISPLAY=" + display + " timeout 20 " + helper + " " + windowId).c_str()) ==
               0;
    }

    // The whole screen as a PNG.
    bool screenshot(const std::filesystem::path& png) const
    {
        run("import -window root '" + png.string() + "'");
        return std::filesystem::exists(png);
    }

private:
    bool waitForSocket(pid_t pid, int number) const
    {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const auto deadline = Clock::now() + 15s;
        while (Clock::now() < deadline) {
            if (waitForChild(pid, 0ms))
                return false; // the server gave up, likely on a taken display
            // The socket may be another server's that won the same number:
            // ours is up when the lock file names our server.
            if (std::filesystem::exists(socket) && lockOwner(number) == pid)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        kill(pid, SIGKILL);
        waitForChild(pid, 5s);
        return false;
    }

    static pid_t lockOwner(int number)
    {
        std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
        long owner = -1;
        lock >> owner;
        return static_cast<pid_t>(owner);
    }

    pid_t server = -1;
    std::string display;
    std::filesystem::path scratch;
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
        std::string program;                     // empty: the built player
        std::filesystem::path runIn;             // empty: workDir()
    };

    explicit Player(Options chosen) : options(std::move(chosen))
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

    ~Player()
    {
        if (pid > 0 && !exitCode) {
            kill(-pid, SIGKILL);
            waitForChild(pid, 5s);
        }
        if (std::getenv("LUMNIKA_KEEP_E2E") == nullptr) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const std::filesystem::path& workDir() const { return folder; }
    // The folder the player runs in: its log is written there.
    const std::filesystem::path& runFolder() const { return options.runIn.empty() ? folder : options.runIn; }
    std::filesystem::path logPath() const { return runFolder() / "coredump"; }

    void start()
    {
        std::map<std::string, std::string> set = options.environment;
        set.emplace("SDL_AUDIODRIVER", "disk");
        set.emplace("SDL_DISKAUDIOFILE", (folder / "audio.raw").string());
        // Sanitizer builds: leaks inside system libraries are not the player's.
        set.emplace("LSAN_OPTIONS", "suppressions=" + std::string(LUMNIKA_SOURCE_DIR) + "/tests/lsan.supp");
        // Neither the user's configuration nor the desktop's session bus.
        set.emplace("XDG_CONFIG_HOME", (folder / "config").string());
        set.emplace("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "no-session-bus").string());
        std::vector<std::string> removed{"XAUTHORITY", "WAYLAND_DISPLAY"};
        if (options.display != nullptr)
            set["DISPLAY"] = options.display->name();
        else
            removed.push_back("DISPLAY");
        std::vector<std::string> argv{options.program.empty() ? std::string(LUMNIKA_PLAYER_DIR) + "/lumnika"
                                                              : options.program};
        argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
        pid = spawn(argv, environmentWith(set, removed), runFolder(), folder / "output.txt");
    }

    std::vector<std::string> logLines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(logPath(), std::ios::binary);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }

    // True once a log line contains the text; false when the bound ran out
    // or the player ended without writing it.
    bool waitForLogLine(const std::string& text, std::chrono::milliseconds bound = 30s)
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

    pid_t processId() const { return pid; }

    bool running()
    {
        if (pid <= 0 || exitCode)
            return false;
        exitCode = waitForChild(pid, 0ms);
        return !exitCode;
    }

    // The exit code (negative: killed by that signal), or nothing when the
    // player did not end within the bound; it is killed then.
    std::optional<int> waitForExit(std::chrono::milliseconds bound = 30s)
    {
        if (!exitCode && pid > 0)
            exitCode = waitForChild(pid, bound);
        if (!exitCode && pid > 0) {
            kill(-pid, SIGKILL);
            waitForChild(pid, 5s);
            exitCode = std::nullopt;
            pid = -1;
        }
        return exitCode;
    }

    // A signal to the player itself (not its process group).
    void sendSignal(int signalNumber)
    {
        if (pid > 0 && !exitCode)
            kill(pid, signalNumber);
    }

    // What the player printed on stdout and stderr.
    std::string output() const
    {
        std::ifstream in(folder / "output.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    Options options;
    std::filesystem::path folder;
    pid_t pid = -1;
    std::optional<int> exitCode;
};

} // namespace e2e
