#pragma once
// The album player's window: the scene drawn over the framework's window.

#include "app/window.h"
#include "effects/quad_image.h"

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
};
