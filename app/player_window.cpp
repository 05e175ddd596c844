#include "app/player_window.h"

#include "base/device_pointer.h"
#include "effects/captions_effect.h"
#include "effects/logo_effect.h"
#include "effects/spectrum_strip_effect.h"
#include "effects/timeline.h"
#include "effects/visualiser_effect.h"
#include "archive/resource_manager.h"

namespace {

constexpr float LogoEnd = 9.9f;

} // namespace

void PlayerWindow::releaseResources()
{
    // Nothing a frame uses goes before the render thread has ended.
    stopRenderThread();
    for (Effect* effect : timedEffects) {
        effect->destroy();
        delete effect;
    }
    timedEffects.clear();
    // The cover goes while the device that made it still exists.
    cover.release();
    Window::releaseResources();
}

// Everything a frame draws is made here, on the UI thread, before the
// render thread exists.
HRESULT PlayerWindow::createScene()
{
    loadCover();
    scheduleEffect(new LogoEffect(), 2.5f, LogoEnd);
    scheduleEffect(new SpectrumStripEffect(&audio), LogoEnd, TimeWindow::Never);
    scheduleEffect(new CaptionsEffect(&audio), LogoEnd, TimeWindow::Never);
    scheduleEffect(new VisualiserEffect(&audio), LogoEnd, TimeWindow::Never);
    return S_OK;
}

void PlayerWindow::scheduleEffect(Effect* effect, float start, float end)
{
    timedEffects.push_back(effect);
    Timeline::instance().schedule(effect, start, end);
}

// A cover missing from the pack leaves a quad without a picture; the frames
// still draw, and the result is not tested.
void PlayerWindow::loadCover()
{
    Stream* picture = ResourceManager::instance()->open(u"data/cover512.jpg");
    cover.loadFromStream(picture, 0, 0, 512, 512);
    delete picture;
}

// Runs before the frame's scene begins: effects may draw into targets of
// their own here (the spectrum strip paints its new column).
void PlayerWindow::updateScene(double t)
{
    Timeline::instance().update(t);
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
        gDevice->EndScene();
    }
    gDevice->Present(nullptr, nullptr, nullptr, nullptr);
}
