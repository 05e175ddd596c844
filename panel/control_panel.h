#pragma once
// The strip across the top of the window: the panel picture with its painted
// transport buttons, and the status LED. The buttons are the window's click
// zones; the panel only shows them. Two machines do the work: PanelFade
// decides how opaque the panel is, PanelLed what the LED shows.
//
// Not on the timeline: the window updates it with the absolute time after the
// timed effects and draws it last. Every call is made under RenderMutex.

#include "audio/playback_observer.h"
#include "effects/effect.h"
#include "effects/quad_image.h"

#include <memory>

struct PanelFade;
struct PanelLed;

class ControlPanel : public Effect, public PlaybackObserver {
public:
    ControlPanel();
    ~ControlPanel() override;
    ControlPanel(const ControlPanel&) = delete;
    ControlPanel& operator=(const ControlPanel&) = delete;

    // Loads the three pictures and starts both machines; 0 whatever is
    // missing from the pack (the machines run without pictures).
    int create() override;
    int destroy() override;
    // t is absolute timeline time, not the time since a window began.
    int update(const FrameInput& frame) override;
    int render() override;

    // The pointer is over the panel's hot zone, or elsewhere; called on
    // every move.
    void show();
    void hide();

    void onPlaybackPlaying() override;
    void onPlaybackPaused() override;
    void onPlaybackStopped() override;
    void onPlaybackTrackChange() override;

    // Read by the tests; the machines are not started before create.
    const PanelFade& fade() const { return *fadeMachine; }
    const PanelLed& led() const { return *ledMachine; }

    // The machines' states draw these and set their opacity.
    QuadImage panelQuad;
    QuadImage redLedQuad;
    QuadImage greenLedQuad;

private:
    std::unique_ptr<PanelFade> fadeMachine;
    std::unique_ptr<PanelLed> ledMachine;
};
