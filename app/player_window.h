#pragma once
// The album player's window: the scene drawn over the framework's window.

#include "app/window.h"
#include "effects/effect.h"
#include "effects/quad_image.h"

#include <vector>

class PlayerWindow : public Window {
public:
    PlayerWindow() = default;
    ~PlayerWindow() override = default;

    void releaseResources() override;
    HRESULT createScene() override;
    void renderScene() override;
    void updateScene(double t) override;

    // The album cover over the whole back buffer: the background of every frame.
    QuadImage cover;

private:
    void loadCover();

    // Makes the effect known to the timeline (which creates it at once) and
    // keeps it, so that releaseResources can destroy and delete it.
    void scheduleEffect(Effect* effect, float start, float end);

    // The timed effects, in scheduling order; owned here, not by the timeline.
    std::vector<Effect*> timedEffects;
};
