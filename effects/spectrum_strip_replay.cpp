// The spectrum strip paints the columns of hidden frames when it is shown
// again.
#include "effects/spectrum_strip_effect.h"

#include <vector>

// Oldest first, as they would have been painted. A band that stays left of
// column 500 is left out when the 128 frames after it are painted too: their
// points cover every column it would fade.
void SpectrumStripEffect::paintRecorded()
{
    if (backlog.empty())
        return;
    const std::uint64_t hidden = backlog.hiddenFrames();
    std::vector<StripColumn> columns;
    columns.reserve(static_cast<std::size_t>(backlog.size()));
    backlog.drain([&](const StripColumn& column) { columns.push_back(column); });
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const bool overwritten =
            columns[c].cursor + FadeBandWidth <= lastColumn && columns.size() - 1 - c >= FadeBandWidth;
        paintColumn(columns[c], !overwritten);
    }
    // The columns left out are in the strip too, overwritten (StripBacklog).
    paintedFrames += hidden;
}
