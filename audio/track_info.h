#pragma once
// What the captions show for one track.

#include <string>

struct TrackInfo {
    std::u16string title;
    std::u16string credit;
};
