// The pacing is open-loop: a slow frame is not caught up.
#include "app/render_thread.h"

#include "app/render_turns.h"
#include "base/debug_console.h"
#include "base/render_mutex.h"
#include "effects/timeline.h"

#include <boost/function.hpp>

RenderThread::RenderThread(FrameDrawer& frames) : drawer(frames) {}

RenderThread::~RenderThread() { stop(); }

HRESULT RenderThread::start(HWND playerWindow)
{
    window = playerWindow;
    try {
        thread = boost::thread(boost::function<void()>([this] { loop(); }));
    } catch (const boost::thread_resource_error&) {
        DebugConsole::instance().error("Window: render thread not started");
        return E_FAIL;
    }
    return S_OK;
}

void RenderThread::allowFrames()
{
    boost::mutex::scoped_lock lock(RenderMutex);
    framesAllowed = true;
}

void RenderThread::requestQuit()
{
    const WaitingRenderLock lock;
    quit = true;
}

void RenderThread::stop()
{
    if (!quit)
        requestQuit();
    if (thread.joinable())
        thread.join();
}

void RenderThread::loop()
{
    while (!quit) {
        float elapsed = 0;
        if (framesAllowed)
            elapsed = renderFrame();
        Sleep(static_cast<DWORD>(framePause(elapsed)));
    }
}

int RenderThread::framePause(float elapsed)
{
    const int pause = static_cast<int>(18 - 1000 * elapsed);
    return pause < 0 ? 0 : pause;
}

void RenderThread::drawShownFrame()
{
    if (frameWatcher)
        frameWatcher();
    drawer.render();
}

float RenderThread::renderFrame()
{
    letWaitingThreadsIn();
    boost::mutex::scoped_lock lock(RenderMutex);
    if (!framesAllowed)
        return 0;
    const double t = Timeline::instance().seconds();

    // Asked before the update, so that effects with work of their own for
    // the picture (the strip's painting) can leave it until it is seen.
    HDC dc = GetWindowDC(window);
    RECT box;
    const bool hidden = GetClipBox(dc, &box) == NULLREGION;
    ReleaseDC(window, dc);

    drawer.update(t, hidden);
    if (hidden)
        Sleep(20); // nothing can be seen: keep time moving, draw nothing
    else
        drawShownFrame();

    return static_cast<float>(Timeline::instance().seconds() - t);
}
