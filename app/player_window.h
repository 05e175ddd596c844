#pragma once
// The album player's window: the scene drawn over the framework's window.

#include "app/media_controls.h"
#include "app/window.h"
#include "effects/quad_image.h"

#include <memory>

class PlayerWindow : public Window {
public:
    PlayerWindow() = default;
    ~PlayerWindow() override = default;

    void releaseResources() override;
    HRESULT createScene() override;
    void renderScene() override;
    void updateScene(double t) override;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The album cover over the whole back buffer: the background of every frame.
    QuadImage cover;

private:
    void loadCover();

    // Keys and the desktop's media commands (app/player_commands.h).
    LRESULT onPlayerCommand(UINT message, WPARAM wParam, LPARAM lParam);

    // The desktop's media controls; null without a session bus.
    std::unique_ptr<MediaControls> mediaControls;
};
