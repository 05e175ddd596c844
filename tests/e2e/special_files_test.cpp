// Every file the player reads from disk, replaced by something that is not a
// plain file: none may hold the start-up up, end the player or fill its
// memory. A special file counts as missing; a huge one is read no further
// than what the player needs of it.
#include "harness.h"
#include "support/demo_album.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Outcome { Starts, ShowsItsWindow, AsksForTheAlbum, SaysTheTrackIsDamaged };

struct Kind {
    const char* name;
    std::function<void(const fs::path&)> make;
};

const Kind kinds[] = {
    {"named pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
    {"directory", [](const fs::path& file) { fs::create_directory(file); }},
    {"link to a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
    {"dangling link", [](const fs::path& file) { fs::create_symlink("gone", file); }},
    {"huge file",
     [](const fs::path& file) {
         std::ofstream{file};
         fs::resize_file(file, std::uintmax_t{1} << 30); // sparse: zeros without a line end
     }},
};

struct Place {
    const char* name;
    bool album;     // the demo album in the album folder, linked whole
    bool pack;      // the built pack linked in
    fs::path where; // relative to the player's folder
    Outcome special, huge;
};

const std::string AlbumFolder = "Kestrava  (2006)  Lumnika";

const Place places[] = {
    {"the pack", true, false, "lumnika.pak", Outcome::Starts, Outcome::Starts},
    {"a track", false, true, fs::path(AlbumFolder) / "05 - Lumnika.mp3", Outcome::AsksForTheAlbum,
     Outcome::SaysTheTrackIsDamaged},
    {"the remembered folder", false, true, "config/lumnika/album-folder", Outcome::AsksForTheAlbum,
     Outcome::AsksForTheAlbum},
    // Written, not read, but a named pipe there would hold the first line up.
    {"the log", true, true, "coredump", Outcome::ShowsItsWindow, Outcome::ShowsItsWindow},
};

// The album folder made of links to the demo album's tracks, so that one of
// them can be replaced.
void linkTracks(const fs::path& folder)
{
    fs::create_directories(folder);
    for (const auto& file : fs::directory_iterator(demoAlbum(2)))
        if (file.path().extension() == ".mp3")
            fs::create_symlink(file.path(), folder / file.path().filename());
}

void expectOutcome(e2e::VirtualDisplay& display, e2e::Player& player, Outcome outcome)
{
    switch (outcome) {
    case Outcome::Starts:
        ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
        [[fallthrough]];
    case Outcome::ShowsItsWindow: {
        const std::string window = display.findWindow("^Kestrava$");
        ASSERT_FALSE(window.empty());
        display.pressKey(window, "Escape");
        break;
    }
    case Outcome::AsksForTheAlbum: {
        const std::string box = display.findWindowByUtf8Title("Trzeci świat Veltrona");
        ASSERT_FALSE(box.empty()) << player.output();
        display.pressKey(box, "Escape");
        break;
    }
    case Outcome::SaysTheTrackIsDamaged: break;
    }
    // An album that does not start is the one failure among them.
    EXPECT_EQ(player.waitForExit(20s), outcome == Outcome::SaysTheTrackIsDamaged ? 1 : 0) << player.output();
    if (outcome == Outcome::SaysTheTrackIsDamaged) {
        EXPECT_NE(player.output().find("lumnika: cannot play \"05 - Lumnika.mp3\""), std::string::npos)
            << player.output();
    }
}

TEST(SpecialFiles, NoneHoldsTheStartUpUpOrEndsThePlayer)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    for (const Place& place : places) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + " as " + place.name);
            e2e::Player player{{.arguments = {"-d"},
                                .display = &display,
                                .linkPack = place.pack,
                                .albumSeconds = place.album ? 2 : 0}};
            const fs::path file = player.workDir() / place.where;
            if (!place.album && place.where.parent_path() == AlbumFolder)
                linkTracks(file.parent_path());
            fs::create_directories(file.parent_path());
            fs::remove(file);
            kind.make(file);
            player.start();
            expectOutcome(display, player,
                          std::string(kind.name) == "huge file" ? place.huge : place.special);
        }
    }
}

// A track that is there but cannot be opened ends the start-up: its line in
// the log (with the empty line its own newline leaves), nothing played, exit
// code 1, and the reason on the terminal.
TEST(DamagedTrack, AtStartIsSaidOnTheTerminalAndNothingPlays)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player{{.display = &display, .albumSeconds = 0}};
    const fs::path album = player.workDir() / AlbumFolder;
    linkTracks(album);
    fs::remove(album / "07 - Mirta.mp3");
    std::ofstream{album / "07 - Mirta.mp3"} << "not an MP3 at all";
    player.start();
    EXPECT_EQ(player.waitForExit(20s), 1) << player.output();
    EXPECT_EQ(player.ownOutput(),
              "lumnika: cannot play \"07 - Mirta.mp3\": Unsupported file or audio format; "
              "the album does not start\n");
    const std::vector<std::string> log = player.logLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), " !!! Playback: 07 - Mirta.mp3 - Unsupported file or audio format.");
    const std::string text = player.logText();
    EXPECT_EQ(text.substr(text.size() - 3), ".\n\n") << text;
}

} // namespace
