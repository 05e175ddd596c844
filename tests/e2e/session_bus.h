#pragma once
// A session bus of the test's own, and gdbus against it:
//
//   e2e::SessionBus bus;
//   e2e::Player player({..., .environment = {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}}});
//   player.start();
//   ASSERT_TRUE(bus.waitForName(e2e::PlayerBusName));
//   bus.call("org.mpris.MediaPlayer2.Player.Next");
//   bus.playerProperty("PlaybackStatus");   // "(<'Playing'>,)"
//
// The bus is dbus-run-session's, kept up by a shell that waits; it ends with
// the object, or earlier with end().

#include "harness.h"

#include <csignal>
#include <fstream>

namespace e2e {

inline constexpr const char* PlayerBusName = "org.mpris.MediaPlayer2.lumnika";

class SessionBus {
public:
    SessionBus()
    {
        scratch = makeTempFolder("lumnika-bus");
        runner = spawn({"/usr/bin/dbus-run-session", "--", "/bin/sh", "-c",
                        "echo \"bus=$DBUS_SESSION_BUS_ADDRESS\"; exec sleep 3600"},
                       environmentWith({}, {"DBUS_SESSION_BUS_ADDRESS"}), "", scratch / "runner.txt");
        const auto deadline = Clock::now() + 15s;
        while (busAddress.empty() && Clock::now() < deadline && !waitForChild(runner, 0ms)) {
            std::ifstream output(scratch / "runner.txt");
            for (std::string line; std::getline(output, line);)
                if (line.rfind("bus=unix:", 0) == 0)
                    busAddress = line.substr(4);
            std::this_thread::sleep_for(20ms);
        }
    }

    ~SessionBus()
    {
        end();
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }

    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool ok() const { return !busAddress.empty(); }
    const std::string& address() const { return busAddress; }

    // The bus goes away, as at the end of a desktop session.
    void end()
    {
        if (runner <= 0)
            return;
        kill(-runner, SIGTERM);
        if (!waitForChild(runner, 5s)) {
            kill(-runner, SIGKILL);
            waitForChild(runner, 5s);
        }
        runner = -1;
    }

    // gdbus on this bus: what it printed, errors included.
    std::string gdbus(const std::string& arguments) const
    {
        return capture("env DBUS_SESSION_BUS_ADDRESS='" + busAddress + "' timeout 20 gdbus " + arguments +
                       " 2>&1");
    }

    // A method of the player's object, e.g. "org.mpris.MediaPlayer2.Player.Next".
    std::string call(const std::string& method, const std::string& arguments = "",
                     const std::string& name = PlayerBusName) const
    {
        return gdbus("call --session --dest " + name + " --object-path /org/mpris/MediaPlayer2 --method " +
                     method + " " + arguments);
    }

    std::string playerProperty(const std::string& property) const
    {
        return call("org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player " + property);
    }

    bool waitForName(const std::string& name, int seconds = 20) const
    {
        return trimmed(gdbus("wait --session --timeout " + std::to_string(seconds) + " " + name +
                             " && echo there")) == "there";
    }

    // Every name on the bus, as gdbus prints the list.
    std::string names() const { return call("org.freedesktop.DBus.ListNames", "", "org.freedesktop.DBus"); }

    // Records what a name announces (gdbus monitor) until the object goes.
    class Monitor {
    public:
        Monitor(const SessionBus& bus, const std::string& name) : file(bus.scratch / ("monitor-" + name))
        {
            process = spawn({"/usr/bin/gdbus", "monitor", "--session", "--dest", name},
                            environmentWith({{"DBUS_SESSION_BUS_ADDRESS", bus.busAddress}}, {}), "", file);
            std::this_thread::sleep_for(300ms); // its match rules are in place
        }
        ~Monitor()
        {
            kill(-process, SIGTERM);
            waitForChild(process, 5s);
        }
        Monitor(const Monitor&) = delete;
        Monitor& operator=(const Monitor&) = delete;

        std::string text() const
        {
            std::ifstream in(file, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }

    private:
        std::filesystem::path file;
        pid_t process = -1;
    };

private:
    std::filesystem::path scratch;
    pid_t runner = -1;
    std::string busAddress;
};

} // namespace e2e
