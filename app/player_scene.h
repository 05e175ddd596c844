#pragma once
// The frame: what the render thread draws over the window, the cover, the
// timed effects and the panel, each from the same start state; made on the
// UI thread before the render thread exists and released after it has ended.

#include "app/frame_drawer.h"
#include "audio/audio_player.h"
#include "effects/effect.h"
#include "effects/frame_input.h"
#include "effects/quad_image.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/gfx_ref.h"

#include <memory>
#include <vector>

class ControlPanel;

class PlayerScene final : public FrameDrawer {
public:
    explicit PlayerScene(AudioPlayer& audio);
    ~PlayerScene() override;
    PlayerScene(const PlayerScene&) = delete;
    PlayerScene& operator=(const PlayerScene&) = delete;

    // Everything a frame draws; from here on the playback machine tells the
    // panel what it does.
    void create();
    // Destroys what create made, while the device that made it exists.
    void release();

    void update(double t, bool hidden) override;
    void render() override;

    // The transport panel, drawn over everything; null before create.
    ControlPanel* controlPanel() const { return panel.get(); }

private:
    void createStartState();
    void applyStartState();
    void loadCover();
    void createPanel();
    // The frame's input, taken from the player.
    void takeFrameInput(double t, bool hidden);

    // Makes the effect known to the timeline (which creates it at once) and
    // keeps it, so that release can destroy it.
    void scheduleEffect(std::unique_ptr<Effect> effect, float start, float end);

    AudioPlayer& audio;
    // The album cover over the whole back buffer: the background of every frame.
    QuadImage cover;
    std::unique_ptr<ControlPanel> panel;
    // The states the cover, every effect and the panel start from.
    gfx::Ref<IDirect3DStateBlock9> startState;
    // The timed effects, in scheduling order; owned here, not by the timeline.
    std::vector<std::unique_ptr<Effect>> timedEffects;
    // Filled again every frame, so that taking it allocates nothing.
    FrameInput frame;
};
