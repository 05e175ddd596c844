#pragma once
// The interface of every element of the picture that changes over time, and
// the time windows in which the timeline lets it run.

#include <queue>

// A stretch of timeline time in seconds. An end of -1 never comes; (0, 0)
// stands for no window at all, which is why no window may start at 0.
struct TimeWindow {
    float start = 0.0f;
    float end = 0.0f;

    static constexpr float Never = -1.0f;

    bool isSet() const { return start != 0.0f && end != 0.0f; }
};

class Effect {
public:
    virtual ~Effect() = default;

    // Builds every graphics resource the effect needs: 0, or E_FAIL.
    virtual int create() = 0;
    // Releases what create built; always 0.
    virtual int destroy() = 0;
    // Advances to t seconds after the start of the effect's current window.
    virtual int update(float t) = 0;
    // Draws into the current render target, inside the frame's scene.
    virtual int render() = 0;

    // The rest serves the timeline only; effects never touch it.
    void addWindow(float start, float end);
    TimeWindow currentWindow(float t);
    TimeWindow refreshActive(float t);

    std::queue<TimeWindow> windows;
    bool active = false;
};
