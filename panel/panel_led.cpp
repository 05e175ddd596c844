#include "panel/panel_led.h"

#include "panel/control_panel.h"

namespace {

template <class InnerState> void drawLed(InnerState& state)
{
    ControlPanel& panel = *state.outermost_context().panel;
    if (state.template context<LedLit>().colour == LedLit::Green)
        panel.greenLedQuad.render();
    else
        panel.redLedQuad.render();
}

} // namespace

sc::result LedLit::react(const EventLedGreen&)
{
    colour = Green;
    return discard_event();
}

sc::result LedLit::react(const EventLedRed&)
{
    colour = Red;
    return discard_event();
}

// LedLit has no reaction to the time: the forwarded event is dropped there.
sc::result LedSteady::update(double) { return forward_event(); }

void LedSteady::render() { drawLed(*this); }

sc::result LedBlinking::update(double t)
{
    if (t - lastToggle > Period) {
        lit = !lit;
        lastToggle = t;
    }
    return forward_event();
}

void LedBlinking::render()
{
    if (lit)
        drawLed(*this);
}

// The eleventh toggle leaves the LED dark; LedSteady lights it again from
// the next frame on.
sc::result LedFlicker::update(double t)
{
    if (t - lastToggle > Period) {
        lit = !lit;
        lastToggle = t;
        ++toggles;
    }
    if (toggles >= Toggles)
        return transit<LedSteady>();
    return forward_event();
}

void LedFlicker::render()
{
    if (lit)
        drawLed(*this);
}
