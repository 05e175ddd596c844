#include "effects/timeline.h"

#include "effects/effect.h"
#include "platform/gfx/d3d9.h"
#include "platform/win/timer.h"

Timeline::Timeline() : clock(timeGetTime) {}

Timeline& Timeline::instance()
{
    static Timeline timeline;
    return timeline;
}

void Timeline::setClock(Clock newClock) { clock = std::move(newClock); }

void Timeline::start()
{
    // 0 means "not started", so a clock that happens to read 0 is taken to
    // have started one millisecond earlier (the difference below wraps).
    const DWORD now = clock();
    startTime = now != 0 ? now : now - 1;
}

double Timeline::seconds() const
{
    if (startTime == 0)
        return 0.0;
    // Unsigned difference: one wrap of the millisecond counter is harmless.
    const DWORD elapsed = clock() - startTime;
    return static_cast<double>(elapsed) * 0.001;
}

int Timeline::schedule(Effect* effect, float start, float end)
{
    entries.push_back(Entry{effect, {}, false});
    addWindow(effect, start, end);
    effect->create();
    return 0;
}

void Timeline::addWindow(const Effect* effect, float start, float end)
{
    if (Entry* entry = entryOf(effect))
        entry->windows.push(TimeWindow{start, end});
}

// The window that t falls into. Windows that have passed are dropped, except
// the last one, which stays queued once it is over.
TimeWindow Timeline::Entry::currentWindow(double t)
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

void Timeline::update(const FrameInput& frame)
{
    FrameInput local = frame;
    for (Entry& entry : entries) {
        const TimeWindow window = entry.currentWindow(frame.time);
        entry.active = window.isSet();
        if (entry.active) {
            local.time = frame.time - window.start;
            entry.effect->update(local);
        }
    }
}

void Timeline::render()
{
    for (Entry& entry : entries) {
        if (entry.active) {
            applyStartState();
            entry.effect->render();
        }
    }
}

void Timeline::applyStartState() const
{
    if (startState)
        startState->Apply();
}

bool Timeline::isActive(const Effect* effect) const
{
    const Entry* entry = entryOf(effect);
    return entry != nullptr && entry->active;
}

std::size_t Timeline::windowsLeft(const Effect* effect) const
{
    const Entry* entry = entryOf(effect);
    return entry != nullptr ? entry->windows.size() : 0;
}

Timeline::Entry* Timeline::entryOf(const Effect* effect)
{
    for (Entry& entry : entries) {
        if (entry.effect == effect)
            return &entry;
    }
    return nullptr;
}

const Timeline::Entry* Timeline::entryOf(const Effect* effect) const
{
    return const_cast<Timeline*>(this)->entryOf(effect);
}
