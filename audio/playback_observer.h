#pragma once
// What the album's playback tells those who follow it: the control panel (the
// window hands it to AudioPlayer::setPanel) and any others added with
// AudioPlayer::addObserver. Until then nobody is told.

class PlaybackObserver {
public:
    virtual void onPlaybackPlaying() = 0;
    virtual void onPlaybackPaused() = 0;
    virtual void onPlaybackStopped() = 0;
    // A step to the previous or next track while playing, told before the
    // step is made.
    virtual void onPlaybackTrackChange() = 0;
    // The current track has changed, in any state: told after the step.
    virtual void onCurrentTrackChanged() {}
    // The master volume has changed.
    virtual void onVolumeChanged() {}

protected:
    ~PlaybackObserver() = default;
};
