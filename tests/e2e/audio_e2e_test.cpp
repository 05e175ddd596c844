// The album heard from outside: the real player with "-d" on the demo album
// of two-second tracks, its log and the sound SDL's disk driver recorded.

#include "harness.h"
#include "support/album_copies.h"
#include "support/demo_album.h"
#include "support/pictures.h"
#include "support/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string EndLine = "  -  Playback: Stream End Callback";

int countOf(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Bytes no decoder takes for MPEG frames, the same on every run.
std::string noise(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 2006;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// An album copied into the player's folder, where a test may damage it.
std::filesystem::path albumCopy(const e2e::Player& player, const std::filesystem::path& source)
{
    const std::filesystem::path album = player.workDir() / "Kestrava  (2006)  Lumnika";
    std::filesystem::create_directory(album);
    for (const auto& entry : std::filesystem::directory_iterator(source))
        if (entry.path().extension() == ".mp3")
            std::filesystem::copy_file(entry.path(), album / entry.path().filename());
    return album;
}

// The log from the line that holds `text` on, at most `count` lines.
std::vector<std::string> linesFrom(const std::vector<std::string>& log, const std::string& text,
                                   std::size_t count)
{
    auto first = std::find_if(log.begin(), log.end(),
                              [&](const std::string& line) { return line.find(text) != std::string::npos; });
    const std::size_t left = static_cast<std::size_t>(log.end() - first);
    return std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(std::min(count, left)));
}

TEST(AlbumPlayback, PlaysFromTrackOneThroughTheEndOfTrackThirteenAndOn)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player{{.arguments = {"-d"}, .display = &display, .albumSeconds = 2}};
    const auto started = e2e::Clock::now();
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Playback: entered Playing")) << player.output();

    // Thirteen two-second tracks end in about 26 s; the fourteenth end report
    // comes from track 1, played again after the wrap.
    const auto ends = [&] { return countOf(player.logLines(), EndLine); };
    while (ends() < 14 && player.running() && e2e::Clock::now() - started < 90s)
        std::this_thread::sleep_for(200ms);
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
    const double runSeconds = std::chrono::duration<double>(e2e::Clock::now() - started).count();

    const std::vector<std::string> log = player.logLines();
    const auto line = [&](const std::string& text) {
        return std::find(log.begin(), log.end(), "  -  " + text);
    };
    ASSERT_NE(line("Playback: entered Stopped"), log.end());
    ASSERT_NE(line("Playback: entered Playing"), log.end());
    EXPECT_LT(line("Playback: entered Stopped"), line("Playback: entered Playing"));
    EXPECT_EQ(countOf(log, "  -  Playback: 13 - Ostatni dzwiek.mp3 loaded"), 1);
    EXPECT_GE(ends(), 14);
    const auto firstEnd = line("Playback: Stream End Callback");
    ASSERT_NE(firstEnd, log.end());
    ASSERT_NE(firstEnd + 1, log.end());
    EXPECT_EQ(*(firstEnd + 1), "  -  Playback: [Playing] EventNext");
    EXPECT_EQ(countOf(log, "  -  Playback: [Playing] EventNext"), ends());
    for (const std::string& text : log)
        EXPECT_NE(text.rfind(" !!! ", 0), 0u) << text;

    // Half-second stretches of the recording: as long as the run, none silent.
    const std::vector<float> samples = readRecording(player.workDir() / "audio.raw");
    const double recordedSeconds = samples.size() / 2.0 / kRecordingRate;
    EXPECT_GT(recordedSeconds, 26.0);
    EXPECT_LT(recordedSeconds, runSeconds + 1.0);
    const std::vector<double> levels = halfSecondLevels(samples);
    const auto silent =
        std::count_if(levels.begin(), levels.end(), [](double level) { return level < 0.01; });
    EXPECT_EQ(silent, 0);
}

// The album cut from one 441 Hz tone into thirteen one-second tracks: the
// recording is that tone without a break or a skip across all thirteen
// track changes and the wrap from 13 to 1, and each end has its two lines.
TEST(AlbumPlayback, AnAlbumCutFromOneToneIsHeardUnbrokenAcrossEveryTrackChange)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player{{.arguments = {"-d"}, .display = &display, .albumSeconds = 0}};
    const std::filesystem::path tone = toneAlbum(1, 441);
    ASSERT_FALSE(tone.empty());
    albumCopy(player, tone);
    const auto started = e2e::Clock::now();
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Playback: entered Playing")) << player.output();
    const auto ends = [&] { return countOf(player.logLines(), EndLine); };
    while (ends() < 14 && player.running() && e2e::Clock::now() - started < 60s)
        std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(300ms);
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();

    const std::vector<std::string> log = player.logLines();
    std::vector<std::string> expected{"  -  Playback: entered Playing"};
    for (int end = 0; end < 14; ++end)
        expected.insert(expected.end(), {EndLine, "  -  Playback: [Playing] EventNext"});
    EXPECT_EQ(linesFrom(log, "Playback: entered Playing", expected.size()), expected);
    for (const std::string& text : log)
        EXPECT_NE(text.rfind(" !!! ", 0), 0u) << text;

    const ToneFlaws flaws = toneFlaws(readRecording(player.workDir() / "audio.raw"), kRecordingRate / 441);
    EXPECT_GT(flaws.cycles, 13 * 441);
    EXPECT_LE(flaws.longestQuietRun, 1);
    EXPECT_LT(flaws.largestShift, 0.05) << "at frame " << flaws.worstCycleFrame;
    EXPECT_GT(flaws.lowestLevel, 0.45);
}

// The listener's own copy, in FLAC under the names and tags a shop gives
// it, in the music folder of the home the player is given: it plays with no
// prompt, the log naming the table's tracks and, once each, the file found.
TEST(AlbumPlayback, ARenamedFlacCopyInTheMusicFolderPlaysWithoutAPrompt)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player{{.arguments = {"-d"}, .display = &display, .albumSeconds = 0}};
    const std::filesystem::path album = player.workDir() / "home/Music/Kestrava/Lumnika (2006)";
    for (int n = 1; n <= 13; ++n) {
        const std::filesystem::path file =
            album / ((n < 10 ? "0" : "") + std::to_string(n) + " - " + albumcopy::titleOf(n) + ".flac");
        ASSERT_TRUE(albumcopy::writeMusic(file, albumcopy::Format::Flac, 2 * 44100, 44100));
        ASSERT_TRUE(albumcopy::writeTags(file, albumcopy::albumTags(n)));
    }
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Playback: entered Playing")) << player.output();
    ASSERT_TRUE(player.waitForLogLine("Playback: Stream End Callback", 10s)) << player.output();
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();

    const std::vector<std::string> log = player.logLines();
    const std::vector<std::string> opened = linesFrom(log, "Playback: 01 - Slad.mp3 loaded", 2);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], "  -  Playback: 01 - Slad.mp3 is the file " + (album / "01 - Ślad.flac").string());
    EXPECT_EQ(countOf(log, "  -  Playback: 13 - Ostatni dzwiek.mp3 loaded"), 1);
    for (const std::string& text : log)
        EXPECT_NE(text.rfind(" !!! ", 0), 0u) << text;
    const std::vector<double> levels = halfSecondLevels(readRecording(player.workDir() / "audio.raw"));
    ASSERT_GE(levels.size(), 4u);
    EXPECT_GT(levels[1], 0.01) << "the first track is heard";
}

// The album's files go away while a track plays (a removed stick) and come
// back: the playing track plays on, every other track fails to start and is
// passed over like one that ended, and after one lap of failures the player
// stops with one error line, waiting for Play, and still answers.
TEST(AlbumPlayback, FilesGoneWhilePlayingStopTheAlbumAfterOneLap)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player{{.arguments = {"-d"}, .display = &display, .albumSeconds = 2}};
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Playback: entered Playing")) << player.output();
    const std::filesystem::path album = player.workDir() / "Kestrava  (2006)  Lumnika";
    const std::filesystem::path away = player.workDir() / "away";
    std::filesystem::rename(album, away);
    const std::string stopLine = " !!! Playback: none of the 13 tracks could be started";
    ASSERT_TRUE(player.waitForLogLine(stopLine, 20s)) << player.output();
    std::filesystem::rename(away, album);
    std::this_thread::sleep_for(500ms);

    const std::vector<std::string> log = player.logLines();
    const auto holding = [](const std::string& text) {
        return [text](const std::string& line) { return line.find(text) != std::string::npos; };
    };
    const auto stop = std::find(log.begin(), log.end(), stopLine);
    ASSERT_NE(stop, log.end());
    ASSERT_NE(stop + 1, log.end());
    EXPECT_EQ(*(stop + 1), "  -  Playback: entered Stopped");
    EXPECT_EQ(std::count_if(log.begin(), stop, holding(" !!! Playback: idx = ")), 13);
    EXPECT_EQ(std::count_if(stop, log.end(), holding("Playback: [Playing]")), 0);

    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
}

// Two damaged tracks among the thirteen. Track 2 holds its music, a long
// stretch of noise and its music again (a broken copy): the decoder finds no
// frame past the noise, so the track ends there. Track 3 turns to noise after
// start-up has opened it (overwritten while the album plays), so it cannot
// start when its turn comes and is passed over with one error line. The
// album goes on with track 4, heard without a gap.
TEST(AlbumPlayback, DamagedTracksEndAtTheDamageOrArePassedOverAndTheAlbumGoesOn)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player{{.arguments = {"-d"}, .display = &display, .albumSeconds = 0}};
    const std::filesystem::path album = albumCopy(player, demoAlbum(2));
    const std::string music = readFile(album / "02 - Dym, nad rzeka.mp3");
    writeFile(album / "02 - Dym, nad rzeka.mp3", music + noise(8000) + music);
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Playback: entered Playing")) << player.output();
    writeFile(album / "03 - Kreg.mp3", noise(20000));

    // Tracks 1, 2, 3 and 4 have ended after some six seconds.
    for (auto waited = 0ms; countOf(player.logLines(), EndLine) < 4 && player.running() && waited < 30s;
         waited += 100ms)
        std::this_thread::sleep_for(100ms);
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();

    const std::string next = "  -  Playback: [Playing] EventNext";
    const std::vector<std::string> expected{"  -  Playback: entered Playing",
                                            EndLine,
                                            next, // track 1 played to its end
                                            EndLine,
                                            next, // track 2 up to its damage
                                            " !!! Playback: idx = 2, Unsupported file or audio format.",
                                            EndLine,
                                            next, // track 3 passed over
                                            EndLine,
                                            next}; // track 4 played to its end
    EXPECT_EQ(linesFrom(player.logLines(), "Playback: entered Playing", expected.size()), expected);

    // Track 1, track 2's music before its damage and track 4: over five
    // seconds of sound, and no half second of silence.
    const std::vector<float> samples = readRecording(player.workDir() / "audio.raw");
    EXPECT_GT(samples.size() / 2.0 / kRecordingRate, 5.5);
    const std::vector<double> levels = halfSecondLevels(samples);
    EXPECT_EQ(std::count_if(levels.begin(), levels.end(), [](double level) { return level < 0.01; }), 0);
}

// A sound system without a sound card: the player says on standard error that
// it plays silently, and the silent output keeps the real time, so the album
// moves on at the tracks' pace and the show goes on (the panel shown at the
// start has faded out by 4 s).
TEST(AlbumPlayback, WithoutASoundDeviceTheAlbumAndTheShowGoOnSilently)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    display.xdotool("mousemove 0 0"); // away from the window and its panel
    e2e::Player player{{.arguments = {"-d"},
                        .display = &display,
                        .albumSeconds = 2,
                        .environment = {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:29,0"}}}};
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Playback: entered Playing")) << player.output();
    const auto playing = e2e::Clock::now();
    const auto since = [&] { return std::chrono::duration<double>(e2e::Clock::now() - playing).count(); };
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    const e2e::VirtualDisplay::Geometry where = display.geometry(window);

    // When each of the first three track ends is seen, in seconds after Playing.
    const std::filesystem::path early = player.workDir() / "at-1s.ppm", late = player.workDir() / "at-4s.ppm";
    std::vector<double> ends;
    while (ends.size() < 3 && since() < 20 && player.running()) {
        if (since() >= 1 && !std::filesystem::exists(early))
            display.screenshot(early);
        if (since() >= 4 && !std::filesystem::exists(late))
            display.screenshot(late);
        for (int seen = countOf(player.logLines(), EndLine); static_cast<int>(ends.size()) < seen;)
            ends.push_back(since());
        std::this_thread::sleep_for(50ms);
    }
    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();

    EXPECT_NE(player.output().find("Sound: no audio device ("), std::string::npos) << player.output();
    EXPECT_NE(player.output().find("); playing silently in real time\n"), std::string::npos);
    for (const std::string& line : player.logLines())
        EXPECT_NE(line.rfind(" !!! ", 0), 0u) << line;

    // Two-second tracks: an end every two seconds, none early (a silent
    // output that ran ahead of the clock), none much late (screenshots
    // taken meanwhile delay the look at the log a little).
    ASSERT_EQ(ends.size(), 3u);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const double due = 2.0 * static_cast<double>(i + 1);
        EXPECT_GT(ends[i], due - 0.25) << "end " << i + 1;
        EXPECT_LT(ends[i], due + 1.5) << "end " << i + 1;
    }

    // Most of the panel's plate looks different once the panel has faded.
    const Picture shown = cropped(readPpm(early), where.x, where.y, 512, 512);
    const Picture faded = cropped(readPpm(late), where.x, where.y, 512, 512);
    ASSERT_EQ(shown.width, 512);
    ASSERT_EQ(faded.width, 512);
    int changed = 0, compared = 0;
    for (int y = 18; y <= 56; ++y)
        for (int x = 100; x <= 440; ++x, ++compared)
            changed += channelDifference(shown.at(x, y), faded.at(x, y)) > 6;
    EXPECT_GT(changed, compared / 2) << "screenshots kept with LUMNIKA_KEEP_E2E=1 in " << player.workDir();
}

TEST(AlbumPlayback, TheWheelTurnsTheVolumeDownToSilence)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player{{.arguments = {"-d"}, .display = &display}};
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Playback: entered Playing")) << player.output();
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(1500ms);

    // Seventeen notches take the volume from 1 to 0; a few more stay at 0.
    display.moveTo(window, 256, 300);
    display.xdotool("click --repeat 20 --delay 20 5");
    std::this_thread::sleep_for(2000ms);
    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();

    const std::vector<double> levels = halfSecondLevels(readRecording(player.workDir() / "audio.raw"));
    ASSERT_GE(levels.size(), 6u);
    EXPECT_GT(levels[1], 0.01);
    EXPECT_EQ(levels[levels.size() - 2], 0.0);
}

} // namespace
