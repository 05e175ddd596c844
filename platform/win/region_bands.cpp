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
    if (other.empty())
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

std::vector<RegionBands::Run> RegionBands::mergedRuns(const std::vector<Run>* a, const std::vector<Run>* b)
{
    std::vector<Run> all;
    if (a != nullptr)
        all = *a;
    if (b != nullptr)
        all.insert(all.end(), b->begin(), b->end());
    std::sort(all.begin(), all.end(), [](const Run& x, const Run& y) { return x.left < y.left; });
    std::vector<Run> merged;
    for (const Run& run : all) {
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
