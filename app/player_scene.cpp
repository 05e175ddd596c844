#include "app/player_scene.h"

#include "base/device_pointer.h"
#include "effects/captions_effect.h"
#include "effects/logo_effect.h"
#include "effects/pack_pictures.h"
#include "effects/spectrum_strip_effect.h"
#include "effects/timeline.h"
#include "effects/visualiser_effect.h"
#include "panel/control_panel.h"

namespace {

constexpr float LogoEnd = 9.9f;

} // namespace

PlayerScene::PlayerScene(AudioPlayer& player) : audio(player) {}

PlayerScene::~PlayerScene() { audio.setPanel(nullptr); }

void PlayerScene::create()
{
    createStartState();
    loadCover();
    scheduleEffect(std::make_unique<LogoEffect>(), 2.5f, LogoEnd);
    auto spectrumStrip = std::make_unique<SpectrumStripEffect>(&audio);
    strip = spectrumStrip.get();
    scheduleEffect(std::move(spectrumStrip), LogoEnd, TimeWindow::Never);
    scheduleEffect(std::make_unique<CaptionsEffect>(&audio), LogoEnd, TimeWindow::Never);
    scheduleEffect(std::make_unique<VisualiserEffect>(&audio), LogoEnd, TimeWindow::Never);
    createPanel();
}

void PlayerScene::release()
{
    for (const std::unique_ptr<Effect>& effect : timedEffects)
        effect->destroy();
    timedEffects.clear();
    strip = nullptr;
    if (panel)
        panel->destroy();
    cover.release();
    Timeline::instance().setStartState(nullptr);
    startState.reset();
}

// The device's own states with culling, lighting and the depth test off:
// what the cover, each effect (the timeline applies it) and the panel start
// from, so that none depends on what another one set.
void PlayerScene::createStartState()
{
    gDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    gDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    gDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    gDevice->CreateStateBlock(D3DSBT_ALL, startState.put());
    Timeline::instance().setStartState(startState.get());
}

void PlayerScene::applyStartState()
{
    if (startState)
        startState->Apply();
}

void PlayerScene::scheduleEffect(std::unique_ptr<Effect> effect, float start, float end)
{
    Timeline::instance().schedule(effect.get(), start, end);
    timedEffects.push_back(std::move(effect));
}

// A cover missing from the pack leaves a quad without a picture; the frames
// still draw, and the result is not tested.
void PlayerScene::loadCover()
{
    cover.createQuad(0, 0, 512, 512);
    cover.setTexture(loadPackPicture(u"data/cover512.jpg").texture);
}

void PlayerScene::createPanel()
{
    panel = std::make_unique<ControlPanel>();
    panel->create();
    audio.setPanel(panel.get());
}

// Effects may draw into targets of their own here (the spectrum strip paints
// its new column, or records it while the frame will not be shown).
void PlayerScene::update(double t, bool hidden)
{
    if (strip)
        strip->setHidden(hidden);
    Timeline::instance().update(t);
    if (panel)
        panel->update(t);
}

void PlayerScene::render()
{
    if (gDevice == nullptr)
        return;
    if (SUCCEEDED(gDevice->BeginScene())) {
        applyStartState();
        // The cover fills the back buffer, so there is no Clear.
        cover.render();
        Timeline::instance().render();
        // Last, so the panel lies over everything.
        if (panel) {
            applyStartState();
            panel->render();
        }
        gDevice->EndScene();
    }
    gDevice->Present(nullptr, nullptr, nullptr, nullptr);
}
