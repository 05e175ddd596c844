/*
 * Turns the frame time into one alpha shared by the panel and LED quads. PanelStateOf hands each
 * event to the current state's update or render. The fade is computed from the time since entry,
 * not stepped, so the frame rate does not change its speed.
 */
#include "panel/panel_fade.h"

#include "effects/timeline.h"
#include "panel/control_panel.h"

namespace {

// The panel and both LEDs share one opacity, set in this order.
void setPanelOpacity(ControlPanel& panel, BYTE opacity)
{
    panel.panelQuad.applyAlpha(opacity);
    panel.greenLedQuad.applyAlpha(opacity);
    panel.redLedQuad.applyAlpha(opacity);
}

} // namespace

FadingOut::FadingOut() : entryTime(Timeline::instance().seconds()) {}

unsigned char FadingOut::opacityAfter(double d)
{
    // After 1 s this is 170.85, giving 170; at 3 s it is 2.55, giving 2, and Hidden then sets 0.
    const double opacity = 255.0 - d * 255.0 * static_cast<double>(FadeRate);
    return static_cast<unsigned char>(static_cast<int>(opacity) & 0xFF);
}

sc::result FadingOut::update(double t)
{
    const double d = t - entryTime;
    // transit destroys this state, so return at once without touching members.
    if (d > Duration)
        return transit<Hidden>();
    setPanelOpacity(*outermost_context().panel, opacityAfter(d));
    return discard_event();
}

void FadingOut::render() { outermost_context().panel->panelQuad.render(); }

// There is no fade-in: the next frame shows the panel at full opacity.
sc::result Appearing::update(double) { return transit<Visible>(); }

void Appearing::render() {}

Visible::Visible(my_context context) : PanelStateOf(context)
{
    setPanelOpacity(*outermost_context().panel, 255);
}

sc::result Visible::update(double) { return discard_event(); }

void Visible::render() { outermost_context().panel->panelQuad.render(); }

Hidden::Hidden(my_context context) : PanelStateOf(context)
{
    ControlPanel& panel = *outermost_context().panel;
    // PanelLed draws its LED even while the panel is hidden; alpha 0 keeps it invisible.
    panel.greenLedQuad.applyAlpha(0);
    panel.redLedQuad.applyAlpha(0);
    panel.panelQuad.applyAlpha(0);
}

sc::result Hidden::update(double) { return discard_event(); }

void Hidden::render() {}
