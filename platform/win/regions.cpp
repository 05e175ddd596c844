// Regions made of rectangles, combined by union.
#include "platform/win/gdi_handles.h"
#include "platform/win/region.h"

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // The constructor puts swapped corners in order, and a rectangle without area gives an empty
    // region rather than an error.
    HRGN__ region{RegionBands(RECT{left, top, right, bottom})};
    const auto lock = lockGdi();
    return addRegion(std::move(region));
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode)
{
    const auto lock = lockGdi();
    HRGN target = findRegion(destination);
    HRGN first = findRegion(source1);
    HRGN second = findRegion(source2);
    // All checks come before the first write, so a refused call leaves the destination as it was.
    if (target == nullptr || first == nullptr || second == nullptr || mode != RGN_OR)
        return ERROR;
    if (target == first) {
        target->shape.unite(second->shape);
    } else {
        // Built apart from the target, so a destination that is also the second source is read in
        // full before it is overwritten.
        RegionBands result = first->shape;
        result.unite(second->shape);
        target->shape = std::move(result);
    }
    return target->shape.kind();
}
