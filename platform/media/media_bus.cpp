// The session bus connection, the player's objects and name on it, and the
// announcements of what changed.
#include "platform/media/media_bus.h"
#include "platform/media/mpris_objects.h"
#include "platform/media/session_bus.h"

#include <unistd.h>

#include <string>

namespace {

// Takes the (floating) value.
void emitChanged(const MediaBus::State& state, const char* property, GVariant* value)
{
    // With no connection nobody else consumes the floating value: sinking it and dropping that
    // reference frees it.
    if (state.connection == nullptr) {
        g_variant_unref(g_variant_ref_sink(value));
        return;
    }
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    // The builder takes over the floating value, and g_variant_new below takes over the builder's
    // contents, so nothing is left to free here.
    g_variant_builder_add(&changed, "{sv}", property, value);
    // The null destination makes this a broadcast. The null for "as" is an empty list of
    // invalidated properties, since the new value itself is sent.
    g_dbus_connection_emit_signal(state.connection, nullptr, kObjectPath, "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged",
                                  g_variant_new("(sa{sv}as)", kPlayerInterface, &changed, nullptr), nullptr);
}

void askForName(MediaBus::State& state);

// Another player holds the name: MPRIS2 asks for a name of this instance's own.
void onNameLost(GDBusConnection* connection, const gchar*, gpointer data)
{
    auto& state = *static_cast<MediaBus::State*>(data);
    // GLib passes a null connection when the connection has closed, and then no other name can
    // help. The flag limits the fallback to one try, so losing the instance name as well does not
    // start a loop.
    if (connection == nullptr || state.askedForInstanceName)
        return;
    state.askedForInstanceName = true;
    // The first claim is given up before askForName overwrites its id, which would otherwise be
    // lost. For process 4321 the name then gains ".instance4321".
    g_bus_unown_name(state.nameOwner);
    state.busName += ".instance" + std::to_string(::getpid());
    askForName(state);
}

void askForName(MediaBus::State& state)
{
    // Without DO_NOT_QUEUE the bus would put this claim in line behind the present owner. GLib
    // keeps &state for the callback, so the State must stay at one address; connect holds it on
    // the heap, and handing over the unique_ptr does not move it.
    state.nameOwner = g_bus_own_name_on_connection(state.connection, state.busName.c_str(),
                                                   G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, nullptr, onNameLost,
                                                   &state, nullptr);
}

// On failure, whatever has been set up so far stays in the state, and the caller undoes it with
// release.
bool registerObjects(MediaBus::State& state, std::string* error)
{
    state.interfaces = mprisInterfaces();
    if (state.interfaces == nullptr) {
        *error = "the interface description does not parse";
        return false;
    }
    GError* failure = nullptr;
    state.rootRegistration = g_dbus_connection_register_object(
        state.connection, kObjectPath, g_dbus_node_info_lookup_interface(state.interfaces, kRootInterface),
        &kRootHandlers, &state, nullptr, &failure);
    if (state.rootRegistration != 0) {
        state.playerRegistration = g_dbus_connection_register_object(
            state.connection, kObjectPath,
            g_dbus_node_info_lookup_interface(state.interfaces, kPlayerInterface), &kPlayerHandlers, &state,
            nullptr, &failure);
    }
    // This id is still 0 if either registration failed, since the second is tried only after the
    // first worked; failure holds the error of the one that did.
    if (state.playerRegistration == 0) {
        *error = takeMessage(failure);
        return false;
    }
    return true;
}

// Undoes any stage of connect: each step tests its own field, so a half-built state is fine. The
// connection goes last because the steps before it use it.
void release(MediaBus::State& state)
{
    if (state.nameOwner != 0)
        g_bus_unown_name(state.nameOwner);
    if (state.playerRegistration != 0)
        g_dbus_connection_unregister_object(state.connection, state.playerRegistration);
    if (state.rootRegistration != 0)
        g_dbus_connection_unregister_object(state.connection, state.rootRegistration);
    if (state.interfaces != nullptr)
        g_dbus_node_info_unref(state.interfaces);
    if (state.connection != nullptr) {
        // The name goes at once, not when the process ends.
        g_dbus_connection_flush_sync(state.connection, nullptr, nullptr);
        g_object_unref(state.connection);
    }
    // Back to empty ids and pointers, so a second release would do nothing.
    state = MediaBus::State{};
}

} // namespace

MediaBus::MediaBus(std::unique_ptr<State> state) : state_(std::move(state)) {}

MediaBus::~MediaBus() { release(*state_); }

std::unique_ptr<MediaBus> MediaBus::connect(HWND window, const MediaPlayerIdentity& identity,
                                            std::string* error)
{
    std::string ignored;
    if (error == nullptr)
        error = &ignored;
    auto state = std::make_unique<State>();
    state->window = window;
    state->identity = identity;
    state->busName = kNamePrefix + identity.name;
    // Checked before connecting, so a bad identity name is reported as such and never reaches
    // GLib's name request.
    if (!g_dbus_is_name(state->busName.c_str())) {
        *error = "\"" + state->busName + "\" is not a bus name";
        return nullptr;
    }
    state->connection = connectToSessionBus(error);
    if (state->connection == nullptr)
        return nullptr;
    if (!registerObjects(*state, error)) {
        // No MediaBus owns the state yet, so no destructor would undo the partial registration.
        release(*state);
        return nullptr;
    }
    // The objects are registered before the name is asked for, so a desktop that sees the name
    // appear finds them there.
    askForName(*state);
    return std::unique_ptr<MediaBus>(new MediaBus(std::move(state)));
}

// Closes the running stretch of play and opens a new one if needed. Playing from 1,000,000 and
// paused at 4,000,000 microseconds leaves playedBefore 3,000,000 larger and playingSince at -1.
void MediaBus::setStatus(MediaPlaybackStatus status)
{
    State& state = *state_;
    if (status == state.status)
        return;
    const std::int64_t now = g_get_monotonic_time();
    if (state.playingSince >= 0)
        state.playedBefore += now - state.playingSince;
    state.playingSince = status == MediaPlaybackStatus::Playing ? now : -1;
    // This must follow the addition above, or the stretch just ended would remain as the position
    // of a stopped player.
    if (status == MediaPlaybackStatus::Stopped)
        state.playedBefore = 0;
    state.status = status;
    emitChanged(state, "PlaybackStatus", playbackStatusValue(state));
}

void MediaBus::setTrack(const MediaTrack& track)
{
    State& state = *state_;
    state.track = track;
    state.playedBefore = 0;
    // While playing, the clock restarts now; otherwise the old track's time would count towards
    // the new one. When not playing, it stays at -1.
    if (state.playingSince >= 0)
        state.playingSince = g_get_monotonic_time();
    emitChanged(state, "Metadata", metadataValue(state));
}

void MediaBus::setVolume(double volume)
{
    // An unchanged level is not announced again.
    State& state = *state_;
    if (volume == state.volume)
        return;
    state.volume = volume;
    emitChanged(state, "Volume", volumeValue(state));
}

const std::string& MediaBus::busName() const { return state_->busName; }
