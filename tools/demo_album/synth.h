// A small arranger and synthesiser: drums, bass, chords and a lead line on
// a chord progression, rendered to interleaved stereo floats.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

enum class Wave { Sine, Triangle, Saw, Square, Pulse };

struct TrackStyle {
    const char* fileName;
    double bpm;
    int rootNote; // MIDI note of the key's tonic
    bool minor;
    int progression; // which chord progression (0..3)
    Wave leadWave;
    Wave padWave;
    Wave bassWave;
    int drumPattern; // which groove (0..3)
    double leadPan;  // -1 left .. 1 right; its echo goes the other way
    uint32_t seed;   // the melody's dice
};

// `seconds` of the track at `rate` frames per second, values within -1..1.
std::vector<float> renderTrack(const TrackStyle& style, double seconds, int rate);

// Frames [first, first + count) of one endless sine of `hz` at half of full
// scale, the same in both channels: slices of it played one after another
// join without a break.
std::vector<float> toneSlice(double hz, long first, int count, int rate);

} // namespace demo
