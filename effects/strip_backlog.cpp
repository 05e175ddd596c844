#include "effects/strip_backlog.h"

void StripBacklog::record(const StripColumn& column)
{
    if (ring.size() < Capacity) {
        ring.push_back(column);
    } else {
        ring[next] = column;
        next = (next + 1) % Capacity;
    }
    ++hidden;
}

void StripBacklog::drain(const std::function<void(const StripColumn&)>& paint)
{
    const std::uint64_t count = hidden <= Capacity ? hidden : Lap + hidden % Lap;
    // The oldest column held is at next once the ring is full, else at 0.
    const std::size_t oldest = ring.size() < Capacity ? 0 : next;
    for (std::size_t k = ring.size() - count; k < ring.size(); ++k)
        paint(ring[(oldest + k) % ring.size()]);
    std::vector<StripColumn>().swap(ring);
    next = 0;
    hidden = 0;
}
