#pragma once
// The trail of the sphere: the last few deformed copies, oldest first, each
// with the time it was made, so that each is drawn turned as it was then and
// fainter the older it is. The arrays are made once and reused in turn.

#include "effects/sphere_deformation.h"

#include <array>

class SphereHistory {
public:
    static constexpr int MaxSize = 6;

    // Keeps the `size` most recent copies (1 to MaxSize).
    explicit SphereHistory(int size);

    // Forgets every copy and holds one sphere collapsed to the centre, made
    // at time 0, until its array is reused.
    void start();
    // The array for a copy made at time t, appended as the newest: a fresh
    // one until `size` are held, then the oldest, which leaves the trail.
    // The caller fills it.
    SphereCopy& push(double t);

    int size() const { return capacity; }
    int count() const { return held; }
    // Copy i, 0 being the oldest held.
    const SphereCopy& copy(int i) const;
    double time(int i) const;

    // The strength of copy i of n, 0 to 255: the newest full, the oldest 1/n.
    static int blendLevel(int i, int n);
    // One turn every 8 seconds, counted in whole milliseconds.
    static float rotationAngle(double t);
    // The same angle about all three axes.
    static D3DXMATRIX rotation(double t);

private:
    int slot(int i) const { return (first + i) % capacity; }

    std::array<SphereCopy, MaxSize> arrays{};
    std::array<double, MaxSize> times{};
    int capacity;
    int first = 0;
    int held = 0;
};
