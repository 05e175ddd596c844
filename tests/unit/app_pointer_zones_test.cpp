// The pointer zones of the window: the panel's hot zone and the transport
// buttons' click zones, as tables of points on and around their edges.

#include "app/pointer_zones.h"

#include <gtest/gtest.h>

namespace {

TEST(ClickZones, PointsOnAndAroundTheButtons)
{
    const struct {
        int x, y;
        ClickZone zone;
    } cases[] = {
        // Bounds are inclusive on every side.
        {234, 43, ClickZone::Previous},
        {273, 49, ClickZone::Previous},
        {233, 45, ClickZone::None},
        {273, 50, ClickZone::None},
        {234, 42, ClickZone::None},
        // The gap between previous and next drags.
        {274, 45, ClickZone::None},
        {275, 43, ClickZone::Next},
        {314, 49, ClickZone::Next},
        {315, 45, ClickZone::None},
        {336, 46, ClickZone::None},
        {337, 42, ClickZone::Stop},
        {368, 50, ClickZone::Stop},
        {369, 46, ClickZone::None},
        {371, 46, ClickZone::None},
        {372, 42, ClickZone::Pause},
        {403, 50, ClickZone::Pause},
        {404, 46, ClickZone::None},
        {405, 46, ClickZone::None},
        {406, 42, ClickZone::Play},
        {437, 50, ClickZone::Play},
        {438, 46, ClickZone::None},
        {406, 51, ClickZone::None},
        // The three painted marks swallow the click.
        {117, 30, ClickZone::Swallowed},
        {108, 22, ClickZone::Swallowed},
        {126, 38, ClickZone::Swallowed},
        {144, 22, ClickZone::Swallowed},
        {162, 38, ClickZone::Swallowed},
        {180, 22, ClickZone::Swallowed},
        {198, 38, ClickZone::Swallowed},
        {127, 30, ClickZone::None},
        {117, 39, ClickZone::None},
        {143, 30, ClickZone::None},
        {199, 30, ClickZone::None},
        // Far away, and the largest position a message can carry.
        {0, 0, ClickZone::None},
        {256, 300, ClickZone::None},
        {65535, 65535, ClickZone::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clickZoneAt({c.x, c.y}), c.zone) << "(" << c.x << ", " << c.y << ")";
}

TEST(PanelZone, ShowsStrictlyInsideTheStrip)
{
    const struct {
        int x, y;
        bool inside;
    } cases[] = {
        {61, 21, true},   {459, 79, true},  {300, 30, true},  {60, 50, false},
        {459, 80, false}, {460, 50, false}, {100, 20, false}, {0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isInPanelZone({c.x, c.y}), c.inside) << "(" << c.x << ", " << c.y << ")";
}

TEST(PointerPosition, LowWordIsXHighWordIsYBothUnsigned)
{
    const struct {
        LPARAM lParam;
        int x, y;
    } cases[] = {
        {MAKELPARAM(300, 30), 300, 30},
        {MAKELPARAM(0xFFFF, 0x8000), 65535, 32768},
        // Bits above the two words are not part of the position.
        {static_cast<LPARAM>(0x1234'0005'0007LL), 7, 5},
    };
    for (const auto& c : cases) {
        const PointerPosition point = pointerPositionOf(c.lParam);
        EXPECT_EQ(point.x, c.x);
        EXPECT_EQ(point.y, c.y);
    }
}

// At scale 2 the window's pixels are halved, rounding down, before any zone
// sees them: device (590, 92) is Next's (295, 46).
TEST(PointerPosition, HalvedAtScaleTwo)
{
    const struct {
        int scale, x, y, playerX, playerY;
    } cases[] = {
        {1, 591, 93, 591, 93}, {2, 590, 92, 295, 46},     {2, 591, 93, 295, 46},
        {2, 0, 1, 0, 0},       {2, 1023, 1023, 511, 511},
    };
    for (const auto& c : cases) {
        const LPARAM lParam = MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y));
        const PointerPosition point = pointerPositionOf(playerPixelsOf(lParam, c.scale));
        EXPECT_EQ(point.x, c.playerX) << c.x;
        EXPECT_EQ(point.y, c.playerY) << c.y;
    }
    EXPECT_EQ(clickZoneAt(pointerPositionOf(playerPixelsOf(MAKELPARAM(590, 92), 2))), ClickZone::Next);
}

} // namespace
