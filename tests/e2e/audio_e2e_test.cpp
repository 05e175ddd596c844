// The album heard from outside: the real player with "-d" on the demo album
// of two-second tracks, its log and the sound SDL's disk driver recorded.

#include "harness.h"
#include "recorded_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace std::chrono_literals;

using e2e::DeviceRate;
using e2e::halfSecondLevels;
using e2e::recordedSamples;

int countOf(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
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
    const auto ends = [&] { return countOf(player.logLines(), "  -  Playback: Stream End Callback"); };
    while (ends() < 14 && player.running() && e2e::Clock::now() - started < 90s)
        std::this_thread::sleep_for(200ms);
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
    const double runSeconds = std::chrono::duration<double>(e2e::Clock::now() - started).count();

    const std::vector<std::string> log = player.logLines();
    const auto line = [&](const std::string& text) { return std::find(log.begin(), log.end(), "  -  " + text); };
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
    const std::vector<float> samples = recordedSamples(player.workDir() / "audio.raw");
    const double recordedSeconds = samples.size() / 2.0 / DeviceRate;
    EXPECT_GT(recordedSeconds, 26.0);
    EXPECT_LT(recordedSeconds, runSeconds + 1.0);
    const std::vector<double> levels = halfSecondLevels(samples);
    const auto silent = std::count_if(levels.begin(), levels.end(), [](double level) { return level < 0.01; });
    EXPECT_EQ(silent, 0);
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

    const std::vector<double> levels = halfSecondLevels(recordedSamples(player.workDir() / "audio.raw"));
    ASSERT_GE(levels.size(), 6u);
    EXPECT_GT(levels[1], 0.01);
    EXPECT_EQ(levels[levels.size() - 2], 0.0);
}

} // namespace
