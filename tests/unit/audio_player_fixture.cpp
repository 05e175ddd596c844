/*
 * Gives the player tests a started AudioPlayer whose sound advances only when a test asks for it.
 * SetUp copies the album into the test's folder, starts the player and then replaces the sound
 * system's output by the manual clock. From there mix() produces sound and update() lets the
 * player report a track's end, so a test needs both to get past one. The log file is shared by the
 * whole program, and each LogLines keeps its own count of the lines already seen.
 */
#include "audio_player_fixture.h"

#include "support/audio_player_probe.h"
#include "support/demo_album.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "base/debug_console.h"
#include "platform/sound/manual_clock_output.h"
#include "platform/sound/sound_system.h"

namespace audiotest {

namespace {

// A folder that lives until the test program ends.
struct ProgramFolder {
    // The process id keeps test programs that run side by side out of each other's folder.
    explicit ProgramFolder(const std::string& name)
        : path(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        fs::create_directories(path);
    }
    ~ProgramFolder()
    {
        // This runs at program exit, where an exception leaving the destructor would end the
        // program abnormally.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    const fs::path path;
};

// The log file is opened where the first line is written; this folder holds
// it for the whole test program.
fs::path logFolder()
{
    static const ProgramFolder folder("lumnika-audio-log");
    // Runs once per program. The working folder is switched only around the first log line, so the
    // file lands here and not in some test's temporary folder, and is then put back.
    static const bool opened = [] {
        fs::path previous = fs::current_path();
        fs::current_path(folder.path);
        DebugConsole::instance().setLevel(DebugConsole::LevelInfo);
        DebugConsole::instance().info("Test: log opened");
        fs::current_path(previous);
        return true;
    }();
    (void)opened;
    return folder.path;
}

std::vector<std::string> logFileLines()
{
    std::ifstream file(logFolder() / "coredump");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

const fs::path& demoAlbum()
{
    static const fs::path album = [] {
        // The leading :: picks the tool's function; without it the name would find this function,
        // which takes no argument. A failed result is kept as well, so the tool is not run again.
        fs::path folder = ::demoAlbum(DemoSeconds);
        if (folder.empty())
            ADD_FAILURE() << "the demo-album tool failed";
        return folder;
    }();
    return album;
}

// Starts at the present end of the file, which hides the lines of earlier tests.
LogLines::LogLines() : readSoFar(logFileLines().size()) {}

std::vector<std::string> LogLines::take(const std::string& prefix)
{
    std::vector<std::string> all = logFileLines();
    std::vector<std::string> lines;
    for (std::size_t i = readSoFar; i < all.size(); ++i) {
        std::string text = all[i].size() > 5 ? all[i].substr(5) : "";
        if (text.rfind(prefix, 0) == 0)
            lines.push_back(text);
    }
    // Lines with another prefix are passed over for good, so a later call cannot fetch them.
    readSoFar = all.size();
    return lines;
}

void PrintTo(const Sounding& sounding, std::ostream* out)
{
    *out << "track " << sounding.track << (sounding.paused ? " (paused)" : "");
}

void PlayerOnDemoAlbum::SetUp()
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    logFolder();
    for (const std::string& name : trackNames())
        fs::copy_file(album() / name, cwd.path() / name);

    player = std::make_unique<AudioPlayer>(dialogs);
    ASSERT_EQ(player->init(nullptr), S_OK);
    auto* system = sound::SoundSystem::from(AudioPlayerProbe::system(*player));
    system->shutdown();
    auto output = std::make_unique<sound::ManualClockOutput>(MixRate);
    // The system takes ownership in start(), so the plain pointer is kept before the move.
    clock = output.get();
    ASSERT_EQ(system->start(100, std::move(output)), FMOD_OK);
    // The recorder is attached after init(), so it holds nothing from start-up.
    player->setPanel(&panel);
    log.take();
}

void PlayerOnDemoAlbum::TearDown()
{
    if (player)
        player->shutdown();
    // Members are destroyed in reverse order, panel before player, so the player goes first here.
    player.reset();
}

float PlayerOnDemoAlbum::mix(int frames, std::vector<float>* recorded)
{
    std::vector<float> samples;
    clock->advance(frames, &samples);
    float loudest = 0.0f;
    for (float sample : samples)
        loudest = std::max(loudest, std::fabs(sample));
    if (recorded)
        recorded->insert(recorded->end(), samples.begin(), samples.end());
    return loudest;
}

bool PlayerOnDemoAlbum::playToTheEnd()
{
    // (2 + 2) * 44100 / 2048 gives 86 steps, just under four seconds for a two-second track.
    const int steps = (DemoSeconds + 2) * MixRate / 2048;
    for (int step = 0; step < steps; ++step) {
        mix(2048);
        int before = player->currentTrack();
        player->update();
        if (player->currentTrack() != before)
            return true;
    }
    return false;
}

Sounding PlayerOnDemoAlbum::sounding()
{
    Sounding found;
    for (std::size_t i = 0; i < player->openedTrackCount(); ++i) {
        void* record = nullptr;
        AudioPlayerProbe::sound(*player, i)->getUserData(&record);
        auto* channel = static_cast<FMOD::Channel*>(record);
        bool playing = false;
        // The record can still name a channel that has stopped, so only a successful call that
        // reports playing counts. A paused channel reports playing too, hence the separate query
        // below.
        if (!channel || channel->isPlaying(&playing) != FMOD_OK || !playing)
            continue;
        EXPECT_EQ(found.track, 0) << "two tracks sound at once";
        found.track = static_cast<int>(i) + 1;
        channel->getPaused(&found.paused);
    }
    return found;
}

} // namespace audiotest
