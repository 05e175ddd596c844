// Prints what one AudioPlayer::update costs on the demo album: median, 99th
// percentile and mean wall time per call, while the first track plays, while
// it is paused and while the album is stopped. The sound goes to SDL's dummy
// driver unless SDL_AUDIODRIVER says otherwise.
//
//   bench-audio-update [updates per state]     (default 20000)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "audio/audio_player.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Makes the demo album (tracks long enough to outlast the run) in a fresh
// folder and changes into it.
bool enterDemoAlbum(const fs::path& folder)
{
    fs::create_directories(folder);
    const std::string command = std::string("\"") + LUMNIKA_BINARY_DIR + "/tools/demo-album\" --out \"" +
                                folder.string() + "\" --seconds 120 >/dev/null";
    if (std::system(command.c_str()) != 0)
        return false;
    fs::current_path(folder);
    return true;
}

// Back to back, or `pause` apart as in the message loop when no message comes.
void measure(const char* state, AudioPlayer& player, int updates,
             std::chrono::milliseconds pause = std::chrono::milliseconds(0))
{
    std::vector<double> nanoseconds;
    nanoseconds.reserve(updates);
    for (int i = 0; i < updates; ++i) {
        const Clock::time_point start = Clock::now();
        player.update();
        nanoseconds.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
    }
    double total = 0;
    for (double n : nanoseconds)
        total += n;
    std::sort(nanoseconds.begin(), nanoseconds.end());
    std::printf("%-16s updates %6d  median %7.0f ns  p99 %7.0f ns  max %8.0f ns  mean %7.0f ns"
                "  (playing %d, paused %d)\n",
                state, updates, nanoseconds[nanoseconds.size() / 2],
                nanoseconds[nanoseconds.size() * 99 / 100], nanoseconds.back(), total / updates,
                player.channelPlaying(), player.channelPaused());
}

} // namespace

int main(int argc, char** argv)
{
    const int updates = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path folder = fs::temp_directory_path() / ("lumnika-bench-audio-" + std::to_string(getpid()));
    if (!enterDemoAlbum(folder)) {
        std::fprintf(stderr, "the demo album could not be made in %s\n", folder.c_str());
        return 1;
    }

    {
        AudioPlayer player;
        if (player.init(nullptr) == S_OK) {
            player.play();
            measure("playing, 10 ms", player, 300, std::chrono::milliseconds(10));
            measure("playing", player, updates);
            player.pause();
            measure("paused", player, updates);
            player.stop();
            measure("stopped", player, updates);
        } else {
            std::fprintf(stderr, "the player did not start\n");
        }
        player.shutdown();
    }

    fs::current_path(fs::temp_directory_path());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
