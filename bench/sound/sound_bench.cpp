// sound_bench [mp3 file]
// Prints the CPU time the audio layer spends per second of music (decoding,
// converting, mixing, and two 64-band spectra every 10 ms as the player asks
// for them), next to the mpg123 command-line decoder on the same file, and
// the cost of one System::update and one getSpectrum, and the output thread's
// work for a device buffer with and without a track change in it.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/fmod.h"
#include "platform/sound/manual_clock_output.h"
#include "platform/sound/sound_system.h"

// posix_spawnp takes the child's environment explicitly, so the benchmark's own is passed on.
extern char** environ;

namespace {

constexpr int kRate = 44100;
// 44100 / 100 gives 441 frames, exactly 10 ms, so counting steps adds no rounding error to the
// length of audio.
constexpr int kStepFrames = kRate / 100; // the player's loop runs every ~10 ms

// Joins whole seconds and microseconds: 2 s and 500000 us give 2.5.
double seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

// User plus system time used so far, so callers subtract two readings. RUSAGE_SELF covers all
// threads of this process, which brings work done off the calling thread into the figure;
// RUSAGE_CHILDREN covers only children already waited for.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// All three are in seconds: cpu and wall are what the run cost, audio is the length of music it
// played.
struct Run {
    double cpu = 0.0;
    double wall = 0.0;
    double audio = 0.0;
};

// Plays the file to its end on a manual clock as fast as the machine allows.
Run playThrough(const std::string& path, bool spectra)
{
    FMOD::System* system = nullptr;
    FMOD_System_Create(&system);
    auto output = std::make_unique<sound::ManualClockOutput>(kRate);
    // Ownership of the output moves into start() on the next line, so this plain pointer is kept
    // to drive the clock. It is not used after the system is released.
    sound::ManualClockOutput* clock = output.get();
    sound::SoundSystem::from(system)->start(100, std::move(output));
    FMOD::Sound* sound = nullptr;
    if (system->createStream(path.c_str(), FMOD_SOFTWARE, nullptr, &sound) != FMOD_OK) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        std::exit(1);
    }
    // Both readings are taken after the stream is opened, so set-up is left out while starting the
    // channel and playing it are counted.
    const double cpu0 = cpuSeconds(RUSAGE_SELF);
    const auto wall0 = std::chrono::steady_clock::now();
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_REUSE, sound, false, &channel);
    float left[64];
    float right[64];
    long steps = 0;
    for (bool playing = true; playing; ++steps) {
        // Nothing sleeps in this loop: each turn moves the clock by 441 frames and goes straight
        // on, so the wall time shows how much faster than real time the layer runs.
        clock->advance(kStepFrames);
        system->update();
        if (spectra) {
            channel->getSpectrum(left, 64, 0, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS);
            channel->getSpectrum(right, 64, 1, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS);
        }
        // A failing isPlaying ends the loop just as a finished channel does. The step in which the
        // end is noticed is still counted.
        playing = channel->isPlaying(&playing) == FMOD_OK && playing;
    }
    Run run;
    run.cpu = cpuSeconds(RUSAGE_SELF) - cpu0;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    // The length comes from the steps, not from the file, so it is a multiple of 10 ms: 6000 steps
    // * 441 / 44100 = 60 s.
    run.audio = static_cast<double>(steps) * kStepFrames / kRate;
    system->release();
    return run;
}

// CPU time of `mpg123 -q -t <file>` (decode everything, write nothing).
double mpg123Seconds(const std::string& path)
{
    const char* argv[] = {"mpg123", "-q", "-t", path.c_str(), nullptr};
    // Children waited for earlier, such as the shell that ran the track maker, are already in this
    // total, and the subtraction at the end removes them.
    const double before = cpuSeconds(RUSAGE_CHILDREN);
    pid_t child = 0;
    // A negative result means that the program could not be started; main tests for it before
    // printing a ratio.
    if (posix_spawnp(&child, "mpg123", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return -1.0;
    int status = 0;
    // The child must be waited for before the second reading, because its time joins
    // RUSAGE_CHILDREN only then.
    waitpid(child, &status, 0);
    return cpuSeconds(RUSAGE_CHILDREN) - before;
}

// Nanoseconds per call of update and of getSpectrum with one channel playing.
void callCosts(const std::string& path)
{
    FMOD::System* system = nullptr;
    FMOD_System_Create(&system);
    auto output = std::make_unique<sound::ManualClockOutput>(kRate);
    sound::ManualClockOutput* clock = output.get();
    sound::SoundSystem::from(system)->start(100, std::move(output));
    FMOD::Sound* sound = nullptr;
    system->createStream(path.c_str(), FMOD_SOFTWARE, nullptr, &sound);
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_REUSE, sound, false, &channel);
    // Moves one second into the music first, so the calls are timed on a channel that is under
    // way. The clock then stands still during both loops, which leaves the cost of the calls
    // alone.
    clock->advance(kRate);

    constexpr int kUpdates = 1000000;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kUpdates; ++i)
        system->update();
    const double update = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    constexpr int kSpectra = 100000;
    float values[64];
    t0 = std::chrono::steady_clock::now();
    // i & 1 alternates between channels 0 and 1, so both sides are asked for equally often.
    for (int i = 0; i < kSpectra; ++i)
        channel->getSpectrum(values, 64, i & 1, FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS);
    const double spectrum = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    system->release();
    std::printf("System::update (1 channel, nothing ended): %.0f ns per call\n", update / kUpdates * 1e9);
    std::printf("Channel::getSpectrum (64 bands):           %.2f us per call\n", spectrum / kSpectra * 1e6);
}

// Microseconds of the output thread's work for one device buffer: an
// ordinary one, and one in which a track ends and its follower takes over.
void trackChangeCost(const std::string& first, const std::string& second)
{
    FMOD::System* system = nullptr;
    FMOD_System_Create(&system);
    auto* soundSystem = sound::SoundSystem::from(system);
    soundSystem->start(100, std::make_unique<sound::ManualClockOutput>(kRate));
    // The loop below calls the mixer itself, on this thread, in place of an output; the manual
    // clock is never advanced here. The reference must not be used after release().
    sound::Mixer& mixer = *soundSystem->mixer();
    FMOD::Sound* leading = nullptr;
    FMOD::Sound* following = nullptr;
    system->createStream(first.c_str(), FMOD_SOFTWARE, nullptr, &leading);
    system->createStream(second.c_str(), FMOD_SOFTWARE, nullptr, &following);

    constexpr int kBlock = 1024;
    constexpr int kChanges = 60;
    // Two floats per frame, one for each side.
    std::vector<float> out(2 * kBlock);
    double ordinary = 0.0, change = 0.0;
    long ordinaryBlocks = 0;
    for (int round = 0; round < kChanges; ++round) {
        FMOD::Channel* leader = nullptr;
        FMOD::Channel* follower = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, leading, false, &leader);
        system->playSoundAfter(leader, following, &follower);
        for (bool ended = false; !ended;) {
            // Waiting comes before the timer starts, so time spent until the block's data is ready
            // is not charged to the output thread.
            mixer.waitUntilReady(kBlock);
            const auto t0 = std::chrono::steady_clock::now();
            mixer.render(out.data(), kBlock);
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            bool playing = false;
            // The state is read after the render: the block during which the leader stops playing
            // is the one with the change, and its time goes to that sum. A two-second leader spans
            // about 88200 / 1024 = 86 blocks, so each round gives many ordinary samples and one
            // change.
            ended = leader->isPlaying(&playing) != FMOD_OK || !playing;
            (ended ? change : ordinary) += spent;
            ordinaryBlocks += ended ? 0 : 1;
        }
        system->update();
        // Stops the follower so that it does not play on under the next round's leader and add to
        // its blocks.
        follower->stop();
    }
    system->release();
    // Seconds over blocks, times 1e6, gives microseconds. Each round ends with exactly one change
    // block, so that sum is divided by the number of rounds.
    const double perOrdinary = ordinary / ordinaryBlocks * 1e6;
    const double perChange = change / kChanges * 1e6;
    std::printf("output thread, one %d-frame buffer:        %.1f us ordinary, %.1f us with a track change "
                "(%.2f x)\n",
                kBlock, perOrdinary, perChange, perChange / perOrdinary);
}

std::string makeTrack()
{
    const std::string folder = (std::filesystem::temp_directory_path() / "lumnika-sound-bench").string();
    // The single quotes keep a tool or folder path with spaces as one shell word.
    const std::string command =
        std::string("'") + DEMO_ALBUM_TOOL + "' --out '" + folder + "' --seconds 60 --track 5";
    if (std::system(command.c_str()) != 0)
        std::exit(1);
    return folder + "/05 - Lumnika.mp3";
}

// A two-second track of the demo album, made once.
std::string makeShortTrack(int track)
{
    const std::string folder =
        (std::filesystem::temp_directory_path() / "lumnika-sound-bench-short").string();
    const std::string command = std::string("'") + DEMO_ALBUM_TOOL + "' --out '" + folder +
                                "' --seconds 2 --track " + std::to_string(track);
    if (std::system(command.c_str()) != 0)
        std::exit(1);
    // The names must match what the tool writes for these numbers; only 1 and 2 are provided for.
    return folder + (track == 1 ? "/01 - Slad.mp3" : "/02 - Dym, nad rzeka.mp3");
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : makeTrack();
    std::printf("file: %s\n", path.c_str());
    // Two runs over the same file, so the difference between their CPU figures is the price of the
    // spectra.
    const Run mixOnly = playThrough(path, false);
    const Run withSpectra = playThrough(path, true);
    const double reference = mpg123Seconds(path);
    // Turns CPU seconds into milliseconds per second of music: 0.6 s spent on 60 s of audio gives
    // 0.6 * 1000 / 60 = 10. The same factor serves all three figures, as they cover the same file.
    const double perSecond = 1000.0 / withSpectra.audio;
    std::printf("audio: %.1f s\n", withSpectra.audio);
    std::printf(
        "layer, decode + convert + mix:         %6.2f ms CPU per s of audio (%.0fx real time, wall)\n",
        mixOnly.cpu * perSecond, mixOnly.audio / mixOnly.wall);
    std::printf(
        "layer, + two spectra every 10 ms:      %6.2f ms CPU per s of audio (%.0fx real time, wall)\n",
        withSpectra.cpu * perSecond, withSpectra.audio / withSpectra.wall);
    if (reference >= 0.0) {
        std::printf("mpg123 -q -t, decode only:             %6.2f ms CPU per s of audio\n",
                    reference * perSecond);
        std::printf("ratio layer (with spectra) / mpg123:   %6.2f\n", withSpectra.cpu / reference);
    } else {
        std::printf("mpg123 not found: no reference figure\n");
    }
    callCosts(path);
    trackChangeCost(makeShortTrack(1), makeShortTrack(2));
    return 0;
}
