#pragma once
// The album player's window: the scene drawn over the framework's window.

#include "app/media_controls.h"
#include "app/player_shell.h"
#include "effects/effect.h"
#include "effects/quad_image.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/gfx_ref.h"

#include <memory>
#include <vector>

class ControlPanel;
class SpectrumStripEffect;

class PlayerWindow : public PlayerShell {
public:
    PlayerWindow();
    ~PlayerWindow() override;

    void releaseResources() override;
    HRESULT createScene() override;
    void renderScene() override;
    void updateScene(double t) override;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The album cover over the whole back buffer: the background of every frame.
    QuadImage cover;
    // The transport panel, drawn over everything; made by createScene.
    std::unique_ptr<ControlPanel> panel;
    // The pointer over the window, and while a drag begins; shared
    // resources of the program, never freed.
    HCURSOR arrowCursor = nullptr;
    HCURSOR handCursor = nullptr;

private:
    void createStartState();
    void applyStartState();
    void loadCursors();
    void loadCover();
    void createPanel();
    HRESULT createOutline();

    // Makes the effect known to the timeline (which creates it at once) and
    // keeps it, so that releaseResources can destroy it.
    void scheduleEffect(std::unique_ptr<Effect> effect, float start, float end);

    // The pointer moved to (x, y): the panel shows over its hot zone.
    void onPointerMove(int x, int y);
    // A left click at (x, y): true when a zone took it.
    bool onButtonClick(int x, int y);
    // Keys and the desktop's media commands (app/player_commands.h).
    LRESULT onPlayerCommand(UINT message, WPARAM wParam, LPARAM lParam);

    // The states the cover, every effect and the panel start from.
    gfx::Ref<IDirect3DStateBlock9> startState;
    // The timed effects, in scheduling order; owned here, not by the timeline.
    std::vector<std::unique_ptr<Effect>> timedEffects;
    // The strip among them, told whether its frames are shown.
    SpectrumStripEffect* strip = nullptr;
    // The desktop's media controls; null without a session bus.
    std::unique_ptr<MediaControls> mediaControls;
};
