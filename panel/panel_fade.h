#pragma once
// Whether the control panel is drawn, and how opaque: it fades out over three
// seconds, stays hidden, and shows at once while the mouse is over it.
//
//                     EventShow
//   initiate   +-----------+ ----------> +-----------+  EventUpdate  +---------+
//   -------->  | FadingOut |             | Appearing | ------------> | Visible |
//              |           | <---------- |           |               |         |
//              +-----------+  EventHide  +-----------+               +---------+
//                |     ^                       ^                          |
//    EventUpdate |     |                       | EventShow                |
//    after 3 s   v     +-----------------------|--------------------------+
//              +--------+                      |        EventHide
//              | Hidden | ---------------------+
//              +--------+
//
// FadingOut lowers the opacity of the panel and both LEDs in every update;
// Visible sets 255 and Hidden 0 on entry. FadingOut and Visible draw the
// panel picture, Appearing and Hidden draw nothing. A repeated EventShow or
// EventHide changes nothing: in particular EventHide does not restart a fade.

#include <boost/statechart/simple_state.hpp>
#include <boost/statechart/state.hpp>
#include <boost/statechart/state_machine.hpp>
#include <boost/statechart/transition.hpp>

#include "panel/panel_state.h"

class ControlPanel;

struct EventShow : sc::event<EventShow> {};
struct EventHide : sc::event<EventHide> {};

struct FadingOut;
struct Appearing;
struct Visible;
struct Hidden;

struct PanelFade : sc::state_machine<PanelFade, FadingOut> {
    ControlPanel* panel = nullptr;
};

struct FadingOut : PanelStateOf<sc::simple_state<FadingOut, PanelFade>> {
    using reactions = PanelReactions<sc::transition<EventShow, Appearing>>;

    // Seconds the whole fade lasts; the opacity falls by 255 x FadeRate a second.
    static constexpr double Duration = 3.0;
    static constexpr float FadeRate = 0.33f;

    FadingOut();
    sc::result update(double t) override;
    void render() override;

    // The opacity d seconds into the fade: the low 8 bits of the value
    // truncated toward zero.
    static unsigned char opacityAfter(double d);

    double entryTime;
};

struct Appearing : PanelStateOf<sc::simple_state<Appearing, PanelFade>> {
    using reactions = PanelReactions<sc::transition<EventHide, FadingOut>>;

    sc::result update(double t) override;
    void render() override;
};

struct Visible : PanelStateOf<sc::state<Visible, PanelFade>> {
    using reactions = PanelReactions<sc::transition<EventHide, FadingOut>>;

    explicit Visible(my_context context);
    sc::result update(double t) override;
    void render() override;
};

struct Hidden : PanelStateOf<sc::state<Hidden, PanelFade>> {
    using reactions = PanelReactions<sc::transition<EventShow, Appearing>>;

    explicit Hidden(my_context context);
    sc::result update(double t) override;
    void render() override;
};
