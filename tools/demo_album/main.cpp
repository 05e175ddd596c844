// demo-album --out <folder> --seconds <n> [--track <1..13>] [--tone <hz>]
// Writes the album's MP3 files, synthesised, into <folder> (created if
// needed). With --tone the album is one endless sine of that frequency cut
// into thirteen tracks: played one after another, from 13 back to 1 too,
// they join without a break when 13 * seconds holds whole cycles. The same
// arguments always give the same files.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tools/demo_album/album_styles.h"
#include "tools/demo_album/mp3_writer.h"
#include "tools/demo_album/synth.h"

namespace {

// Frames per second for all tracks. Half of it, 22050, is the limit for --tone, as a higher sine
// cannot be represented at this rate.
constexpr int kRate = 44100;

struct Options {
    std::string out;
    double seconds = 60.0;
    int track = 0;     // 0: all
    double toneHz = 0; // 0: music
};

bool parse(int argc, char** argv, Options* options)
{
    // Arguments are read in pairs, so a last flag without a value is not looked at here. The
    // parity test below catches it: "--out dir --seconds" makes argc 4, which is even.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--out")
            options->out = argv[i + 1];
        else if (flag == "--seconds")
            options->seconds = std::atof(argv[i + 1]);
        else if (flag == "--track")
            options->track = std::atoi(argv[i + 1]);
        else if (flag == "--tone")
            options->toneHz = std::atof(argv[i + 1]);
        else
            return false;
    }
    // atof gives 0 for text that is no number, which the seconds check turns away. At the 3600
    // second limit a track has 158,760,000 frames, which still fits an int.
    return argc % 2 == 1 && !options->out.empty() && options->seconds > 0.0 && options->seconds <= 3600.0 &&
           options->track >= 0 && options->track <= 13 && options->toneHz >= 0.0 &&
           options->toneHz < kRate / 2;
}

std::vector<float> trackSamples(int track, const Options& options)
{
    if (options.toneHz == 0.0)
        return demo::renderTrack(demo::kAlbum[track], options.seconds, kRate);
    // The same truncated count serves as length and as stride, so slices meet exactly. With 0.5
    // seconds each has 22050 frames, and index 2 starts at frame 44100.
    const int frames = static_cast<int>(options.seconds * kRate);
    return demo::toneSlice(options.toneHz, static_cast<long>(track) * frames, frames, kRate);
}

// Runs on several workers at once; each call has its own output path and shares only constant
// data.
bool makeTrack(int track, const Options& options)
{
    const demo::TrackStyle& style = demo::kAlbum[track];
    const std::string path = (std::filesystem::path(options.out) / style.fileName).string();
    std::string error;
    if (!demo::writeMp3(path, trackSamples(track, options), kRate, &error)) {
        std::fprintf(stderr, "demo-album: %s: %s\n", style.fileName, error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: demo-album --out <folder> --seconds <n> [--track <1..13>] [--tone <hz>]\n");
        return 2;
    }
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is no error.
    std::error_code failure;
    std::filesystem::create_directories(options.out, failure);
    if (failure) {
        std::fprintf(stderr, "demo-album: cannot create %s: %s\n", options.out.c_str(),
                     failure.message().c_str());
        return 1;
    }
    std::vector<int> tracks;
    // Users count tracks from 1, kAlbum from 0.
    for (int t = 1; t <= 13; ++t)
        if (options.track == 0 || options.track == t)
            tracks.push_back(t - 1);

    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    // hardware_concurrency may return 0 when the count is unknown, so at least one worker is
    // forced; 16 cores still give only 4.
    const unsigned workers = std::max(1u, std::min(std::thread::hardware_concurrency(), 4u));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            // Each fetch-and-increment hands out an index once, so no track is made twice. A
            // failed track clears ok but the others are still made.
            for (size_t i = next++; i < tracks.size(); i = next++)
                if (!makeTrack(tracks[i], options))
                    ok = false;
        });
    // The workers hold references to locals of main, and ok is final only after the last join.
    for (std::thread& worker : pool)
        worker.join();
    return ok ? 0 : 1;
}
