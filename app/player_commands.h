#pragma once
// Every way into the transport and the volume besides the panel's own
// buttons: keys while the window has the focus, the wheel, and the desktop's
// media controls (WM_APPCOMMAND and the volume they set,
// platform/media/media_bus.h). Each becomes a PlayerCommand, which runs
// exactly what the matching button runs, under RenderMutex.

#include "audio/audio_player.h"
#include "platform/win/windows.h"

struct PlayerCommand {
    enum class Action { None, Previous, Next, Stop, Pause, Play, PlayPause, ChangeVolume, SetVolume, Quit };

    Action action = Action::None;
    // ChangeVolume: the signed change; SetVolume: the level, 0..1.
    float volume = 0.0f;
};

// What a WM_KEYDOWN, WM_APPCOMMAND, WM_MOUSEWHEEL or kMediaSetVolumeMessage
// asks for; Action::None for any other message. Keys: Space pause/play,
// Left/Right previous/next, S stop, Up/Down the volume by one wheel notch;
// an auto-repeated key steps the volume but runs no transport command, so a
// held key skips one track. Escape is the accelerator table's, not here.
PlayerCommand playerCommandOf(UINT message, WPARAM wParam, LPARAM lParam);

// The volume change of a wheel message: the signed wheel distance, from the
// whole wParam read as a signed 32-bit number, times 0.0005.
float volumeChangeOf(WPARAM wheelWParam);

// Runs a transport or volume command on the album under RenderMutex. Quit
// is the window's own (it ends the program as Escape does).
void runPlayerCommand(AudioPlayer& audio, const PlayerCommand& command);
