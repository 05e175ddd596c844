#include "platform/win/region_bands.h"
#include "platform/win/device_context.h"

#include <algorithm>
#include <utility>

RegionBands::RegionBands(const RECT& rectangle)
{
    const LONG left = std::min(rectangle.left, rectangle.right);
    const LONG right = std::max(rectangle.left, rectangle.right);
    const LONG top = std::min(rectangle.top, rectangle.bottom);
    const LONG bottom = std::max(rectangle.top, rectangle.bottom);
    if (left < right && top < bottom)
        bands_.push_back(Band{top, bottom, {Run{left, right}}});
}

void RegionBands::unite(const RegionBands& other)
{
    if (other.empty() || extendLastBand(other))
        return;
    // Only bands reaching below the other's top can change.
    const LONG otherTop = other.bands_.front().top;
    const auto firstTouched = std::partition_point(bands_.begin(), bands_.end(),
                                                   [&](const Band& band) { return band.bottom <= otherTop; });
    const std::vector<Band> touched(firstTouched, bands_.end());
    bands_.erase(firstTouched, bands_.end());
    for (Band& band : unionOf(touched, other.bands_))
        append(std::move(band));
}

// An outline is built a run at a time, left to right and top to bottom:
// each run lies in the rows of the last band, at or right of its last run.
// It is added at the end of that band (cut from the rows above it first)
// without going through the other bands' runs, so a row costs time in
// proportion to its runs.
bool RegionBands::extendLastBand(const RegionBands& other)
{
    if (bands_.empty() || other.bands_.size() != 1 || other.bands_.front().runs.size() != 1)
        return false;
    const Band& row = other.bands_.front();
    const Run& run = row.runs.front();
    Band& last = bands_.back();
    if (row.bottom != last.bottom || row.top < last.top || run.left < last.runs.back().left)
        return false;
    if (run.right <= last.runs.back().right)
        return true; // already inside
    if (last.top < row.top) {
        Band above{last.top, row.top, last.runs};
        last.top = row.top;
        bands_.insert(bands_.end() - 1, std::move(above));
    }
    Band& band = bands_.back();
    if (run.left <= band.runs.back().right)
        band.runs.back().right = run.right;
    else
        band.runs.push_back(run);
    // A row that has come to match the band above it joins that band.
    if (bands_.size() > 1) {
        Band& above = bands_[bands_.size() - 2];
        if (above.bottom == band.top && above.runs.size() == band.runs.size() &&
            above.runs.back() == band.runs.back() && above.runs == band.runs) {
            above.bottom = band.bottom;
            bands_.pop_back();
        }
    }
    return true;
}

int RegionBands::kind() const
{
    if (bands_.empty())
        return NULLREGION;
    return bands_.size() == 1 && bands_.front().runs.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::vector<RECT> RegionBands::rectangles() const
{
    std::vector<RECT> result;
    for (const Band& band : bands_)
        for (const Run& run : band.runs)
            result.push_back(RECT{run.left, band.top, run.right, band.bottom});
    return result;
}

// One pass over both lists, each already in order from the left.
std::vector<RegionBands::Run> RegionBands::mergedRuns(const std::vector<Run>* a, const std::vector<Run>* b)
{
    static const std::vector<Run> none;
    const std::vector<Run>& x = a != nullptr ? *a : none;
    const std::vector<Run>& y = b != nullptr ? *b : none;
    std::vector<Run> merged;
    merged.reserve(x.size() + y.size());
    std::size_t i = 0, j = 0;
    while (i < x.size() || j < y.size()) {
        const Run& run = j == y.size() || (i < x.size() && x[i].left <= y[j].left) ? x[i++] : y[j++];
        if (!merged.empty() && run.left <= merged.back().right)
            merged.back().right = std::max(merged.back().right, run.right);
        else
            merged.push_back(run);
    }
    return merged;
}

// Walks the edges of both band lists from the top; between two edges each
// list has at most one band, and the strip's runs are the union of theirs.
std::vector<RegionBands::Band> RegionBands::unionOf(const std::vector<Band>& a, const std::vector<Band>& b)
{
    std::vector<LONG> edges;
    for (const auto* list : {&a, &b})
        for (const Band& band : *list) {
            edges.push_back(band.top);
            edges.push_back(band.bottom);
        }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    RegionBands result;
    std::size_t i = 0, j = 0;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const LONG top = edges[k], bottom = edges[k + 1];
        while (i < a.size() && a[i].bottom <= top)
            ++i;
        while (j < b.size() && b[j].bottom <= top)
            ++j;
        const std::vector<Run>* runsA = i < a.size() && a[i].top <= top ? &a[i].runs : nullptr;
        const std::vector<Run>* runsB = j < b.size() && b[j].top <= top ? &b[j].runs : nullptr;
        result.append(Band{top, bottom, mergedRuns(runsA, runsB)});
    }
    return std::move(result.bands_);
}

void RegionBands::append(Band band)
{
    if (band.runs.empty())
        return;
    if (!bands_.empty() && bands_.back().bottom == band.top && bands_.back().runs == band.runs)
        bands_.back().bottom = band.bottom;
    else
        bands_.push_back(std::move(band));
}
