// The render thread: one frame, then a pause that brings the period to
// about 18 ms. The pacing is open-loop: a slow frame is not caught up.
#include "app/player_shell.h"

#include "app/render_turns.h"
#include "base/render_mutex.h"
#include "effects/timeline.h"

void PlayerShell::MainRenderingThread::operator()() const
{
    while (!window->quitRequested) {
        float elapsed = 0;
        if (window->active && window->ready)
            elapsed = window->renderFrame();
        Sleep(static_cast<DWORD>(framePause(elapsed)));
    }
}

int PlayerShell::framePause(float elapsed)
{
    const int pause = static_cast<int>(18 - 1000 * elapsed);
    return pause < 0 ? 0 : pause;
}

float PlayerShell::renderFrame()
{
    letWaitingThreadsIn();
    boost::mutex::scoped_lock lock(RenderMutex);
    if (!active || !ready)
        return 0;
    const double t = Timeline::instance().seconds();

    // Asked before the update, so that effects with work of their own for
    // the picture (the strip's painting) can leave it until it is seen.
    HDC dc = GetWindowDC(hwnd);
    RECT box;
    frameHidden = GetClipBox(dc, &box) == NULLREGION;
    ReleaseDC(hwnd, dc);

    updateScene(t);
    if (frameHidden)
        Sleep(20); // nothing can be seen: keep time moving, draw nothing
    else
        renderScene();

    return static_cast<float>(Timeline::instance().seconds() - t);
}
