#pragma once
// Everything that makes sound: the audio system, one stream and one caption
// record per track of the album, the playback machine, the spectra the
// visuals follow and the master volume. Lives in the PlayerShell; all of its
// operations run on the UI thread, under RenderMutex once frames are drawn.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "audio/playback_context.h"
#include "audio/playback_observer.h"
#include "audio/track_info.h"
#include "platform/sound/fmod.h"
#include "platform/win/dialogs.h"
#include "platform/win/win_types.h"

struct Playback;
class TrackLocator;

class AudioPlayer final : private PlaybackContext {
public:
    // Spectrum bands per channel handed to the visuals.
    static constexpr int SpectrumSize = 64;
    using Spectrum = std::array<float, SpectrumSize>;

    // `dialogs` answers the questions asked when the album is not found;
    // the desktop's own unless a test stands in for the user.
    explicit AudioPlayer(Dialogs& dialogs = Dialogs::desktop());
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Starts the audio system, finds and opens the thirteen tracks (asking
    // the user, over `owner`, where they are if need be) and leaves the
    // machine in Stopped on track 1. S_OK, or E_FAIL with nothing playing.
    HRESULT init(HWND owner);
    // Whether init failed because the listener declined to say where the
    // album is (Cancel in the warning box, a closed file dialog): an end the
    // listener chose, not a failure.
    bool albumDeclined() const { return declined; }
    // Has the tracks that init will find without asking checked on a thread
    // of the audio system while the caller waits for something else; init
    // then opens them without reading them again. Changes nothing else.
    void prefetchTracks();
    // Stops all sound and releases the audio system with every stream.
    void shutdown();

    // The transport commands.
    void play();
    void pause();
    void stop();
    void previousTrack();
    void nextTrack();
    // Pause while playing, Play otherwise.
    void playPause();

    enum class State { Stopped, Playing, Paused };
    // The machine's state; Stopped before init.
    State state() const;

    // The audio system's periodic turn (track ends are reported here) and
    // the spectrum capture of the current track. Allocates nothing.
    void update();
    // The two 64-band spectra of the last update; their addresses never change.
    const Spectrum& leftSpectrum() const { return spectrumLeft; }
    const Spectrum& rightSpectrum() const { return spectrumRight; }
    // A signed change of the master volume, which stays within 0..1.
    void changeVolume(float delta);
    // The master volume set outright, kept within 0..1.
    void setVolume(float level);

    // The record of the current track; valid after a successful init.
    const TrackInfo* currentTrackInfo() const;
    // The current track's playing time in ms; 0 when it is not known.
    unsigned int currentTrackLength() const;

    // The current track, 0..12.
    int currentTrack() const override;
    // The master volume, 0..1.
    float volume() const;
    // Whether the current track's channel sounded, and whether it was
    // paused, at the last update. They follow the channel, not the machine:
    // between a command and the next update they still say what was heard.
    bool channelPlaying() const;
    bool channelPaused() const;
    // How many tracks init has opened: all thirteen once it succeeded, those
    // before the failing one when it failed, none after shutdown.
    std::size_t openedTrackCount() const;

    // The control panel, told before every other observer; null for none.
    void setPanel(PlaybackObserver* panel);
    // Followers of the playback besides the panel, told after it in the
    // order they were added. An observer is removed before it goes away.
    void addObserver(PlaybackObserver* observer);
    void removeObserver(PlaybackObserver* observer);

private:
    // The machine's tools (PlaybackContext).
    void setCurrentTrack(int track) override;
    FMOD::Sound* currentSound() const override;
    // The track that would follow the started one on its own is readied to
    // sound from the sample after its last one; when that track was readied
    // before and already sounds, it goes on instead of starting again.
    bool startCurrentTrack() override;
    void dropFollowingTrack() override;
    void tellObservers(void (PlaybackObserver::*notification)()) override;

    HRESULT openTracks(HWND owner);
    void readyFollowingTrack(FMOD::Channel* channel);
    template <class Event> void command();

    // Tests reach the data below through it (tests/support).
    friend struct AudioPlayerProbe;

    Dialogs& dialogs;
    FMOD::System* system = nullptr;
    std::unique_ptr<Playback> machine;
    // Each sound's user data is the channel it was last started on, or null.
    std::vector<FMOD::Sound*> sounds;
    std::vector<TrackInfo> trackInfos;
    int current = 0; // the current track
    PlaybackObserver* panel = nullptr;
    Spectrum spectrumLeft{};
    Spectrum spectrumRight{};
    bool playing = false;
    bool paused = false;
    float masterVolume = 1.0f;
    // Made by prefetchTracks, so that init does not search again.
    std::unique_ptr<TrackLocator> locator;
    bool declined = false;
    std::vector<PlaybackObserver*> observers;
    // The channel readied to follow the current track's, or null; it may be
    // stale once its leader was stopped.
    FMOD::Channel* followingChannel = nullptr;
};
