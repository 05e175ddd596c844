#pragma once
// What the playback machine's states may reach of the player that owns it:
// the current track, the channel work and the observers. The data itself
// stays private to the player (AudioPlayer); the states see only this.

#include "audio/playback_observer.h"
#include "platform/sound/fmod.h"

class PlaybackContext {
public:
    // The current track, 0..TrackCount-1.
    virtual int currentTrack() const = 0;
    virtual void setCurrentTrack(int track) = 0;
    // The current track's stream; its user data is the channel it was last
    // started on, or null.
    virtual FMOD::Sound* currentSound() const = 0;
    // Starts the current track from its beginning and readies the one that
    // follows it; false, with an error line, when it cannot start.
    virtual bool startCurrentTrack() = 0;
    // Drops the track readied to follow the current one, if any.
    virtual void dropFollowingTrack() = 0;
    // Tells the panel, then every other observer.
    virtual void tellObservers(void (PlaybackObserver::*notification)()) = 0;

protected:
    ~PlaybackContext() = default;
};
