#pragma once
// The session bus as the media layer reaches it: only one that has been
// announced, never one GLib would start.

#include <gio/gio.h>

#include <string>

inline constexpr const char* kNamePrefix = "org.mpris.MediaPlayer2.";

// The connection (a new reference), or null with the reason in *error: none
// is announced (DBUS_SESSION_BUS_ADDRESS or the user's bus socket), or it
// cannot be reached. The bus going away never ends the program.
GDBusConnection* connectToSessionBus(std::string* error);

// GLib's message, and the error freed.
std::string takeMessage(GError* error);
