#pragma once
// The desktop's media controls (its media keys, its player widget, command
// line tools) kept up to date with the album: the playback's state, the
// current track and the volume go to the session bus as they change. What
// the desktop asks for comes back to the window as messages (app/player_commands.h).

#include "audio/audio_player.h"
#include "audio/playback_observer.h"
#include "platform/media/media_bus.h"

#include <filesystem>
#include <memory>

class MediaControls final : public PlaybackObserver {
public:
    // Puts the player on the session bus and follows `audio` from now on;
    // `cover` is where the cover picture shown with every track is kept
    // (app/cover_picture.h; empty: none).
    // Without a session bus: one info line, and null.
    static std::unique_ptr<MediaControls> start(HWND window, AudioPlayer& audio,
                                                const std::filesystem::path& cover = {});
    // Whether another player already plays on this desktop session; it has
    // then been asked to come forward.
    static bool bringRunningPlayerForward();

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
    MediaControls(AudioPlayer& audio, std::unique_ptr<MediaBus> bus, std::filesystem::path cover);

    AudioPlayer& audio;
    std::unique_ptr<MediaBus> bus;
    std::filesystem::path cover;
};
