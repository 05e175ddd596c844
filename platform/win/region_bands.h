#pragma once
// A set of pixels kept the way regions are classically kept: horizontal
// bands, top to bottom, each with its runs of pixels, left to right. Runs
// that touch are one run, and two bands that touch with the same runs are
// one band, so one set has one form and its rectangles come out in the
// order (y, then x) that X's shapes take.

#include "platform/win/win_types.h"

#include <vector>

class RegionBands {
public:
    RegionBands() = default;
    // Empty when the rectangle has no area.
    explicit RegionBands(const RECT& rectangle);

    // This set becomes its union with the other. Bands above the other's
    // top are left as they are, so adding rows from the top down costs
    // little.
    void unite(const RegionBands& other);

    bool empty() const { return bands_.empty(); }
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int kind() const;
    std::vector<RECT> rectangles() const;

    bool operator==(const RegionBands&) const = default;

private:
    struct Run {
        LONG left, right;
        bool operator==(const Run&) const = default;
    };
    struct Band {
        LONG top, bottom;
        std::vector<Run> runs;
        bool operator==(const Band&) const = default;
    };

    bool extendLastBand(const RegionBands& other);
    static std::vector<Run> mergedRuns(const std::vector<Run>* a, const std::vector<Run>* b);
    static std::vector<Band> unionOf(const std::vector<Band>& a, const std::vector<Band>& b);
    void append(Band band);

    std::vector<Band> bands_;
};
