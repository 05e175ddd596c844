#pragma once
// The desktop's media controls (its media keys, its player widget, command
// line tools) kept up to date with the album: the playback's state, the
// current track and the volume go to the session bus as they change. What
// the desktop asks for comes back to the window as messages (app/player_commands.h).

#include "audio/audio_player.h"
#include "audio/playback_observer.h"
#include "platform/media/media_bus.h"

#include <memory>

class MediaControls final : public PlaybackObserver {
public:
    // Puts the player on the session bus and follows `audio` from now on.
    // Without a session bus: one info line, and null.
    static std::unique_ptr<MediaControls> start(HWND window, AudioPlayer& audio);
    ~MediaControls();
    MediaControls(const MediaControls&) = delete;
    MediaControls& operator=(const MediaControls&) = delete;

    void onPlaybackPlaying() override;
    void onPlaybackPaused() override;
    void onPlaybackStopped() override;
    void onPlaybackTrackChange() override {}
    void onCurrentTrackChanged() override;
    void onVolumeChanged() override;

private:
    MediaControls(AudioPlayer& audio, std::unique_ptr<MediaBus> bus);

    AudioPlayer& audio;
    std::unique_ptr<MediaBus> bus;
};
