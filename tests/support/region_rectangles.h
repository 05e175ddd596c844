#pragma once
// The rectangles a region of the window layer is made of, as the layer
// keeps them: what the region and outline tests compare.

#include <array>
#include <vector>

#include "platform/win/gdi_handles.h"
#include "platform/win/windows.h"

// Left, top, right, bottom.
using Box = std::array<LONG, 4>;

inline std::vector<Box> rectanglesOf(HRGN region)
{
    const auto lock = lockGdi();
    std::vector<Box> boxes;
    if (HRGN found = findRegion(region))
        for (const RECT& r : found->shape.rectangles())
            boxes.push_back({r.left, r.top, r.right, r.bottom});
    return boxes;
}
