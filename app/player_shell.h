#pragma once
// The player: the start-up and the device. It makes the main window at its
// pixel scale and the graphics device, runs the start-up sequence (pack,
// pictures read ahead, capability probe, the album's sound, the scene, the
// timeline, the render thread), the message loop and the shut-down. What a
// frame draws is the scene's (app/player_scene.h), what the user does the
// input's (app/player_input.h), the frames' pace the render thread's.

#include "app/graphics_device.h"
#include "app/media_controls.h"
#include "app/player_input.h"
#include "app/player_scene.h"
#include "app/render_thread.h"
#include "audio/audio_player.h"
#include "platform/win/windows.h"

#include <functional>
#include <memory>
#include <string>

class PlayerShell {
public:
    PlayerShell() = default;
    ~PlayerShell() = default;
    PlayerShell(const PlayerShell&) = delete;
    PlayerShell& operator=(const PlayerShell&) = delete;

    // The pixel scale asked for on the command line (1 or 2); without it
    // the desktop's settings choose. Before run.
    void requestScale(int factor) { requestedScale = factor; }
    // Starts the player and runs its message loop until it ends; 0.
    int run();
    // The main window's procedure.
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The main window; null before run, and when no window can be made.
    HWND window() const { return hwnd; }
    // Called on the render thread before each shown frame is drawn: for
    // measurements. Before run.
    void watchFrames(std::function<void()> watcher) { renderThread.watchFrames(std::move(watcher)); }

private:
    // The main window's class, registered for the shell's lifetime.
    struct WindowClass {
        WindowClass();
        ~WindowClass();
        WNDCLASSEXW description{};
    };

    HRESULT initialize();
    void createMainWindow();
    static LRESULT staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Sets pixelScale and scaleReason for a screen of that size.
    void chooseScale(const DEVMODEW& screen);
    void createScene();
    HRESULT createOutline();
    void runMessageLoop(HACCEL accelerators);
    void releaseResources();

    // The members go in reverse: the render thread first, then what frames
    // use, the device, the window's class, and the album's sound last.
    AudioPlayer audio;
    WindowClass windowClass;
    HWND hwnd = nullptr;
    // Screen pixels across each of the player's pixels, chosen when the
    // window is made: the window, its outline and its pointer positions are
    // at this scale, the player's drawing and zones in its own 512 x 512.
    int pixelScale = 1;
    int requestedScale = 0;
    std::string scaleReason;
    GraphicsDevice device;
    PlayerScene scene{audio};
    PlayerInput input{audio};
    // The desktop's media controls; null without a session bus.
    std::unique_ptr<MediaControls> mediaControls;
    RenderThread renderThread{scene};
    bool resourcesReleased = false; // WM_DESTROY has run the release step
};
