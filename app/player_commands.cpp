/*
 * Turns input messages into PlayerCommand values, and runs such values on the audio player.
 * Translation reads only the message's parameters and takes no lock; running holds the render lock
 * throughout. PlayerInput calls one after the other for keys, wheel and media messages, but builds
 * the command itself for a click on a button zone.
 */
#include "app/player_commands.h"

#include "app/render_turns.h"
#include "platform/media/media_bus.h"

#include <cstdint>

namespace {

using Action = PlayerCommand::Action;

// The volume change of a wheel distance: 0.06 for one notch.
float volumeChangeOfDistance(std::int32_t distance) { return static_cast<float>(distance * 0.0005); }

PlayerCommand commandOfKey(WPARAM key, LPARAM flags)
{
    const bool repeated = (HIWORD(static_cast<std::uintptr_t>(flags)) & KF_REPEAT) != 0;
    Action action = Action::None;
    switch (key) {
    // The volume keys return before the repeat flag is looked at, so holding one keeps stepping by
    // 0.06.
    case VK_UP: return {Action::ChangeVolume, volumeChangeOfDistance(WHEEL_DELTA)};
    case VK_DOWN: return {Action::ChangeVolume, volumeChangeOfDistance(-WHEEL_DELTA)};
    case VK_SPACE: action = Action::PlayPause; break;
    case VK_LEFT: action = Action::Previous; break;
    case VK_RIGHT: action = Action::Next; break;
    case 'S': action = Action::Stop; break;
    default: break;
    }
    return {repeated ? Action::None : action};
}

Action actionOfAppCommand(LPARAM lParam)
{
    switch (GET_APPCOMMAND_LPARAM(lParam)) {
    case APPCOMMAND_MEDIA_PREVIOUSTRACK: return Action::Previous;
    case APPCOMMAND_MEDIA_NEXTTRACK: return Action::Next;
    case APPCOMMAND_MEDIA_STOP: return Action::Stop;
    case APPCOMMAND_MEDIA_PAUSE: return Action::Pause;
    case APPCOMMAND_MEDIA_PLAY: return Action::Play;
    case APPCOMMAND_MEDIA_PLAY_PAUSE: return Action::PlayPause;
    case APPCOMMAND_CLOSE: return Action::Quit;
    default: return Action::None;
    }
}

float volumeOfMillionths(WPARAM millionths)
{
    return static_cast<float>(static_cast<double>(millionths) / static_cast<double>(kMediaVolumeScale));
}

} // namespace

PlayerCommand playerCommandOf(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN: return commandOfKey(wParam, lParam);
    case WM_APPCOMMAND: return {actionOfAppCommand(lParam)};
    case WM_MOUSEWHEEL: return {Action::ChangeVolume, volumeChangeOf(wParam)};
    case kMediaSetVolumeMessage: return {Action::SetVolume, volumeOfMillionths(wParam)};
    default: return {};
    }
}

float volumeChangeOf(WPARAM wheelWParam)
{
    const std::int32_t packed = static_cast<std::int32_t>(static_cast<std::uint32_t>(wheelWParam));
    // The distance is in the high word, the held keys and buttons in the low one, and the division
    // truncates towards zero. One notch down with Control held is -120 * 65536 + 8 = -7864312,
    // which gives -120 and so a change of -0.06.
    return volumeChangeOfDistance(packed / 65535);
}

void runPlayerCommand(AudioPlayer& audio, const PlayerCommand& command)
{
    const WaitingRenderLock lock;
    switch (command.action) {
    case Action::Previous: audio.previousTrack(); break;
    case Action::Next: audio.nextTrack(); break;
    case Action::Stop: audio.stop(); break;
    case Action::Pause: audio.pause(); break;
    case Action::Play: audio.play(); break;
    case Action::PlayPause: audio.playPause(); break;
    case Action::ChangeVolume: audio.changeVolume(command.volume); break;
    case Action::SetVolume: audio.setVolume(command.volume); break;
    // PlayerInput sends Quit on as ID_QUIT before reaching this call; None does arrive, from a
    // click in a Swallowed zone, and must change nothing.
    case Action::Quit:
    case Action::None: break;
    }
}
