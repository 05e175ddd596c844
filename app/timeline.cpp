#include "app/timeline.h"

#include "effects/effect.h"
#include "platform/win/timer.h"

void Timeline::start()
{
    // 0 means "not started", so a clock that happens to read 0 is taken to
    // have started one millisecond earlier (the difference below wraps).
    const DWORD now = timeGetTime();
    startTime = now != 0 ? now : now - 1;
}

float Timeline::seconds() const
{
    if (startTime == 0)
        return 0.0f;
    // Unsigned difference: one wrap of the millisecond counter is harmless.
    const DWORD elapsed = timeGetTime() - startTime;
    return static_cast<float>(elapsed) * 0.001f;
}

int Timeline::schedule(Effect* effect, float start, float end)
{
    effects.push_back(effect);
    effect->addWindow(start, end);
    effect->create();
    return 0;
}

void Timeline::update(float t)
{
    for (Effect* effect : effects) {
        const TimeWindow window = effect->refreshActive(t);
        if (effect->active)
            effect->update(t - window.start);
    }
}

void Timeline::render()
{
    for (Effect* effect : effects) {
        if (effect->active)
            effect->render();
    }
}
