#pragma once
// The player as the desktop's media controls see it: an MPRIS2 player on the
// session bus (org.mpris.MediaPlayer2.<name>, object /org/mpris/MediaPlayer2).
//
// What the desktop asks for arrives as window messages posted to the
// player's window, so the player handles it in its message loop like any
// other input:
//   Play, Pause, PlayPause, Stop, Next, Previous
//       WM_APPCOMMAND with APPCOMMAND_MEDIA_PLAY, _PAUSE, _PLAY_PAUSE, _STOP,
//       _NEXTTRACK, _PREVIOUSTRACK (device FAPPCOMMAND_OEM)
//   Quit                 WM_APPCOMMAND with APPCOMMAND_CLOSE
//   setting Volume       kMediaSetVolumeMessage, the level in wParam
//   Raise                kMediaRaiseMessage
// What the desktop is shown comes from the player through the setters below;
// each change is announced with PropertiesChanged.
//
// The bus is served by the default GLib main context, which PeekMessageW
// runs in every poll: every call here and every message above happens on
// the thread of the message loop.

#include "platform/win/messages.h"
#include "platform/win/win_types.h"

#include <cstdint>
#include <memory>
#include <string>

// wParam: the volume asked for, in millionths (0 to kMediaVolumeScale).
constexpr UINT kMediaSetVolumeMessage = WM_APP + 1;
constexpr WPARAM kMediaVolumeScale = 1000000;
// The window is to come forward (raised and focused).
constexpr UINT kMediaRaiseMessage = WM_APP + 2;

struct MediaPlayerIdentity {
    std::string name;         // letters and digits: the bus name's last part
    std::string identity;     // the name shown to the user
    std::string desktopEntry; // the desktop entry's file name without ".desktop"
};

enum class MediaPlaybackStatus { Playing, Paused, Stopped };

struct MediaTrack {
    int number = 0; // 1-based; 0: no track
    std::string title;
    std::string artist;
    std::string album;
    std::int64_t lengthMicroseconds = 0; // 0: not known
    std::string artFile;                 // a picture of the cover; empty: none
};

class MediaBus {
public:
    // Connects to the session bus, puts the player's objects on it and asks
    // for the name (another player of the same name already there: the
    // name gets ".instance<process id>"). Null when there is no session bus
    // or it cannot be reached, with the reason in *error. A session bus is
    // only used when one is announced (DBUS_SESSION_BUS_ADDRESS or the
    // user's bus socket); none is ever started.
    static std::unique_ptr<MediaBus> connect(HWND window, const MediaPlayerIdentity& identity,
                                             std::string* error);
    ~MediaBus();
    MediaBus(const MediaBus&) = delete;
    MediaBus& operator=(const MediaBus&) = delete;

    void setStatus(MediaPlaybackStatus status);
    // A new current track: its position starts again from 0.
    void setTrack(const MediaTrack& track);
    void setVolume(double volume);

    // The name asked for on the bus.
    const std::string& busName() const;

    struct State;

private:
    explicit MediaBus(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};
