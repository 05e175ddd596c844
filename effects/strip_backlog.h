#pragma once
// The columns of the spectrum strip's hidden frames, kept until the strip is
// painted again, and which of them must then be painted for the strip to
// hold exactly the pixels it would hold had every frame been painted.
//
// Not always all of them. A lap is 482 frames, and within any 482 frames in
// a row every strip column from 0 to 500 is overwritten whole: 18 to 499 by
// the cursor's points, 0 to 17 and 500 by the fade band's nearest texel,
// which is opaque. So the last lap alone decides those columns. Columns 501
// to 511 are only ever blended, with the fade band's one colour and in the
// same order every lap, so once the strip has settled (SpectrumStripEffect
// waits for that before it lets columns go) they repeat from lap to lap:
// they come out right when the painted frames start at the same place in
// the lap as the hidden ones did. Hence at most a lap and the hidden frames'
// remainder of a lap.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// One frame's column: where the cursor was and the palette coordinate of
// each of its 64 rows.
struct StripColumn {
    static constexpr int HalfRows = 32;
    float cursor = 0;
    std::array<float, HalfRows> top{};    // rows 0 to 31
    std::array<float, HalfRows> bottom{}; // rows 32 to 63
};

class StripBacklog {
public:
    static constexpr int Lap = 482;
    // The most that is ever painted: a lap and a lap's remainder.
    static constexpr int Capacity = 2 * Lap - 1;

    void record(const StripColumn& column);
    bool empty() const { return hidden == 0; }
    // Columns held, at most Capacity.
    int size() const { return static_cast<int>(ring.size()); }
    // Frames recorded since the last drain.
    std::uint64_t hiddenFrames() const { return hidden; }

    // Hands the columns that must be painted to paint, oldest first, then
    // forgets every column and gives its memory back.
    void drain(const std::function<void(const StripColumn&)>& paint);

private:
    std::vector<StripColumn> ring; // grows to Capacity, then wraps
    std::size_t next = 0;          // where the next column goes once full
    std::uint64_t hidden = 0;
};
