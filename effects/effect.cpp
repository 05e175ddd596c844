#include "effects/effect.h"

void Effect::addWindow(float start, float end) { windows.push(TimeWindow{start, end}); }

// The window that t falls into. Windows that have passed are dropped, except
// the last one, which stays queued once it is over.
TimeWindow Effect::currentWindow(float t)
{
    while (!windows.empty()) {
        const TimeWindow front = windows.front();
        const bool endless = front.end == TimeWindow::Never;
        if (t < front.start)
            return TimeWindow{};
        if (t <= front.end || endless)
            return front;
        if (windows.size() == 1)
            return TimeWindow{};
        windows.pop();
    }
    return TimeWindow{};
}

TimeWindow Effect::refreshActive(float t)
{
    const TimeWindow window = currentWindow(t);
    active = window.isSet();
    return window;
}
