#pragma once
// What the playback machine tells the control panel. The panel implements it
// and the window hands the panel to AudioPlayer::panel; until then nobody is
// told.

class PlaybackObserver {
public:
    virtual void onPlaybackPlaying() = 0;
    virtual void onPlaybackPaused() = 0;
    virtual void onPlaybackStopped() = 0;
    // A step to the previous or next track while playing.
    virtual void onPlaybackTrackChange() = 0;

protected:
    ~PlaybackObserver() = default;
};
