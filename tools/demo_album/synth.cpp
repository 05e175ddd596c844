/*
 * Builds a track by adding voices into one zeroed stereo buffer. renderTrack runs drums, harmony
 * and lead in turn, each placing its sounds through Mix::add, which drops frames outside the
 * buffer; then the end is faded and the sum clamped. Drums and lead draw from the same Dice, so
 * adding, removing or reordering draws changes the melody that follows. toneSlice stands apart and
 * computes each frame from its absolute position.
 */
#include "tools/demo_album/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace demo {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Deterministic dice (xorshift32).
class Dice {
public:
    // A zero state would stay zero for good under shifts and xors, so seed 0 becomes 1.
    explicit Dice(uint32_t seed) : state_(seed ? seed : 1u) {}
    uint32_t next()
    {
        // The shifts must stay in this order to keep the sequence. From state 1 the steps give
        // 8193, 8193 and 270369.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Gives 0 to n - 1; n must be positive.
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
    float noise() { return static_cast<float>(next()) / 2147483648.0f - 1.0f; }

private:
    uint32_t state_;
};

// Note 69 is 440 Hz and twelve notes double it, so 57 gives 220 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

double waveAt(Wave wave, double phase)
{ // phase in cycles
    // Taking the floor keeps p at 0 or above for negative phases too: -0.25 becomes 0.75. The
    // pulse is high for a quarter of the cycle, and its low level of -0.33 keeps the average close
    // to zero.
    const double p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * p);
    case Wave::Triangle: return 4.0 * std::fabs(p - 0.5) - 1.0;
    case Wave::Saw: return 2.0 * p - 1.0;
    case Wave::Square: return p < 0.5 ? 1.0 : -1.0;
    case Wave::Pulse: return p < 0.25 ? 1.0 : -0.33;
    }
    return 0.0;
}

// Scale degrees (0 = tonic) of each progression's four chords.
constexpr int kProgressions[4][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {5, 3, 0, 4}, {0, 3, 4, 4}};
// Semitones above the tonic for each of the seven degrees.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

int scaleNote(const TrackStyle& style, int degree)
{
    const int* steps = style.minor ? kMinor : kMajor;
    // Division truncates towards zero, so negative degrees need their own rounding down. Degree -1
    // gives octave -1 and index 6, the seventh just below the tonic; degree 9 gives octave 1 and
    // index 2.
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    return style.rootNote + 12 * octave + steps[degree - 7 * octave];
}

struct Mix {
    std::vector<float>& out;
    int rate;
    void add(long frame, double left, double right)
    {
        // Notes and echoes may run past the end of the track; their surplus frames are dropped
        // here, so callers need not trim them.
        if (frame < 0 || 2 * frame + 1 >= static_cast<long>(out.size()))
            return;
        out[2 * frame] += static_cast<float>(left);
        out[2 * frame + 1] += static_cast<float>(right);
    }
};

// One note with a short attack and an exponential decay.
void playNote(Mix& mix, double start, double length, double hz, Wave wave, double amp, double pan,
              double decay)
{
    const long first = std::lround(start * mix.rate);
    const long count = std::lround(length * mix.rate);
    // Panning only lowers the far side: 0.7 gives left 0.3 and right 1.0, while 0 leaves both at
    // full level.
    const double left = amp * std::min(1.0, 1.0 - pan);
    const double right = amp * std::min(1.0, 1.0 + pan);
    const long attack = mix.rate / 200;
    const long release = mix.rate / 50;
    for (long i = 0; i < count; ++i) {
        // decay is the time in seconds in which the level falls to 1/e.
        double env = std::exp(-static_cast<double>(i) / (decay * mix.rate));
        if (i < attack)
            env *= static_cast<double>(i) / attack;
        // The exponential has not reached zero when the note stops, so the last fiftieth of a
        // second is ramped down to avoid a click.
        if (count - i < release)
            env *= static_cast<double>(count - i) / release;
        const double v = env * waveAt(wave, hz * i / mix.rate);
        mix.add(first + i, left * v, right * v);
    }
}

void kick(Mix& mix, double start, double amp)
{
    const long first = std::lround(start * mix.rate);
    double phase = 0.0;
    for (long i = 0; i < mix.rate / 4; ++i) {
        const double t = static_cast<double>(i) / mix.rate;
        // The pitch falls from 160 Hz towards 50 Hz, so the phase is summed frame by frame;
        // multiplying the current frequency by the time would give the wrong pitch.
        phase += (50.0 + 110.0 * std::exp(-t * 30.0)) / mix.rate;
        const double v = amp * std::exp(-t * 14.0) * std::sin(kTwoPi * phase);
        mix.add(first + i, v, v);
    }
}

void snare(Mix& mix, Dice& dice, double start, double amp)
{
    const long first = std::lround(start * mix.rate);
    // One noise value is drawn per frame, even past the end of the buffer. The rate and the number
    // of hits therefore also decide where the lead's draws begin.
    for (long i = 0; i < mix.rate / 5; ++i) {
        const double t = static_cast<double>(i) / mix.rate;
        const double tone = 0.5 * std::sin(kTwoPi * 185.0 * t) * std::exp(-t * 30.0);
        const double v = amp * (tone + dice.noise() * std::exp(-t * 22.0));
        mix.add(first + i, 0.9 * v, 0.7 * v);
    }
}

void hat(Mix& mix, Dice& dice, double start, double amp)
{
    const long first = std::lround(start * mix.rate);
    double low = 0.0;
    for (long i = 0; i < mix.rate / 20; ++i) {
        const double t = static_cast<double>(i) / mix.rate;
        const double n = dice.noise();
        // low follows the noise slowly, so subtracting it leaves mainly the high frequencies.
        low += 0.3 * (n - low);
        const double v = amp * (n - low) * std::exp(-t * 90.0);
        mix.add(first + i, 0.35 * v, v);
    }
}

// Which sixteenths of a bar carry kick (k), snare (s) and hat (h).
constexpr const char* kGrooves[4] = {"k.h.s.h.k.hks.h.", "k.hhs.h.k.k.s.hh", "k..hs..hk.k.s..h",
                                     "k.h.k.h.s.h.k.hs"};

void drums(Mix& mix, Dice& dice, const TrackStyle& style, double seconds)
{
    // A quarter of a beat: 0.125 s at 120 bpm. Sixteen of them make 2 s, the same bar that harmony
    // gets from 240 / bpm.
    const double sixteenth = 15.0 / style.bpm;
    const char* groove = kGrooves[style.drumPattern % 4];
    for (int step = 0; step * sixteenth < seconds; ++step) {
        const double at = step * sixteenth;
        // Each groove string needs exactly 16 characters for this index, and one step carries one
        // drum at most.
        switch (groove[step % 16]) {
        case 'k': kick(mix, at, 0.55); break;
        case 's': snare(mix, dice, at, 0.22); break;
        case 'h': hat(mix, dice, at, 0.12); break;
        default: break;
        }
    }
}

void harmony(Mix& mix, const TrackStyle& style, double seconds)
{
    const double bar = 240.0 / style.bpm;
    for (int b = 0; b * bar < seconds; ++b) {
        const int degree = kProgressions[style.progression % 4][b % 4];
        const double at = b * bar;
        // Bass on the eighths, the chord's root two octaves down.
        for (int e = 0; e < 8; ++e) {
            // The fourth and eighth notes of the bar jump up an octave.
            const int note = scaleNote(style, degree) - 24 + (e % 4 == 3 ? 12 : 0);
            playNote(mix, at + e * bar / 8, bar / 8, noteHz(note), style.bassWave, 0.16, 0.0, 0.25);
        }
        // Chord tones spread: root and fifth to the left, third and octave right.
        const int tones[4] = {scaleNote(style, degree), scaleNote(style, degree + 4),
                              scaleNote(style, degree + 2), scaleNote(style, degree + 7)};
        // The tones are steps within the scale, so the key decides whether a chord is major or
        // minor.
        for (int t = 0; t < 4; ++t)
            playNote(mix, at, bar, noteHz(tones[t]), style.padWave, 0.045, t < 2 ? -0.7 : 0.7, 2.0);
    }
}

void lead(Mix& mix, Dice& dice, const TrackStyle& style, double seconds)
{
    const double eighth = 30.0 / style.bpm;
    // One and a half eighths: 0.375 s at 120 bpm.
    const double echo = 3.0 * eighth / 2.0;
    int degree = 7;
    for (int e = 0; e * eighth < seconds; ++e) {
        if (dice.below(4) == 0)
            continue; // a rest
        // Moves by -2 to +2 degrees from the last sounded note, as rests leave degree alone. The
        // clamp keeps the line between degrees 3 and 14.
        degree = std::clamp(degree + dice.below(5) - 2, 3, 14);
        // A note of two eighths can overlap the next one, since the loop advances by one eighth
        // regardless.
        const int length = 1 + dice.below(2);
        const double hz = noteHz(scaleNote(style, degree));
        playNote(mix, e * eighth, length * eighth, hz, style.leadWave, 0.11, style.leadPan, 0.4);
        playNote(mix, e * eighth + echo, length * eighth, hz, style.leadWave, 0.05, -style.leadPan, 0.3);
    }
}

void fadeEnds(std::vector<float>& out, int rate)
{
    const long frames = static_cast<long>(out.size() / 2);
    // The fade lasts one second, or a quarter of a shorter track: 0.5 s for 2 s. It counts back
    // from the last frame, which gets gain 0.
    const long fade = std::min<long>(rate, frames / 4);
    for (long i = 0; i < fade; ++i) {
        const float gain = static_cast<float>(i) / fade;
        out[2 * (frames - 1 - i)] *= gain;
        out[2 * (frames - 1 - i) + 1] *= gain;
    }
}

} // namespace

std::vector<float> renderTrack(const TrackStyle& style, double seconds, int rate)
{
    // The buffer must start at zero because the voices only add to it.
    std::vector<float> out(2 * static_cast<size_t>(std::lround(seconds * rate)), 0.0f);
    Mix mix{out, rate};
    Dice dice(style.seed);
    drums(mix, dice, style, seconds);
    harmony(mix, style, seconds);
    lead(mix, dice, style, seconds);
    fadeEnds(out, rate);
    // Summed voices can exceed full scale, so the clamp comes last.
    for (float& v : out)
        v = std::clamp(v, -1.0f, 1.0f);
    return out;
}

std::vector<float> toneSlice(double hz, long first, int count, int rate)
{
    std::vector<float> samples(2 * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The phase from whole cycles and the rest, so that far slices are as exact as near ones.
        const long frame = first + i;
        // At 440.5 Hz and rate 44100, frame 44100 is 440.5 cycles in, and only the 0.5 goes into
        // the sine.
        const double cycles = hz * static_cast<double>(frame) / rate;
        const float value = 0.5f * static_cast<float>(std::sin(kTwoPi * (cycles - std::floor(cycles))));
        samples[2 * i] = samples[2 * i + 1] = value;
    }
    return samples;
}

} // namespace demo
