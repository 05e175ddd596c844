// Regions: unions of rectangles kept in bands, with the classic result kinds.
#include "platform/win/gdi_handles.h"
#include "platform/win/windows.h"
#include "support/region_rectangles.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// The union of the rectangles, made as the outline is: one region that
// every rectangle is combined into. Returns the last CombineRgn result.
std::pair<HRGN, int> unionOf(const std::vector<RECT>& parts)
{
    // An empty region is the neutral start for a union. The handle goes back to the caller, who
    // has to delete it.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // This is what an empty list of parts returns, since CombineRgn is then not called at all.
    int kind = NULLREGION;
    for (const RECT& r : parts) {
        HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        // The growing region is both destination and first source, so the order of the parts
        // decides which shapes it passes through. The result does not depend on the part's handle,
        // which is deleted straight after.
        kind = CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    }
    return {region, kind};
}

// Each case compares the exact list of rectangles, not just the area covered, so a band split in
// the wrong place or left unjoined fails even when the pixels are right.
TEST(Regions, UnionsComeOutInBandsWithTheirKind)
{
    // Right and bottom edges are exclusive. In the overlapping squares the edges at y = 0, 5, 10
    // and 15 cut three bands, and in the middle one the runs 0..10 and 5..15 merge into 0..15. The
    // row at y = 4..5 cuts the tall square into 0..4, 4..5 and 5..10, which with its own run makes
    // four rectangles.
    const struct {
        const char* what;
        std::vector<RECT> parts;
        int kind;
        std::vector<Box> rectangles;
    } cases[] = {
        {"nothing", {}, NULLREGION, {}},
        {"one rectangle", {{1, 2, 5, 7}}, SIMPLEREGION, {{1, 2, 5, 7}}},
        {"no area", {{3, 3, 3, 9}, {0, 4, 8, 4}}, NULLREGION, {}},
        {"swapped corners", {{10, 10, 0, 0}}, SIMPLEREGION, {{0, 0, 10, 10}}},
        {"side by side, touching", {{0, 0, 5, 1}, {5, 0, 10, 1}}, SIMPLEREGION, {{0, 0, 10, 1}}},
        {"rows one under the other",
         {{0, 0, 10, 1}, {0, 1, 10, 2}, {0, 2, 10, 3}},
         SIMPLEREGION,
         {{0, 0, 10, 3}}},
        {"rows from the bottom up", {{0, 2, 4, 3}, {0, 1, 4, 2}, {0, 0, 4, 1}}, SIMPLEREGION, {{0, 0, 4, 3}}},
        {"two runs in a row", {{0, 0, 2, 1}, {4, 0, 6, 1}}, COMPLEXREGION, {{0, 0, 2, 1}, {4, 0, 6, 1}}},
        {"one inside the other", {{0, 0, 10, 10}, {2, 2, 4, 4}}, SIMPLEREGION, {{0, 0, 10, 10}}},
        {"overlapping squares",
         {{0, 0, 10, 10}, {5, 5, 15, 15}},
         COMPLEXREGION,
         {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {"a row through a band splits it",
         {{0, 0, 10, 10}, {20, 4, 30, 5}},
         COMPLEXREGION,
         {{0, 0, 10, 4}, {0, 4, 10, 5}, {20, 4, 30, 5}, {0, 5, 10, 10}}},
        {"a gap filled joins the bands",
         {{0, 0, 4, 1}, {0, 2, 4, 3}, {0, 1, 4, 2}},
         SIMPLEREGION,
         {{0, 0, 4, 3}}},
        {"an empty rectangle changes nothing", {{0, 0, 4, 4}, {9, 9, 9, 9}}, SIMPLEREGION, {{0, 0, 4, 4}}},
    };
    for (const auto& c : cases) {
        auto [region, kind] = unionOf(c.parts);
        // These are EXPECTs so that a mismatch still lets the loop reach DeleteObject and go on to
        // the next case.
        EXPECT_EQ(kind, c.kind) << c.what;
        EXPECT_EQ(rectanglesOf(region), c.rectangles) << c.what;
        EXPECT_TRUE(DeleteObject(region)) << c.what;
    }
}

// Many random rectangles in random order cover exactly the pixels of their
// union, and the bands are in their one form: runs apart, bands that touch
// differ, everything in (y, x) order.
TEST(Regions, RandomUnionsCoverTheirPixelsInCanonicalBands)
{
    // A fixed seed gives the same rectangles on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<RECT> parts;
        std::set<std::pair<int, int>> pixels;
        for (int i = 0; i < 60; ++i) {
            const int left = random() % 40, top = random() % 40;
            // Widths run from 0 to 7 and heights from 0 to 3, so some rectangles have no area.
            // They are still passed to unionOf but add nothing to the expected pixels.
            const int right = left + random() % 8, bottom = top + random() % 4;
            parts.push_back({left, top, right, bottom});
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    pixels.insert({x, y});
        }
        auto [region, kind] = unionOf(parts);
        // A set drops duplicates, so comparing it with the expected pixels could not show an
        // overlap. The result of each insert is checked for that reason.
        std::set<std::pair<int, int>> covered;
        const std::vector<Box> rectangles = rectanglesOf(region);
        for (std::size_t i = 0; i < rectangles.size(); ++i) {
            const auto [left, top, right, bottom] = rectangles[i];
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    EXPECT_TRUE(covered.insert({x, y}).second) << "rectangles overlap at " << x << "," << y;
            if (i == 0)
                continue;
            const auto [previousLeft, previousTop, previousRight, previousBottom] = rectangles[i - 1];
            // An equal top means the same band, so the bottoms must agree as well. The gap must be
            // strict: runs 0..5 and 5..10 would have to come out as a single run 0..10.
            if (previousTop == top) {
                EXPECT_EQ(previousBottom, bottom);
                EXPECT_LT(previousRight, left) << "runs of one band touch";
            } else {
                // Equality is allowed here because one band may begin right where the band above
                // it ends.
                EXPECT_LE(previousBottom, top) << "bands out of order";
            }
        }
        EXPECT_EQ(covered, pixels) << "round " << round;
        // unionOf returns the kind from the last combine, so it must fit the final count: none,
        // one, or more than one rectangle.
        EXPECT_EQ(kind, rectangles.empty()       ? NULLREGION
                        : rectangles.size() == 1 ? SIMPLEREGION
                                                 : COMPLEXREGION);
        DeleteObject(region);
    }
}

// An outline is built run by run in scan order, which takes a short way;
// the same runs given bottom row first go the general way. Both give the
// same bands, rows that repeat the row above them joined into one band.
TEST(Regions, RunsInScanOrderGiveTheSameBandsAsAnyOrder)
{
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        std::vector<RECT> runs;
        std::vector<RECT> row;
        for (int y = 0; y < 40; ++y) {
            // The first row has nothing to repeat and must be filled. Later rows keep the old runs
            // about one time in three, which produces the equal neighbours that have to be joined.
            if (y == 0 || random() % 3 != 0) { // else the row above repeats
                row.clear();
                // Runs start below x = 60 but may end beyond it, at 64 at most.
                for (int x = static_cast<int>(random() % 4); x < 60;) {
                    const int width = 1 + static_cast<int>(random() % 5);
                    row.push_back({x, 0, x + width, 1});
                    // The added 1 keeps a gap of at least one pixel. A run 2..5 is followed by one
                    // that starts somewhere from 6 to 9, so runs of one row do not touch.
                    x += width + 1 + static_cast<int>(random() % 4);
                }
            }
            // The stored rows hold only placeholder y values; the real ones are filled in here.
            for (const RECT& r : row)
                runs.push_back({r.left, y, r.right, y + 1});
        }
        auto [scanned, scannedKind] = unionOf(runs);
        // Reversing the whole list also turns each row round, so its runs arrive from right to
        // left.
        std::vector<RECT> bottomUp;
        for (auto r = runs.rbegin(); r != runs.rend(); ++r)
            bottomUp.push_back(*r);
        auto [general, generalKind] = unionOf(bottomUp);
        EXPECT_EQ(rectanglesOf(scanned), rectanglesOf(general)) << "round " << round;
        EXPECT_EQ(scannedKind, generalKind);
        DeleteObject(scanned);
        DeleteObject(general);
    }
}

TEST(Regions, BadHandlesAndOtherModesGiveErrorAndChangeNothing)
{
    HRGN target = CreateRectRgn(0, 0, 2, 2);
    HRGN other = CreateRectRgn(5, 5, 6, 6);
    HRGN gone = CreateRectRgn(0, 0, 9, 9);
    // The checks below rely on a stale handle, so the test stops if this delete fails. It creates
    // no new region until the last use of the stale handle is over, so the old value cannot come
    // to name a fresh region.
    ASSERT_TRUE(DeleteObject(gone));
    EXPECT_FALSE(DeleteObject(gone));

    EXPECT_EQ(CombineRgn(target, target, gone, RGN_OR), ERROR);
    EXPECT_EQ(CombineRgn(gone, target, other, RGN_OR), ERROR);
    // Both sources and the destination are good here, so the mode alone has to cause the error.
    EXPECT_EQ(CombineRgn(target, target, other, RGN_OR + 1), ERROR);
    // The address of a local int is a non-null value that was not handed out as a region.
    int notARegion = 0;
    EXPECT_EQ(CombineRgn(target, reinterpret_cast<HRGN>(&notARegion), other, RGN_OR), ERROR);
    // Three of the four failed calls had target as their destination, so this shows that a refused
    // call leaves it untouched.
    EXPECT_EQ(rectanglesOf(target), (std::vector<Box>{{0, 0, 2, 2}}));

    // The destination may be the second source, or neither.
    EXPECT_EQ(CombineRgn(other, target, other, RGN_OR), COMPLEXREGION);
    HRGN third = CreateRectRgn(0, 0, 0, 0);
    // A region joined with itself is the same region, so one rectangle stays SIMPLEREGION.
    EXPECT_EQ(CombineRgn(third, target, target, RGN_OR), SIMPLEREGION);
    EXPECT_EQ(rectanglesOf(third), (std::vector<Box>{{0, 0, 2, 2}}));
    EXPECT_EQ(rectanglesOf(other), (std::vector<Box>{{0, 0, 2, 2}, {5, 5, 6, 6}}));
    for (HRGN r : {target, other, third})
        EXPECT_TRUE(DeleteObject(r));
}

} // namespace
