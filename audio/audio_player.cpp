/*
 * Runs the FMOD system and passes the player's commands to the playback state machine, which calls
 * back through PlaybackContext to choose, start and drop tracks. init creates the system, opens
 * one stream per row of trackTable and only then starts the machine, so sounds and trackInfos
 * share the table's indices. While sounds is empty, commands and update return at once. update
 * gives FMOD its periodic turn, in which a finished stream's callback feeds EventNext to the
 * machine, and then records the current channel's flags and spectra.
 */
#include "audio/audio_player.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/debug_console.h"
#include "base/render_mutex.h"
#include "audio/playback.h"
#include "audio/track_locator.h"
#include "audio/track_table.h"
#include "platform/sound/stream_prefetch.h"

namespace {

// Whoever started the player from a terminal learns why nothing plays.
void sayTrackCannotPlay(const char* fileName, std::string reason)
{
    // The message goes on with a semicolon, so "File not found." is printed as "File not found;
    // the album does not start".
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    std::fprintf(stderr, "lumnika: cannot play \"%s\": %s; the album does not start\n", fileName,
                 reason.c_str());
}

} // namespace

// The machine gets this object as its context but enters no state here; that waits for initiate in
// init, when there are tracks to act on.
AudioPlayer::AudioPlayer(Dialogs& userDialogs)
    : dialogs(userDialogs), machine(std::make_unique<Playback>(static_cast<PlaybackContext&>(*this)))
{}

AudioPlayer::~AudioPlayer()
{
    // The machine refers back to this object, so it goes first, while the members it reaches are
    // still alive.
    machine.reset();
    // A start-up that failed never reaches shutdown; its audio system would
    // otherwise outlive the program's objects with its threads running.
    if (system) {
        system->close();
        system->release();
    }
}

HRESULT AudioPlayer::init(HWND owner)
{
    if (FMOD_System_Create(&system) != FMOD_OK)
        return E_FAIL;
    // These two lines keep the texts the log has always had, "Window:" and
    // "inited" included.
    DebugConsole::instance().info("Window: fmod created");
    if (system->init(100, FMOD_INIT_NORMAL, nullptr) != FMOD_OK)
        return E_FAIL;
    DebugConsole::instance().info("Window: fmod inited");

    const HRESULT opened = openTracks(owner);
    locator.reset();
    if (FAILED(opened))
        return E_FAIL;
    current = 0;
    // Entering Stopped reads sounds[current], so the streams must be open and current set before
    // this call.
    machine->initiate();
    return S_OK;
}

void AudioPlayer::prefetchTracks()
{
    // No owner window is given yet; openTracks supplies it before locate can ask the user
    // anything.
    locator = std::make_unique<TrackLocator>(dialogs, nullptr);
    sound::prefetchStreams(locator->pathsKnownWithoutAsking());
}

HRESULT AudioPlayer::openTracks(HWND owner)
{
    if (!locator)
        locator = std::make_unique<TrackLocator>(dialogs, owner);
    locator->setOwner(owner);
    for (int track = 0; track < TrackCount; ++track) {
        const TrackRow& row = trackTable[track];
        std::string path;
        // Only this failure sets declined; a stream that cannot be opened also returns E_FAIL but
        // leaves it false, which is how callers tell the two apart.
        if (!locator->locate(track, path)) {
            declined = true;
            return E_FAIL;
        }
        FMOD::Sound* sound = nullptr;
        FMOD_RESULT result = system->createStream(path.c_str(), FMOD_SOFTWARE, nullptr, &sound);
        if (result != FMOD_OK) {
            DebugConsole::instance().error("Playback: %s - %s\n", row.fileName, FMOD_ErrorString(result));
            sayTrackCannotPlay(row.fileName, FMOD_ErrorString(result));
            return E_FAIL;
        }
        DebugConsole::instance().info("Playback: %s loaded", row.fileName);
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is
        // compared.
        if (path.substr(path.rfind('/') + 1) != row.fileName)
            DebugConsole::instance().info("Playback: %s is the file %s", row.fileName, path.c_str());
        sound->setUserData(nullptr);
        sounds.push_back(sound);
        trackInfos.push_back(TrackInfo{row.title, row.credit});
    }
    return S_OK;
}

void AudioPlayer::shutdown()
{
    boost::mutex::scoped_lock lock(RenderMutex);
    // The vector holds plain pointers, so clearing it frees no stream; that happens with the
    // system below. Once it is empty, command and update do nothing.
    sounds.clear();
    if (!system)
        return;
    FMOD::ChannelGroup* group = nullptr;
    if (system->getMasterChannelGroup(&group) == FMOD_OK && group)
        group->stop();
    system->close();
    system->release();
    // Null makes a second shutdown, the destructor and later volume changes skip the released
    // system.
    system = nullptr;
}

// Commands reach the machine only while the tracks are open: before init
// it has not started, and after shutdown there is no audio system left.
template <class Event> void AudioPlayer::command()
{
    if (sounds.empty())
        return;
    machine->process_event(Event());
}

void AudioPlayer::play() { command<EventPlay>(); }
void AudioPlayer::pause() { command<EventPause>(); }
void AudioPlayer::stop() { command<EventStop>(); }
void AudioPlayer::previousTrack() { command<EventPrev>(); }
void AudioPlayer::nextTrack() { command<EventNext>(); }

void AudioPlayer::playPause()
{
    if (state() == State::Playing)
        pause();
    else
        play();
}

AudioPlayer::State AudioPlayer::state() const
{
    // state_cast gives null for a state the machine is not in, so a machine not yet initiated
    // falls through to Stopped.
    if (machine->state_cast<const Playing*>() != nullptr)
        return State::Playing;
    if (machine->state_cast<const Paused*>() != nullptr)
        return State::Paused;
    return State::Stopped;
}

bool AudioPlayer::startCurrentTrack()
{
    FMOD::Sound* sound = sounds[current];
    void* record = nullptr;
    sound->getUserData(&record);
    FMOD::Channel* channel = static_cast<FMOD::Channel*>(record);

    // FMOD_CHANNEL_REUSE takes the handle in `channel` as the one to play on and writes back the
    // one used, so the record is read before the call and stored again after it.
    FMOD_RESULT result = system->playSound(FMOD_CHANNEL_REUSE, sound, false, &channel);
    if (result != FMOD_OK) {
        DebugConsole::instance().error("Playback: idx = %d, %s\n", current, FMOD_ErrorString(result));
        return false;
    }
    // onStreamEnd finds the machine through this user data, and without it the end of the track
    // would not lead to the next one.
    channel->setUserData(machine.get());
    channel->setCallback(FMOD_CHANNEL_CALLBACKTYPE_END, onStreamEnd, 0);
    sound->setUserData(channel);
    readyFollowingTrack(channel);
    return true;
}

// The next track in the table, or the first after it that can be opened (one
// that cannot would be passed over at its turn), is opened and decoded ahead
// to start at the sample after the last of `channel`'s. What was readied
// before and has not just been started is dropped.
void AudioPlayer::readyFollowingTrack(FMOD::Channel* channel)
{
    // When the track just started is the one readied earlier, both handles are equal, and stopping
    // it would silence what has just begun.
    if (followingChannel != channel)
        dropFollowingTrack();
    followingChannel = nullptr;
    for (int step = 1; step < TrackCount; ++step) {
        // The index wraps: with current 12 of 13 tracks, steps 1 to 12 try tracks 0 to 11, so a
        // track is never readied to follow itself.
        FMOD::Sound* next = sounds[(current + step) % TrackCount];
        if (system->playSoundAfter(channel, next, &followingChannel) == FMOD_OK)
            return;
        followingChannel = nullptr;
    }
}

void AudioPlayer::dropFollowingTrack()
{
    if (followingChannel)
        followingChannel->stop();
    followingChannel = nullptr;
}

void AudioPlayer::update()
{
    if (sounds.empty())
        return;
    // This comes first because a track end reported here can change current; the lines below then
    // read the new track's channel.
    system->update();

    void* record = nullptr;
    sounds[current]->getUserData(&record);
    FMOD::Channel* channel = static_cast<FMOD::Channel*>(record);
    // A stale handle answers with an error, which counts as not paused, and likewise as not
    // playing below.
    if (!channel || channel->getPaused(&paused) != FMOD_OK)
        paused = false;
    if (!channel || channel->isPlaying(&playing) != FMOD_OK)
        playing = false;

    // Either flag being true implies a channel, since both are set to false when it is null.
    if (playing || paused) {
        channel->getSpectrum(spectrumLeft.data(), SpectrumSize, 0, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS);
        channel->getSpectrum(spectrumRight.data(), SpectrumSize, 1, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS);
    } else {
        spectrumLeft.fill(0.0f);
        spectrumRight.fill(0.0f);
    }
}

void AudioPlayer::changeVolume(float delta)
{
    if (!system)
        return;
    // Limiting is left to setVolume: 0.9 raised by 0.2 becomes 1.1 and is cut to 1.0.
    setVolume(masterVolume + delta);
}

void AudioPlayer::setVolume(float level)
{
    if (!system)
        return;
    FMOD::ChannelGroup* group = nullptr;
    system->getMasterChannelGroup(&group);
    const float before = masterVolume;
    masterVolume = level;
    if (masterVolume > 1.0f)
        masterVolume = 1.0f;
    else if (masterVolume < 0.0f)
        masterVolume = 0.0f;
    if (group)
        group->setVolume(masterVolume);
    // The comparison follows the limiting, so raising a volume already at 1.0 notifies nobody.
    if (masterVolume != before)
        tellObservers(&PlaybackObserver::onVolumeChanged);
}

const TrackInfo* AudioPlayer::currentTrackInfo() const { return &trackInfos[current]; }

unsigned int AudioPlayer::currentTrackLength() const
{
    unsigned int length = 0;
    // The empty check must come first, as sounds[current] does not exist before init or after
    // shutdown.
    if (sounds.empty() || sounds[current]->getLength(&length, FMOD_TIMEUNIT_MS) != FMOD_OK)
        return 0;
    return length;
}

int AudioPlayer::currentTrack() const { return current; }

void AudioPlayer::setCurrentTrack(int track) { current = track; }

FMOD::Sound* AudioPlayer::currentSound() const { return sounds[current]; }

float AudioPlayer::volume() const { return masterVolume; }

bool AudioPlayer::channelPlaying() const { return playing; }

bool AudioPlayer::channelPaused() const { return paused; }

std::size_t AudioPlayer::openedTrackCount() const { return sounds.size(); }

void AudioPlayer::setPanel(PlaybackObserver* followingPanel) { panel = followingPanel; }

void AudioPlayer::addObserver(PlaybackObserver* observer) { observers.push_back(observer); }

void AudioPlayer::removeObserver(PlaybackObserver* observer) { std::erase(observers, observer); }

void AudioPlayer::tellObservers(void (PlaybackObserver::*notification)())
{
    if (panel)
        (panel->*notification)();
    // The loop walks the live vector, so an observer must not add or remove observers from within
    // a notification.
    for (PlaybackObserver* observer : observers)
        (observer->*notification)();
}
