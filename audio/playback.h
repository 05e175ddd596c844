#pragma once
// The album's transport: which track is current and whether it plays.
//
//                 EventPrev / EventNext             EventPrev / EventNext
//                 (the index steps)                 (stop, step, start; also
//                      +---+                         when a track ends or
//                      |   v                         cannot start)
//                  +---------+                            +---+
//                  |         |        EventPlay           |   v
//   initiate ----> | Stopped |------------------------->+---------+
//                  |         |<-------------------------| Playing |
//                  +---------+  EventStop, or a whole   +---------+
//                       ^       lap of tracks that        |     ^
//                       |       could not start           |     |
//                       |                      EventPause |     | EventPlay
//                       |                                 v     |
//                       |          EventStop            +---------+
//                       +-------------------------------| Paused  |
//                                                       +---------+
//
// Entering a state is its action (log line, panel notification, channel
// work); no state has an exit action. Playing counts the tracks in a row that
// could not start; everything else lives in the player that owns the machine,
// which the states reach through its PlaybackContext. Events a state does not
// list are dropped.

#include <boost/mpl/list.hpp>
#include <boost/statechart/custom_reaction.hpp>
#include <boost/statechart/event.hpp>
#include <boost/statechart/state.hpp>
#include <boost/statechart/state_machine.hpp>
#include <boost/statechart/transition.hpp>

#include "audio/playback_context.h"
#include "platform/sound/fmod.h"

namespace sc = boost::statechart;

struct EventPlay : sc::event<EventPlay> {};
struct EventPause : sc::event<EventPause> {};
struct EventStop : sc::event<EventStop> {};
struct EventPrev : sc::event<EventPrev> {};
struct EventNext : sc::event<EventNext> {};

struct Stopped;
struct Playing;
struct Paused;

struct Playback : sc::state_machine<Playback, Stopped> {
    explicit Playback(PlaybackContext& owner) : player(owner) {}
    PlaybackContext& player;
};

struct Stopped : sc::state<Stopped, Playback> {
    using reactions = boost::mpl::list<sc::custom_reaction<EventPrev>, sc::custom_reaction<EventNext>,
                                       sc::transition<EventPlay, Playing>>;

    explicit Stopped(my_context context);
    sc::result react(const EventPrev&);
    sc::result react(const EventNext&);
};

struct Playing : sc::state<Playing, Playback> {
    using reactions =
        boost::mpl::list<sc::custom_reaction<EventPrev>, sc::custom_reaction<EventNext>,
                         sc::transition<EventStop, Stopped>, sc::transition<EventPause, Paused>>;

    explicit Playing(my_context context);
    sc::result react(const EventPrev&);
    sc::result react(const EventNext&);

private:
    void stepTo(int track);
    // Starts the current track. One that cannot start counts as ended, so
    // the album moves on; when no track of a whole lap starts, it stops.
    void startCurrentTrack();

    int failedStarts = 0;
};

struct Paused : sc::state<Paused, Playback> {
    using reactions =
        boost::mpl::list<sc::transition<EventStop, Stopped>, sc::transition<EventPlay, Playing>>;

    explicit Paused(my_context context);
};

// The channel end callback: a track that played to its end steps the
// machine recorded in the channel's user data to the next track.
FMOD_RESULT onStreamEnd(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* commanddata1,
                        void* commanddata2);
