/*
 * Shows the player's state on the desktop's session bus. start connects the bus and builds the
 * object, which sends status, track and volume once and then follows the audio player as its
 * observer. Each callback passes one change on to the bus. With no bus there is no object, and the
 * caller gets null.
 */
#include "app/media_controls.h"

#include "app/cover_picture.h"
#include "audio/track_table.h"
#include "audio/track_titles.h"
#include "base/debug_console.h"
#include "platform/media/running_player.h"

#include <cmath>

namespace {

const MediaPlayerIdentity Identity{"lumnika", "Lumnika", LUMNIKA_APP_ID};
constexpr const char* Artist = "Kestrava";
constexpr const char* Album = "Lumnika";

MediaPlaybackStatus statusOf(AudioPlayer::State state)
{
    switch (state) {
    case AudioPlayer::State::Playing: return MediaPlaybackStatus::Playing;
    case AudioPlayer::State::Paused: return MediaPlaybackStatus::Paused;
    // Leaves the switch without a default, so a compiler can warn when a new state is not handled;
    // such a state would be shown as stopped.
    case AudioPlayer::State::Stopped: break;
    }
    return MediaPlaybackStatus::Stopped;
}

} // namespace

std::unique_ptr<MediaControls> MediaControls::start(HWND window, AudioPlayer& audio,
                                                    const std::filesystem::path& cover)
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
    // Made only for a desktop that will show it.
    return std::unique_ptr<MediaControls>(new MediaControls(audio, std::move(bus), coverPictureAt(cover)));
}

// The leading :: picks the free function; without it the name would mean this member.
bool MediaControls::bringRunningPlayerForward() { return ::bringRunningPlayerForward(Identity); }

MediaControls::MediaControls(AudioPlayer& followed, std::unique_ptr<MediaBus> mediaBus,
                             std::filesystem::path coverPicture)
    : audio(followed), bus(std::move(mediaBus)), cover(std::move(coverPicture))
{
    // The full state goes out before the observer is added, as the callbacks tell only of later
    // changes. The cover is already set, which the track needs.
    bus->setStatus(statusOf(audio.state()));
    onCurrentTrackChanged();
    onVolumeChanged();
    audio.addObserver(this);
}

// The audio player must outlive this object, because it is still used here.
MediaControls::~MediaControls() { audio.removeObserver(this); }

void MediaControls::onPlaybackPlaying() { bus->setStatus(MediaPlaybackStatus::Playing); }
void MediaControls::onPlaybackPaused() { bus->setStatus(MediaPlaybackStatus::Paused); }
void MediaControls::onPlaybackStopped() { bus->setStatus(MediaPlaybackStatus::Stopped); }

void MediaControls::onCurrentTrackChanged()
{
    // With no track opened there is nothing to describe, and the table is not indexed.
    if (audio.openedTrackCount() == 0)
        return;
    const TrackRow& row = trackTable[audio.currentTrack()];
    MediaTrack track;
    // The player counts tracks from 0, the desktop is shown them from 1.
    track.number = audio.currentTrack() + 1;
    track.title = titleWithLettersOf(row);
    track.artist = Artist;
    track.album = Album;
    // Widened before the multiplication: in 32 bits, a length above 2147483 would overflow when
    // multiplied by 1000.
    track.lengthMicroseconds = static_cast<std::int64_t>(audio.currentTrackLength()) * 1000;
    track.artFile = cover.string();
    bus->setTrack(track);
}

// The player keeps its volume as a float; the desktop is shown the level
// as set, to the millionth it sets it in, not the float's binary tail.
void MediaControls::onVolumeChanged()
{
    constexpr double Steps = static_cast<double>(kMediaVolumeScale);
    // A float 0.7 is 0.69999998... as a double; times a million and rounded it is 700000, which
    // gives 0.7 again.
    bus->setVolume(std::round(static_cast<double>(audio.volume()) * Steps) / Steps);
}
