#include "app/media_controls.h"

#include "audio/track_table.h"
#include "base/debug_console.h"

namespace {

const MediaPlayerIdentity Identity{"lumnika", "Lumnika", LUMNIKA_APP_ID};
constexpr const char* Artist = "Kestrava";
constexpr const char* Album = "Lumnika";

MediaPlaybackStatus statusOf(AudioPlayer::State state)
{
    switch (state) {
    case AudioPlayer::State::Playing: return MediaPlaybackStatus::Playing;
    case AudioPlayer::State::Paused: return MediaPlaybackStatus::Paused;
    case AudioPlayer::State::Stopped: break;
    }
    return MediaPlaybackStatus::Stopped;
}

} // namespace

std::unique_ptr<MediaControls> MediaControls::start(HWND window, AudioPlayer& audio)
{
    std::string reason;
    std::unique_ptr<MediaBus> bus = MediaBus::connect(window, Identity, &reason);
    if (!bus) {
        DebugConsole::instance().info(
            "MediaControls: no session bus (%s); the desktop's media controls are off", reason.c_str());
        return nullptr;
    }
    DebugConsole::instance().info("MediaControls: on the session bus, asking for the name %s",
                                  bus->busName().c_str());
    return std::unique_ptr<MediaControls>(new MediaControls(audio, std::move(bus)));
}

MediaControls::MediaControls(AudioPlayer& followed, std::unique_ptr<MediaBus> mediaBus)
    : audio(followed), bus(std::move(mediaBus))
{
    bus->setStatus(statusOf(audio.state()));
    onCurrentTrackChanged();
    onVolumeChanged();
    audio.addObserver(this);
}

MediaControls::~MediaControls() { audio.removeObserver(this); }

void MediaControls::onPlaybackPlaying() { bus->setStatus(MediaPlaybackStatus::Playing); }
void MediaControls::onPlaybackPaused() { bus->setStatus(MediaPlaybackStatus::Paused); }
void MediaControls::onPlaybackStopped() { bus->setStatus(MediaPlaybackStatus::Stopped); }

void MediaControls::onCurrentTrackChanged()
{
    if (audio.openedTrackCount() == 0)
        return;
    const TrackRow& row = trackTable[audio.currentTrack()];
    MediaTrack track;
    track.number = audio.currentTrack() + 1;
    track.title = plainTitleOf(row);
    track.artist = Artist;
    track.album = Album;
    track.lengthMicroseconds = static_cast<std::int64_t>(audio.currentTrackLength()) * 1000;
    bus->setTrack(track);
}

void MediaControls::onVolumeChanged() { bus->setVolume(audio.volume()); }
