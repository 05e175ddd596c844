/*
 * Turns the position in a mouse message into a zone of the player. The packed position is divided
 * by the pixel scale, unpacked into a point, and the point is then tested against the panel's
 * rectangle or the table of click zones. No state is kept between calls.
 */
#include "app/pointer_zones.h"

namespace {

// Inclusive bounds. The zones do not overlap; they are tested in this order.
struct ZoneBounds {
    int left, top, right, bottom;
    ClickZone zone;
};

constexpr ZoneBounds ClickZones[] = {
    {234, 43, 273, 49, ClickZone::Previous},  {275, 43, 314, 49, ClickZone::Next},
    {337, 42, 368, 50, ClickZone::Stop},      {372, 42, 403, 50, ClickZone::Pause},
    {406, 42, 437, 50, ClickZone::Play},      {108, 22, 126, 38, ClickZone::Swallowed},
    {144, 22, 162, 38, ClickZone::Swallowed}, {180, 22, 198, 38, ClickZone::Swallowed},
};

} // namespace

PointerPosition pointerPositionOf(LPARAM lParam)
{
    // An x of -1 reads as 65535, which lies outside every zone.
    const auto packed = static_cast<std::uintptr_t>(lParam);
    return {LOWORD(packed), HIWORD(packed)};
}

LPARAM playerPixelsOf(LPARAM lParam, int pixelScale)
{
    if (pixelScale <= 1)
        return lParam;
    const PointerPosition point = pointerPositionOf(lParam);
    // At scale 2 a window x of 469 becomes 234, the first column of Previous, while 467 becomes
    // 233 and misses it.
    return MAKELPARAM(static_cast<WORD>(point.x / pixelScale), static_cast<WORD>(point.y / pixelScale));
}

bool isInPanelZone(PointerPosition point)
{
    return 60 < point.x && point.x < 460 && 20 < point.y && point.y < 80;
}

ClickZone clickZoneAt(PointerPosition point)
{
    for (const ZoneBounds& bounds : ClickZones) {
        const bool inside = bounds.left <= point.x && point.x <= bounds.right && bounds.top <= point.y &&
                            point.y <= bounds.bottom;
        if (inside)
            return bounds.zone;
    }
    return ClickZone::None;
}
