#pragma once
// What the states of both panel machines have in common: every frame brings
// them the time (EventUpdate) and a turn to draw (EventRender), and each state
// answers those through its two virtual operations.

#include <boost/mpl/list.hpp>
#include <boost/statechart/custom_reaction.hpp>
#include <boost/statechart/event.hpp>
#include <boost/statechart/result.hpp>

namespace sc = boost::statechart;

// The frame's time: timeline seconds, absolute.
struct EventUpdate : sc::event<EventUpdate> {
    explicit EventUpdate(double seconds) : t(seconds) {}
    double t;
};

struct EventRender : sc::event<EventRender> {};

class PanelState {
public:
    virtual ~PanelState() = default;

    // The state's answer to the frame's time: discard, forward to the outer
    // state, or a transition.
    virtual sc::result update(double t) = 0;
    // Draws what the state shows.
    virtual void render() = 0;
};

// A panel state: PanelState ahead of the framework's state base, and the two
// reactions every panel state shares. FrameworkState is sc::simple_state or,
// for a state whose entry reaches the machine, sc::state.
template <class FrameworkState> class PanelStateOf : public PanelState, public FrameworkState {
public:
    using FrameworkState::FrameworkState;

    sc::result react(const EventUpdate& event) { return update(event.t); }
    sc::result react(const EventRender&)
    {
        render();
        return this->discard_event();
    }
};

// A panel state's reaction list: its own reactions, then the shared two.
template <class... Own>
using PanelReactions =
    boost::mpl::list<Own..., sc::custom_reaction<EventUpdate>, sc::custom_reaction<EventRender>>;
