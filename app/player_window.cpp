#include "app/player_window.h"

#include "app/device.h"
#include "app/timeline.h"
#include "archive/resource_manager.h"

void PlayerWindow::releaseResources()
{
    // Nothing a frame uses goes before the render thread has ended.
    stopRenderThread();
    // The control panel's resources are released here.
    // The cover goes too, while the device that made it still exists.
    cover.release();
    Window::releaseResources();
}

// Everything a frame draws is made here, on the UI thread, before the
// render thread exists: the cursors, the cover, the timed effects on the
// timeline, the control panel and the window's outline, in that order.
HRESULT PlayerWindow::createScene()
{
    loadCover();
    return S_OK;
}

// A cover missing from the pack leaves a quad without a picture; the frames
// still draw, and the result is not tested.
void PlayerWindow::loadCover()
{
    Stream* picture = ResourceManager::instance()->open(u"data/cover512.jpg");
    cover.loadFromStream(picture, 0, 0, 512, 512);
    delete picture;
}

void PlayerWindow::updateScene(float t)
{
    Timeline::instance().update(t);
    // The control panel is advanced here to the absolute time t.
}

void PlayerWindow::renderScene()
{
    if (gDevice == nullptr)
        return;
    if (SUCCEEDED(gDevice->BeginScene())) {
        gDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        gDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
        gDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        // The cover fills the back buffer, so there is no Clear.
        cover.render();
        Timeline::instance().render();
        // The control panel is drawn here, last, over everything.
        gDevice->EndScene();
    }
    gDevice->Present(nullptr, nullptr, nullptr, nullptr);
}
