/*
 * Keeps the trail as a ring over fixed arrays, with a parallel array of times, and derives each
 * copy's strength and turn.
 */
#include "effects/sphere_history.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::int64_t TurnMilliseconds = 8000;
constexpr float TwoPi = 6.2831855f;

} // namespace

SphereHistory::SphereHistory(int size) : capacity(std::clamp(size, 1, MaxSize)) {}

void SphereHistory::start()
{
    first = 0;
    held = 0;
    push(0.0).fill(D3DXVECTOR3());
}

SphereCopy& SphereHistory::push(double t)
{
    int target;
    if (held < capacity) {
        target = slot(held);
        ++held;
    } else {
        target = first;
        // The second oldest becomes the oldest. With three held and first at 0, array 0 is
        // refilled and first becomes 1, so slot(2) is array 0, the newest.
        first = slot(1);
    }
    times[target] = t;
    return arrays[target];
}

const SphereCopy& SphereHistory::copy(int i) const { return arrays[slot(i)]; }

double SphereHistory::time(int i) const { return times[slot(i)]; }

// For six copies: 42, 85, 127, 170, 212, 255.
int SphereHistory::blendLevel(int i, int n) { return std::min(255, (i + 1) * 255 / n); }

float SphereHistory::rotationAngle(double t)
{
    // The remainder is taken on integers, so a long running time costs no float precision: 10 s
    // leaves 2000 ms, a quarter turn.
    const auto milliseconds = static_cast<std::int64_t>(t * 1000.0);
    return static_cast<float>(milliseconds % TurnMilliseconds) * TwoPi / static_cast<float>(TurnMilliseconds);
}

D3DXMATRIX SphereHistory::rotation(double t)
{
    const float angle = rotationAngle(t);
    D3DXMATRIX world;
    D3DXMatrixRotationYawPitchRoll(&world, angle, angle, angle);
    return world;
}
