/*
 * Projects sphere copies to pixel boxes and keeps the boxes of recent frames in a ring. A caller
 * takes ofCopy for each copy, joins the results with unite and hands the frame's box to addFrame
 * once, which returns the union over the ring. Where a projection cannot be trusted, the whole
 * target is returned, since too large a box only costs time.
 */
#include "effects/accumulation_box.h"

#include <algorithm>
#include <cmath>

namespace {

// Half the points' size and a pixel for lines and rounding.
constexpr float Reach = 3.0f + 2.0f;
// The projection's near plane: a vertex nearer the eye is clipped away and
// its line reaches the target's edge somewhere else.
constexpr float NearestDepth = 1.0f;

} // namespace

RECT AccumulationBox::unite(const RECT& a, const RECT& b)
{
    if (a.left >= a.right || a.top >= a.bottom)
        return b;
    if (b.left >= b.right || b.top >= b.bottom)
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

AccumulationBox::AccumulationBox(int targetSize) : size(targetSize) {}

RECT AccumulationBox::ofCopy(const SphereCopy& copy, const D3DXMATRIX& m) const
{
    const RECT whole{0, 0, size, size};
    const float half = static_cast<float>(size) / 2.0f;
    float left = static_cast<float>(size), top = left, right = 0.0f, bottom = 0.0f;
    for (int k = 0; k < SphereModel::VertexCount; ++k) {
        const D3DXVECTOR3& p = copy[k];
        const float w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
        // Written as a negated comparison so that a NaN depth also takes this way out.
        if (!(w >= NearestDepth))
            return whole;
        const float x = (p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41) / w;
        const float y = (p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42) / w;
        if (!std::isfinite(x) || !std::isfinite(y))
            return whole;
        // Maps -1..1 to pixels with y turned over: at size 256, x = 0.5 gives 192 and y = 0.5
        // gives 64.
        left = std::min(left, (x + 1.0f) * half);
        right = std::max(right, (x + 1.0f) * half);
        top = std::min(top, (1.0f - y) * half);
        bottom = std::max(bottom, (1.0f - y) * half);
    }
    auto clamp = [&](float value) {
        return static_cast<LONG>(std::clamp(value, 0.0f, static_cast<float>(size)));
    };
    return RECT{clamp(std::floor(left - Reach)), clamp(std::floor(top - Reach)),
                clamp(std::ceil(right + Reach)), clamp(std::ceil(bottom + Reach))};
}

void AccumulationBox::reset()
{
    frames.fill(RECT{});
    next = 0;
}

RECT AccumulationBox::addFrame(const RECT& drawn)
{
    // Overwrites the oldest entry once the ring is full. Slots not yet filled are empty
    // rectangles, which unite passes over.
    frames[next] = drawn;
    next = (next + 1) % RememberedFrames;
    RECT box{};
    for (const RECT& frame : frames)
        box = unite(box, frame);
    return box;
}
