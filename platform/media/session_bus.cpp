#include "platform/media/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

// Whether a session bus has been announced: its address in the environment,
// or the user's bus socket. Otherwise GLib would try to start one.
bool sessionBusAnnounced()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/')
        return false;
    struct stat info;
    return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

GDBusConnection* connectToSessionBus(std::string* error)
{
    if (!sessionBusAnnounced()) {
        *error = "none is announced";
        return nullptr;
    }
    GError* failure = nullptr;
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
    if (connection == nullptr) {
        *error = takeMessage(failure);
        return nullptr;
    }
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    return connection;
}

std::string takeMessage(GError* error)
{
    std::string message = error != nullptr ? error->message : "unknown failure";
    g_clear_error(&error);
    return message;
}
