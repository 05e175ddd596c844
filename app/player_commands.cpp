#include "app/player_commands.h"

#include "app/player_shell.h"
#include "app/render_turns.h"
#include "platform/media/media_bus.h"

namespace {

PlayerCommand commandOfKey(WPARAM key, LPARAM flags)
{
    const bool repeated = (HIWORD(static_cast<std::uintptr_t>(flags)) & KF_REPEAT) != 0;
    PlayerCommand command = PlayerCommand::None;
    switch (key) {
    case VK_UP: return PlayerCommand::VolumeUp;
    case VK_DOWN: return PlayerCommand::VolumeDown;
    case VK_SPACE: command = PlayerCommand::PlayPause; break;
    case VK_LEFT: command = PlayerCommand::Previous; break;
    case VK_RIGHT: command = PlayerCommand::Next; break;
    case 'S': command = PlayerCommand::Stop; break;
    default: break;
    }
    return repeated ? PlayerCommand::None : command;
}

PlayerCommand commandOfAppCommand(LPARAM lParam)
{
    switch (GET_APPCOMMAND_LPARAM(lParam)) {
    case APPCOMMAND_MEDIA_PREVIOUSTRACK: return PlayerCommand::Previous;
    case APPCOMMAND_MEDIA_NEXTTRACK: return PlayerCommand::Next;
    case APPCOMMAND_MEDIA_STOP: return PlayerCommand::Stop;
    case APPCOMMAND_MEDIA_PAUSE: return PlayerCommand::Pause;
    case APPCOMMAND_MEDIA_PLAY: return PlayerCommand::Play;
    case APPCOMMAND_MEDIA_PLAY_PAUSE: return PlayerCommand::PlayPause;
    case APPCOMMAND_CLOSE: return PlayerCommand::Quit;
    default: return PlayerCommand::None;
    }
}

// One wheel notch away from the user (+1) or toward the user (-1), as the
// wheel's message carries it.
float notch(int direction)
{
    return PlayerShell::volumeChangeOf(
        MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(direction * WHEEL_DELTA))));
}

} // namespace

PlayerCommand playerCommandOf(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN)
        return commandOfKey(wParam, lParam);
    if (message == WM_APPCOMMAND)
        return commandOfAppCommand(lParam);
    return PlayerCommand::None;
}

void runPlayerCommand(AudioPlayer& audio, PlayerCommand command)
{
    const WaitingRenderLock lock;
    switch (command) {
    case PlayerCommand::Previous: audio.previousTrack(); break;
    case PlayerCommand::Next: audio.nextTrack(); break;
    case PlayerCommand::Stop: audio.stop(); break;
    case PlayerCommand::Pause: audio.pause(); break;
    case PlayerCommand::Play: audio.play(); break;
    case PlayerCommand::PlayPause: audio.playPause(); break;
    case PlayerCommand::VolumeUp: audio.changeVolume(notch(+1)); break;
    case PlayerCommand::VolumeDown: audio.changeVolume(notch(-1)); break;
    case PlayerCommand::Quit:
    case PlayerCommand::None: break;
    }
}

void setVolumeFromDesktop(AudioPlayer& audio, WPARAM millionths)
{
    const WaitingRenderLock lock;
    audio.setVolume(
        static_cast<float>(static_cast<double>(millionths) / static_cast<double>(kMediaVolumeScale)));
}
