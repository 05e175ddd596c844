#pragma once
// What the bus layer shares between its files: the state of the player as
// the bus shows it, and the two MPRIS2 interfaces (the root one and the
// player one) with their method and property handlers.

#include "platform/media/media_bus.h"

#include <gio/gio.h>

struct MediaBus::State {
    HWND window = nullptr;
    MediaPlayerIdentity identity;
    std::string busName;

    GDBusConnection* connection = nullptr;
    GDBusNodeInfo* interfaces = nullptr;
    guint rootRegistration = 0;
    guint playerRegistration = 0;
    guint nameOwner = 0;
    bool askedForInstanceName = false;

    MediaPlaybackStatus status = MediaPlaybackStatus::Stopped;
    MediaTrack track;
    double volume = 1.0;
    // The current track's position: what was played before playingSince
    // (monotonic microseconds, while playing; -1 otherwise).
    std::int64_t playedBefore = 0;
    std::int64_t playingSince = -1;
};

inline constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
inline constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
inline constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

// The two interfaces as the bus describes them; null if the description
// does not parse (a fault of this file).
GDBusNodeInfo* mprisInterfaces();
extern const GDBusInterfaceVTable kRootHandlers;
extern const GDBusInterfaceVTable kPlayerHandlers;

// Property values; each returns a new floating reference.
GVariant* playbackStatusValue(const MediaBus::State& state);
GVariant* metadataValue(const MediaBus::State& state);
GVariant* volumeValue(const MediaBus::State& state);
