#pragma once
// What a frame's effects are made from: a plain value, taken once a frame
// from the player (under RenderMutex, by the window) and handed to every
// effect's update. Effects read nothing else of the playback.

#include <array>

// The current track's caption record: its title and who wrote it, as
// null-terminated text that the player owns and keeps through the frame.
struct TrackCaption {
    const char16_t* title = u"";
    const char16_t* credit = u"";
};

struct FrameInput {
    // Spectrum bands per channel.
    static constexpr int SpectrumSize = 64;
    using Spectrum = std::array<float, SpectrumSize>;

    // Seconds: on the timeline for the frame, since the start of its
    // current time window for an effect. A double, so that what turns or
    // scrolls stays smooth however long the program runs.
    double time = 0.0;
    // No part of the window can be seen in this frame: an effect with work of
    // its own for the picture may leave it until the picture is seen.
    bool hidden = false;
    // The two spectra of the player's last update, and whether the current
    // track's channel sounded then.
    Spectrum left{};
    Spectrum right{};
    bool playing = false;
    TrackCaption caption;
};
