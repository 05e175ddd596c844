#include "platform/media/running_player.h"

#include "platform/media/mpris_objects.h"
#include "platform/media/session_bus.h"

namespace {

// Bounds on each call, for a bus or a player that does not answer.
constexpr int kAskTimeoutMs = 2000;
constexpr int kRaiseTimeoutMs = 3000;

bool nameHasOwner(GDBusConnection* connection, const std::string& name)
{
    GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, kAskTimeoutMs, nullptr, nullptr);
    if (reply == nullptr)
        return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned != FALSE;
}

} // namespace

bool bringRunningPlayerForward(const MediaPlayerIdentity& identity)
{
    std::string ignored;
    GDBusConnection* connection = connectToSessionBus(&ignored);
    if (connection == nullptr)
        return false;
    const std::string name = kNamePrefix + identity.name;
    const bool running = g_dbus_is_name(name.c_str()) && nameHasOwner(connection, name);
    if (running) {
        // The player that answers to the name is there whether or not it
        // answers this in time.
        GVariant* reply = g_dbus_connection_call_sync(
            connection, name.c_str(), kObjectPath, kRootInterface, "Raise", nullptr, nullptr,
            G_DBUS_CALL_FLAGS_NO_AUTO_START, kRaiseTimeoutMs, nullptr, nullptr);
        if (reply != nullptr)
            g_variant_unref(reply);
    }
    g_object_unref(connection);
    return running;
}
