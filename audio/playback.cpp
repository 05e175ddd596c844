#include "audio/playback.h"

#include "base/debug_console.h"
#include "audio/track_table.h"

namespace {

// The channel a track was last started on, or null. It may be stale.
FMOD::Channel* recordedChannel(FMOD::Sound* sound)
{
    void* channel = nullptr;
    sound->getUserData(&channel);
    return static_cast<FMOD::Channel*>(channel);
}

int previousTrackOf(int track) { return track - 1 < 0 ? TrackCount - 1 : track - 1; }
int nextTrackOf(int track) { return track + 1 >= TrackCount ? 0 : track + 1; }

// A channel that was left paused can be resumed; one that a track step or
// the track's own end finished is stale and answers with an error.
bool isPausedChannel(FMOD::Channel* channel)
{
    bool channelPaused = false;
    return channel && channel->getPaused(&channelPaused) == FMOD_OK && channelPaused;
}

// The line of a track that has ended, whether it played to its end or could
// not start at all.
void logTrackEnd() { DebugConsole::instance().info("Playback: Stream End Callback"); }

} // namespace

Stopped::Stopped(my_context context) : my_base(context)
{
    PlaybackContext& player = outermost_context().player;
    DebugConsole::instance().info("Playback: entered Stopped");
    player.tellObservers(&PlaybackObserver::onPlaybackStopped);
    FMOD::Sound* sound = player.currentSound();
    if (FMOD::Channel* channel = recordedChannel(sound))
        channel->stop();
    sound->setUserData(nullptr);
    player.dropFollowingTrack();
}

sc::result Stopped::react(const EventPrev&)
{
    PlaybackContext& player = outermost_context().player;
    DebugConsole::instance().info("Playback: [Stopped] EventPrev");
    player.setCurrentTrack(previousTrackOf(player.currentTrack()));
    player.tellObservers(&PlaybackObserver::onCurrentTrackChanged);
    return discard_event();
}

sc::result Stopped::react(const EventNext&)
{
    PlaybackContext& player = outermost_context().player;
    DebugConsole::instance().info("Playback: [Stopped] EventNext");
    player.setCurrentTrack(nextTrackOf(player.currentTrack()));
    player.tellObservers(&PlaybackObserver::onCurrentTrackChanged);
    return discard_event();
}

Playing::Playing(my_context context) : my_base(context)
{
    PlaybackContext& player = outermost_context().player;
    DebugConsole::instance().info("Playback: entered Playing");
    player.tellObservers(&PlaybackObserver::onPlaybackPlaying);
    // Coming from Stopped, the record may name a channel that a track step
    // stopped earlier; resuming that would stay silent, so only a paused
    // channel is resumed and anything else starts the track afresh.
    FMOD::Channel* channel = recordedChannel(player.currentSound());
    if (isPausedChannel(channel))
        channel->setPaused(false);
    else
        startCurrentTrack();
}

sc::result Playing::react(const EventPrev&)
{
    PlaybackContext& player = outermost_context().player;
    DebugConsole::instance().info("Playback: [Playing] EventPrev");
    stepTo(previousTrackOf(player.currentTrack()));
    return discard_event();
}

sc::result Playing::react(const EventNext&)
{
    PlaybackContext& player = outermost_context().player;
    DebugConsole::instance().info("Playback: [Playing] EventNext");
    stepTo(nextTrackOf(player.currentTrack()));
    return discard_event();
}

// The panel flickers, the current track stops (its record stays, for reuse
// when it starts again), and the new one starts.
void Playing::stepTo(int track)
{
    PlaybackContext& player = outermost_context().player;
    player.tellObservers(&PlaybackObserver::onPlaybackTrackChange);
    if (FMOD::Channel* channel = recordedChannel(player.currentSound()))
        channel->stop();
    player.setCurrentTrack(track);
    player.tellObservers(&PlaybackObserver::onCurrentTrackChanged);
    startCurrentTrack();
}

// The steps are posted, not processed here: the machine takes them one after
// another once this reaction is complete, within the same command or update.
void Playing::startCurrentTrack()
{
    if (outermost_context().player.startCurrentTrack()) {
        failedStarts = 0;
        return;
    }
    if (++failedStarts < TrackCount) {
        logTrackEnd();
        post_event(EventNext());
        return;
    }
    DebugConsole::instance().error("Playback: none of the %d tracks could be started", TrackCount);
    post_event(EventStop());
}

Paused::Paused(my_context context) : my_base(context)
{
    PlaybackContext& player = outermost_context().player;
    DebugConsole::instance().info("Playback: entered Paused");
    player.tellObservers(&PlaybackObserver::onPlaybackPaused);
    if (FMOD::Channel* channel = recordedChannel(player.currentSound()))
        channel->setPaused(true);
}

FMOD_RESULT onStreamEnd(FMOD_CHANNEL* endedChannel, FMOD_CHANNEL_CALLBACKTYPE, void*, void*)
{
    logTrackEnd();
    auto* channel = reinterpret_cast<FMOD::Channel*>(endedChannel);
    void* machine = nullptr;
    if (channel->getUserData(&machine) == FMOD_OK && machine)
        static_cast<Playback*>(machine)->process_event(EventNext());
    return FMOD_OK;
}
