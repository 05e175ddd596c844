#pragma once
// The program's clock, in seconds since start-up finished, and the schedule
// of the timed effects: which of them run in a frame, with what local time,
// and in what order they are drawn.

#include "platform/win/win_types.h"

#include <vector>

class Effect;

class Timeline {
public:
    Timeline() = default;
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    static Timeline& instance();

    // Time 0 is now.
    void start();
    // Seconds since start, 0 before it.
    float seconds() const;

    // Adds the effect with one window and creates it at once; always 0.
    // The effect is not owned: it must outlive the timeline's use of it.
    int schedule(Effect* effect, float start, float end);

    // Every effect inside its window gets the time since that window began.
    void update(float t);
    // The effects found active by the last update, in scheduling order.
    void render();

private:
    std::vector<Effect*> effects;
    DWORD startTime = 0;
};
