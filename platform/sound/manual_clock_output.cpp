/*
 * Draws the mix from its source in steps of at most kStepFrames, waiting before each until enough
 * is decoded; 2500 frames are mixed as 1024, 1024 and 452.
 */
#include "platform/sound/manual_clock_output.h"

#include <algorithm>

namespace sound {
namespace {
constexpr int kStepFrames = 1024; // like one device buffer
} // namespace

bool ManualClockOutput::start(MixSource* source)
{
    source_ = source;
    buffer_.resize(2 * kStepFrames);
    return true;
}

void ManualClockOutput::advance(int frames, std::vector<float>* recorded)
{
    // Before start() and after stop() there is no source, so nothing is appended.
    while (source_ && frames > 0) {
        const int step = std::min(frames, kStepFrames);
        source_->waitUntilReady(step);
        source_->render(buffer_.data(), step);
        if (recorded)
            recorded->insert(recorded->end(), buffer_.begin(), buffer_.begin() + 2 * step);
        frames -= step;
    }
}

} // namespace sound
