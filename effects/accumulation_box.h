#pragma once
// Where in the blur sphere's square target the accumulation can hold
// anything: the boxes of the sphere copies drawn in the last frames, widened
// by the points' reach. Outside it every pass of the blur leaves the pixels
// it would have drawn anyway (transparent black in the targets, the cover in
// the window), so the passes are clipped to it and cost the box instead of
// the square.

#include "effects/sphere_deformation.h"
#include "platform/gfx/d3dx9.h"
#include "platform/win/win_types.h"

#include <array>

class AccumulationBox {
public:
    // A fold keeps three quarters of a pixel's coverage less one step, so
    // even if the 8-bit rounding goes up every time, full coverage is gone
    // after 16 folds and its colour after one more. Lines drawn this long
    // ago have left nothing behind.
    static constexpr int RememberedFrames = 24;

    // For a square target `size` pixels wide.
    explicit AccumulationBox(int size);

    // The box of one copy's vertices, taken to clip space by `toClip` (row
    // vectors, as the effect's matrix before it is transposed); the whole
    // target when a vertex is near or behind the eye.
    RECT ofCopy(const SphereCopy& copy, const D3DXMATRIX& toClip) const;

    // The smallest box holding both; an empty box holds nothing.
    static RECT unite(const RECT& a, const RECT& b);

    // Forgets every frame: the targets were just cleared.
    void reset();
    // Ends a frame whose copies lie in `drawn`: the box of this frame and the
    // ones before it that the accumulation still remembers.
    RECT addFrame(const RECT& drawn);

private:
    int size;
    std::array<RECT, RememberedFrames> frames{};
    int next = 0;
};
