#pragma once
// The panel's LED: its colour, and whether it is lit in the current frame.
//
//   initiate
//   -------->  +-- LedLit (colour: green) ----------------------------------+
//              |  EventLedGreen / EventLedRed: the colour changes, the      |
//              |  inner state stays                                         |
//              |                                                            |
//              |                     EventLedBlink                          |
//              |   +-----------+  ---------------->  +-------------+        |
//              |   | LedSteady |                     | LedBlinking |        |
//              |   |           |  <----------------  |             |        |
//              |   +-----------+   EventLedSteady    +-------------+        |
//              |     |      ^                                               |
//              |     |      | the eleventh toggle                           |
//              |     |      |                                               |
//              |     |    +------------+                                    |
//              |     +--> | LedFlicker |  (ignores the LED events)          |
//              |          +------------+                                    |
//              |   EventLedFlicker                                          |
//              +------------------------------------------------------------+
//
// LedSteady draws the LED in every frame; LedBlinking toggles it every
// 0.55 s; LedFlicker toggles it every 25 ms, eleven times, then returns to
// LedSteady. The first update in either toggling state toggles at once.
// Moving between the inner states never leaves LedLit, so the colour stays.

#include <boost/statechart/custom_reaction.hpp>
#include <boost/statechart/simple_state.hpp>
#include <boost/statechart/state_machine.hpp>
#include <boost/statechart/transition.hpp>

#include "panel/panel_state.h"

class ControlPanel;

struct EventLedGreen : sc::event<EventLedGreen> {};
struct EventLedRed : sc::event<EventLedRed> {};
struct EventLedSteady : sc::event<EventLedSteady> {};
struct EventLedBlink : sc::event<EventLedBlink> {};
struct EventLedFlicker : sc::event<EventLedFlicker> {};

struct LedLit;
struct LedSteady;
struct LedBlinking;
struct LedFlicker;

struct PanelLed : sc::state_machine<PanelLed, LedLit> {
    ControlPanel* panel = nullptr;
};

struct LedLit : sc::simple_state<LedLit, PanelLed, LedSteady> {
    using reactions = boost::mpl::list<sc::custom_reaction<EventLedGreen>, sc::custom_reaction<EventLedRed>>;

    static constexpr int Red = 0;
    static constexpr int Green = 1;

    sc::result react(const EventLedGreen&);
    sc::result react(const EventLedRed&);

    int colour = Green;
};

struct LedSteady : PanelStateOf<sc::simple_state<LedSteady, LedLit>> {
    using reactions = PanelReactions<sc::transition<EventLedBlink, LedBlinking>,
                                     sc::transition<EventLedFlicker, LedFlicker>>;

    sc::result update(double t) override;
    void render() override;
};

struct LedBlinking : PanelStateOf<sc::simple_state<LedBlinking, LedLit>> {
    using reactions = PanelReactions<sc::transition<EventLedSteady, LedSteady>>;

    // Seconds between toggles.
    static constexpr float Period = 0.55f;

    sc::result update(double t) override;
    void render() override;

    bool lit = true;
    double lastToggle = 0.0;
};

struct LedFlicker : PanelStateOf<sc::simple_state<LedFlicker, LedLit>> {
    using reactions = PanelReactions<>;

    // Seconds between toggles, and how many toggles make a flicker.
    static constexpr float Period = 0.025f;
    static constexpr int Toggles = 11;

    sc::result update(double t) override;
    void render() override;

    bool lit = true;
    double lastToggle = 0.0;
    int toggles = 0;
};
