#pragma once
// The render thread: one frame about every 18 ms, from the moment frames are
// allowed until the quit flag is seen. A frame runs under RenderMutex: the
// visibility test, the update of what it draws, then, unless nothing of the
// window can be seen, the drawing.

#include "app/frame_drawer.h"
#include "platform/win/windows.h"

#include <boost/thread/thread.hpp>

#include <atomic>
#include <functional>

class RenderThread {
public:
    explicit RenderThread(FrameDrawer& drawer);
    ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    // Starts the thread for the window's frames; S_OK, or E_FAIL with one
    // error line when no thread can be made.
    HRESULT start(HWND window);
    // From now on the thread draws frames.
    void allowFrames();
    // Sets the quit flag, ahead of the thread's next frame.
    void requestQuit();
    bool quitRequested() const { return quit; }
    // Sets the quit flag if needed and waits for the thread to end.
    void stop();

    // Called on the thread before each shown frame is drawn: for
    // measurements. Before start.
    void watchFrames(std::function<void()> watcher) { frameWatcher = std::move(watcher); }

    // The pause after a frame that took elapsed seconds, in whole ms.
    static int framePause(float elapsed);

private:
    void loop();
    // One frame; the seconds it took.
    float renderFrame();
    void drawShownFrame();

    FrameDrawer& drawer;
    HWND window = nullptr;
    std::atomic<bool> framesAllowed{false};
    std::atomic<bool> quit{false};
    std::function<void()> frameWatcher;
    boost::thread thread;
};
