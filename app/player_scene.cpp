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
    scheduleEffect(std::make_unique<SpectrumStripEffect>(), LogoEnd, TimeWindow::Never);
    scheduleEffect(std::make_unique<CaptionsEffect>(), LogoEnd, TimeWindow::Never);
    scheduleEffect(std::make_unique<VisualiserEffect>(), LogoEnd, TimeWindow::Never);
    createPanel();
}

void PlayerScene::release()
{
    for (const std::unique_ptr<Effect>& effect : timedEffects)
        effect->destroy();
    timedEffects.clear();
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
    takeFrameInput(t, hidden);
    Timeline::instance().update(frame);
    if (panel)
        panel->update(frame);
}

void PlayerScene::takeFrameInput(double t, bool hidden)
{
    static_assert(FrameInput::SpectrumSize == AudioPlayer::SpectrumSize);
    frame.time = t;
    frame.hidden = hidden;
    frame.left = audio.leftSpectrum();
    frame.right = audio.rightSpectrum();
    frame.playing = audio.channelPlaying();
    const TrackInfo* info = audio.currentTrackInfo();
    frame.caption = TrackCaption{info->title.c_str(), info->credit.c_str()};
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
