#pragma once
// The player's start-up shell: the main window, the Direct3D objects, the run
// flags, the start-up sequence (pack, pictures read ahead, capability probe)
// and the shut-down, the message loop, the render thread and the album's
// sound. PlayerWindow derives from it and supplies the scene.

#include "audio/audio_player.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/gfx_ref.h"
#include "platform/win/windows.h"

#include <boost/thread/thread.hpp>

#include <atomic>
#include <string>

class PlayerShell {
public:
    PlayerShell();

    virtual HRESULT initialize();
    virtual void releaseResources();
    virtual HRESULT createScene() = 0;
    virtual ~PlayerShell();
    virtual int run();
    virtual void renderScene() = 0;
    virtual void updateScene(double t) = 0;
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The render loop, run on the render thread: one frame about every 18 ms
    // until the quit flag is seen.
    struct MainRenderingThread {
        PlayerShell* window;
        void operator()() const;
    };

    void registerWindowClass();
    void createMainWindow();
    static LRESULT staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void requestQuit();
    float renderFrame();

    // The pause after a frame that took elapsed seconds, in whole ms.
    static int framePause(float elapsed);
    // The volume change of a wheel message: the signed wheel distance, from
    // the whole wParam read as a signed 32-bit number, times 0.0005.
    static float volumeChangeOf(WPARAM wParam);

    // The album's sound; the window starts, feeds and ends it.
    AudioPlayer audio;

    // The pixel scale asked for on the command line (1 or 2); without it
    // the desktop's settings choose. Before run.
    void requestScale(int factor) { requestedScale = factor; }

protected:
    // Sets the quit flag if needed and waits for the render thread to end.
    void stopRenderThread();

    WNDCLASSEXW windowClass;
    HWND hwnd = nullptr;
    // Owners of the device and its factory; gDevice is the device's
    // program-wide pointer while it exists.
    gfx::Ref<IDirect3D9> direct3d;
    gfx::Ref<IDirect3DDevice9> device;
    WNDPROC previousWindowProc = nullptr;
    std::atomic<bool> active{false};
    std::atomic<bool> ready{false};
    std::atomic<bool> quitRequested{false};
    boost::thread renderThread;
    // No part of the window can be seen in the frame being made: set by the
    // render thread before updateScene.
    bool frameHidden = false;
    // Screen pixels across each of the player's pixels, chosen when the
    // window is made: the window, its outline and its pointer positions are
    // at this scale, the player's drawing and zones in its own 512 x 512.
    int pixelScale = 1;

private:
    bool resourcesReleased = false; // WM_DESTROY has run the release step
    int requestedScale = 0;
    std::string scaleReason;
    // Sets pixelScale and scaleReason for a screen of that size.
    void chooseScale(const DEVMODEW& screen);
    HRESULT createDevice();
    void releaseDevice();
    HRESULT startRenderThread();
    void runMessageLoop(HACCEL accelerators);
};
