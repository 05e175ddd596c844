#pragma once
// The ways into the transport besides the panel's buttons: keys while the
// window has the focus, and the desktop's media controls (WM_APPCOMMAND and
// the volume they set, platform/media/media_bus.h). Each runs exactly what
// the matching button or wheel notch runs, under RenderMutex.

#include "audio/audio_player.h"
#include "platform/win/windows.h"

enum class PlayerCommand { None, Previous, Next, Stop, Pause, Play, PlayPause, VolumeUp, VolumeDown, Quit };

// What a WM_KEYDOWN or WM_APPCOMMAND asks for. Keys: Space pause/play,
// Left/Right previous/next, S stop, Up/Down the volume by one wheel notch;
// an auto-repeated key steps the volume but runs no transport command, so a
// held key skips one track. Escape is the accelerator table's, not here.
PlayerCommand playerCommandOf(UINT message, WPARAM wParam, LPARAM lParam);

// Runs a transport or volume command on the album under RenderMutex. Quit
// is the window's own (it ends the program as Escape does).
void runPlayerCommand(AudioPlayer& audio, PlayerCommand command);

// The volume the desktop set: kMediaSetVolumeMessage's wParam, under RenderMutex.
void setVolumeFromDesktop(AudioPlayer& audio, WPARAM millionths);
