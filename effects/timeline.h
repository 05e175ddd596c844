#pragma once
// The program's clock, in seconds since start-up finished, and the schedule
// of the timed effects: which of them run in a frame, with what local time,
// and in what order they are drawn.

#include "effects/frame_input.h"
#include "platform/win/win_types.h"

#include <functional>
#include <queue>
#include <vector>

class Effect;
class IDirect3DStateBlock9;

// A stretch of timeline time in seconds. An end of -1 never comes; (0, 0)
// stands for no window at all, which is why no window may start at 0.
struct TimeWindow {
    float start = 0.0f;
    float end = 0.0f;

    static constexpr float Never = -1.0f;

    bool isSet() const { return start != 0.0f && end != 0.0f; }
};

class Timeline {
public:
    // Milliseconds of a free-running 32-bit counter.
    using Clock = std::function<DWORD()>;

    Timeline();
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    static Timeline& instance();

    // Replaces the system's millisecond timer, for tests.
    void setClock(Clock clock);

    // Time 0 is now.
    void start();
    // Seconds since start, 0 before it. Exact to the millisecond for as long
    // as the counter does not wrap twice (about 49 days).
    double seconds() const;

    // Adds the effect with one window and creates it at once; always 0.
    // The effect is not owned: it must outlive the timeline's use of it.
    int schedule(Effect* effect, float start, float end);
    // Queues a further window for a scheduled effect, after its others.
    void addWindow(const Effect* effect, float start, float end);

    // The states every effect's render starts from: applied before each
    // one, so no effect depends on what another one drew with. Not owned:
    // the owner sets null before it releases the block. Without one (tests
    // of the schedule) nothing is applied.
    void setStartState(IDirect3DStateBlock9* block) { startState = block; }

    // Every effect inside its window at the frame's time gets the frame,
    // with the time since that window began.
    void update(const FrameInput& frame);
    // The effects found active by the last update, in scheduling order.
    void render();

    // What the last update decided for an effect, and how many of its
    // windows are still queued.
    bool isActive(const Effect* effect) const;
    std::size_t windowsLeft(const Effect* effect) const;

private:
    struct Entry {
        Effect* effect;
        std::queue<TimeWindow> windows;
        bool active = false;

        TimeWindow currentWindow(double t);
    };

    Entry* entryOf(const Effect* effect);
    const Entry* entryOf(const Effect* effect) const;

    void applyStartState() const;

    std::vector<Entry> entries;
    IDirect3DStateBlock9* startState = nullptr;
    Clock clock;
    DWORD startTime = 0;
};
