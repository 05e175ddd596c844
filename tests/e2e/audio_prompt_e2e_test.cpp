// The real player started where the album is not: the warning box and the
// open-file dialog appear on the display and are answered with the keyboard.

#include "harness.h"
#include "support/demo_album.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

std::string findByUtf8Title(const e2e::VirtualDisplay& display, const std::string& title)
{
    return display.findWindowByUtf8Title(title);
}

bool hasLine(const std::vector<std::string>& log, const std::string& prefix)
{
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

class AskingForTheAlbum : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
        // Two folders down: beyond what the player searches by itself.
        std::filesystem::create_directories(player.workDir() / "away");
        std::filesystem::create_directory_symlink(demoAlbum(10), player.workDir() / "away/music");
        player.start();
        box = findByUtf8Title(display, "Trzeci świat Veltrona");
        ASSERT_FALSE(box.empty()) << player.output();
    }

    e2e::VirtualDisplay display;
    e2e::Player player{{.arguments = {"-d"}, .display = &display, .albumSeconds = 0}};
    std::string box;
};

TEST_F(AskingForTheAlbum, CancelEndsStartUpWithNothingPlaying)
{
    display.pressKey(box, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
    const std::vector<std::string> log = player.logLines();
    EXPECT_TRUE(hasLine(log, "  -  Window: fmod inited"));
    EXPECT_FALSE(hasLine(log, "  -  Playback:"));
    EXPECT_FALSE(hasLine(log, "  -  Window: timeline started"));
}

TEST_F(AskingForTheAlbum, ATerminationRequestEndsStartUpAsCancelDoes)
{
    player.sendSignal(SIGTERM);
    EXPECT_EQ(player.waitForExit(10s), 0) << player.output();
    const std::vector<std::string> log = player.logLines();
    EXPECT_TRUE(hasLine(log, "  -  Window: fmod inited"));
    EXPECT_FALSE(hasLine(log, "  -  Playback:"));
    EXPECT_FALSE(hasLine(log, "  -  Window: timeline started"));
}

TEST_F(AskingForTheAlbum, RetryAndOneChosenFileFindTheWholeAlbumBesideIt)
{
    display.pressKey(box, "Return"); // Retry is the default button
    const std::string dialog = display.findWindow("^Open$");
    ASSERT_FALSE(dialog.empty());
    display.moveTo(dialog, 100, 100);
    display.xdotool("windowfocus " + dialog);
    std::this_thread::sleep_for(500ms);
    const std::string chosen = (player.workDir() / "away/music" / "01 - Slad.mp3").string();
    display.xdotool("type --delay 30 '" + chosen + "'");
    std::this_thread::sleep_for(500ms);
    display.xdotool("key Return");

    ASSERT_TRUE(player.waitForLogLine("Playback: entered Playing")) << player.output();
    const std::vector<std::string> log = player.logLines();
    EXPECT_TRUE(hasLine(log, "  -  Playback: 13 - Ostatni dzwiek.mp3 loaded"));
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
    EXPECT_FALSE(hasLine(player.logLines(), " !!! "));
    // Kept for the next run, which looks there before asking.
    std::ifstream memory(player.workDir() / "config/lumnika/album-folder");
    std::string remembered;
    std::getline(memory, remembered);
    EXPECT_EQ(remembered, (player.workDir() / "away/music").string() + "/");
}

// A named pipe where a track should be: finding the album must not open it
// (that would wait for a writer for ever), so the track counts as missing and
// the user is asked.
TEST(AlbumWithANamedPipe, StartUpAsksInsteadOfHanging)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player{{.arguments = {"-d"}, .display = &display, .albumSeconds = 0}};
    const std::filesystem::path album = demoAlbum(2);
    for (const auto& file : std::filesystem::directory_iterator(album))
        if (file.path().extension() == ".mp3")
            std::filesystem::create_symlink(file.path(), player.workDir() / file.path().filename());
    const std::filesystem::path pipe = player.workDir() / "05 - Lumnika.mp3";
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);

    player.start();
    const std::string box = findByUtf8Title(display, "Trzeci świat Veltrona");
    ASSERT_FALSE(box.empty()) << player.output();
    display.pressKey(box, "Escape");
    EXPECT_EQ(player.waitForExit(10s), 0) << player.output();
}

} // namespace
