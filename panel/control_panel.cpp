#include "panel/control_panel.h"

#include "base/device_pointer.h"
#include "effects/pack_pictures.h"
#include "panel/panel_fade.h"
#include "panel/panel_led.h"
#include "platform/gfx/d3d9.h"

namespace {

constexpr float LedX = 413, LedY = 21, LedSize = 16;

} // namespace

ControlPanel::ControlPanel()
    : fadeMachine(std::make_unique<PanelFade>()), ledMachine(std::make_unique<PanelLed>())
{
    fadeMachine->panel = this;
    ledMachine->panel = this;
}

// Ending a machine runs no action of its states.
ControlPanel::~ControlPanel()
{
    fadeMachine.reset();
    ledMachine.reset();
}

int ControlPanel::create()
{
    // A picture missing from the pack leaves its quad without one.
    panelQuad.createQuad(0, 0, 512, 128);
    panelQuad.setTexture(loadPackPicture(u"data/panel.dds").texture);
    greenLedQuad.createQuad(LedX, LedY, LedSize, LedSize);
    greenLedQuad.setTexture(loadPackPicture(u"data/led_g.png").texture);
    redLedQuad.createQuad(LedX, LedY, LedSize, LedSize);
    redLedQuad.setTexture(loadPackPicture(u"data/led_r.png").texture);

    // The timeline has not started yet, so the fade begins at time 0.
    fadeMachine->initiate();
    ledMachine->initiate();
    return 0;
}

int ControlPanel::destroy()
{
    panelQuad.release();
    redLedQuad.release();
    greenLedQuad.release();
    return 0;
}

int ControlPanel::update(const FrameInput& frame)
{
    fadeMachine->process_event(EventUpdate(frame.time));
    ledMachine->process_event(EventUpdate(frame.time));
    return 0;
}

// The panel's opacity is its picture's alpha times the fade; an LED's is the
// fade alone, so the whole 16 x 16 square is drawn.
int ControlPanel::render()
{
    gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    gDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    gDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    fadeMachine->process_event(EventRender());

    gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    ledMachine->process_event(EventRender());
    return 0;
}

void ControlPanel::show() { fadeMachine->process_event(EventShow()); }

void ControlPanel::hide() { fadeMachine->process_event(EventHide()); }

void ControlPanel::onPlaybackPlaying()
{
    ledMachine->process_event(EventLedGreen());
    ledMachine->process_event(EventLedSteady());
}

void ControlPanel::onPlaybackPaused()
{
    ledMachine->process_event(EventLedGreen());
    ledMachine->process_event(EventLedBlink());
}

void ControlPanel::onPlaybackStopped()
{
    ledMachine->process_event(EventLedRed());
    ledMachine->process_event(EventLedSteady());
}

void ControlPanel::onPlaybackTrackChange() { ledMachine->process_event(EventLedFlicker()); }
