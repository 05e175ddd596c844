// Where the album's files are found: the working directory, the album folder
// under it, or wherever the user points, with the folder of the last choice
// tried first.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/album_folder_memory.h"
#include "audio/track_locator.h"
#include "audio/track_table.h"
#include "audio/track_titles.h"
#include "audio_player_fixture.h"
#include "audio_test_support.h"

using namespace audiotest;

namespace {

const std::string Album = "Kestrava  (2006)  Lumnika/";

void putTracks(const fs::path& folder, int first = 1, int last = 13)
{
    for (const std::string& name : trackNames(first, last))
        writeFile(folder / name);
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Located {
    std::vector<std::string> paths; // one per track found, in order
    bool complete = false;
};

Located locateAll(ScriptedDialogs& dialogs)
{
    Located located;
    TrackLocator locator(dialogs, nullptr);
    for (int track = 0; track < TrackCount; ++track) {
        std::string path;
        if (!locator.locate(track, path))
            return located;
        located.paths.push_back(path);
    }
    located.complete = true;
    return located;
}

class TrackFinding : public ::testing::Test {
protected:
    TemporaryWorkingDirectory cwd;
    ScriptedDialogs dialogs;
    std::string here() const { return cwd.path().string(); }
};

TEST_F(TrackFinding, AllInTheWorkingDirectoryAreOpenedByBareNameWithoutAsking)
{
    putTracks(".");
    putTracks(Album); // the working directory wins
    Located located = locateAll(dialogs);
    ASSERT_TRUE(located.complete);
    EXPECT_EQ(located.paths, trackNames());
    EXPECT_EQ(dialogs.warningBoxes, 0);
    EXPECT_TRUE(dialogs.filePrompts.empty());
}

TEST_F(TrackFinding, TwelveHereAndAllThirteenInTheAlbumFolderUseTheAlbumFolder)
{
    putTracks(".", 1, 12);
    putTracks(Album);
    Located located = locateAll(dialogs);
    ASSERT_TRUE(located.complete);
    ASSERT_EQ(located.paths.size(), 13u);
    EXPECT_EQ(located.paths[0], "Kestrava  (2006)  Lumnika/01 - Slad.mp3");
    EXPECT_EQ(located.paths[12], "Kestrava  (2006)  Lumnika/13 - Ostatni dzwiek.mp3");
    EXPECT_EQ(dialogs.warningBoxes, 0);
}

// What may be read ahead of the search: the paths the search gives without
// a prompt, and nothing it would ask for.
TEST_F(TrackFinding, PathsKnownWithoutAskingAreThoseFoundWithoutAPrompt)
{
    const TrackLocator nothingYet(dialogs, nullptr);
    EXPECT_TRUE(nothingYet.pathsKnownWithoutAsking().empty());

    putTracks(Album);
    EXPECT_EQ(TrackLocator(dialogs, nullptr).pathsKnownWithoutAsking(), locateAll(dialogs).paths);

    putTracks("first", 1, 12);
    ASSERT_TRUE(rememberAlbumFolder(here() + "/first/"));
    fs::remove_all(Album);
    const std::vector<std::string> known = TrackLocator(dialogs, nullptr).pathsKnownWithoutAsking();
    ASSERT_EQ(known.size(), 12u);
    EXPECT_EQ(known[11], here() + "/first/12 - Bebenek.mp3");
    EXPECT_EQ(dialogs.warningBoxes, 0);
}

TEST_F(TrackFinding, AnIncompleteAlbumFolderMeansAsking)
{
    putTracks(Album, 1, 12);
    dialogs.retryAnswers = {false};
    EXPECT_FALSE(locateAll(dialogs).complete);
    EXPECT_EQ(dialogs.warningBoxes, 1);
}

// Folders two levels below the working folder and outside the music folder
// are not searched: only the user can point at them.
TEST_F(TrackFinding, AllInAnotherFolderAskOnceForTheAlbumInEveryFormat)
{
    putTracks("away/elsewhere");
    dialogs.retryAnswers = {true};
    dialogs.fileAnswers = {here() + "/away/elsewhere/07 - Mirta.mp3"};
    Located located = locateAll(dialogs);
    ASSERT_TRUE(located.complete);

    EXPECT_EQ(dialogs.lastText, u"Nie znaleziono oficjalnego wydania płyty:\nKestrava  (2006)  Lumnika\n\n"
                                u"Proponujemy wskazać miejsce jej pobytu.");
    EXPECT_EQ(dialogs.lastCaption, u"Trzeci świat Veltrona");
    EXPECT_EQ(dialogs.warningBoxes, 1);
    ASSERT_EQ(dialogs.filePrompts.size(), 1u);
    EXPECT_EQ(dialogs.filePrompts[0].description, "Kestrava - Lumnika");
    EXPECT_EQ(dialogs.filePrompts[0].pattern, "*.mp3;*.flac;*.ogg;*.oga;*.opus");
    EXPECT_EQ(dialogs.filePrompts[0].initialDir, here());
    EXPECT_EQ(dialogs.filePrompts[0].shownFile, "");
    EXPECT_EQ(located.paths[0], here() + "/away/elsewhere/01 - Slad.mp3");
    EXPECT_EQ(located.paths[12], here() + "/away/elsewhere/13 - Ostatni dzwiek.mp3");
}

// The dialog opens where music is: the working folder when it holds an
// audio file, else the desktop's music folder, else home.
TEST_F(TrackFinding, TheDialogOpensInTheWorkingFolderOnlyWhenItHoldsMusic)
{
    const struct {
        const char* fileHere; // made in the working folder, or null
        bool musicFolder;     // ~/Music exists
        bool home;            // ~ exists
        std::string expected;
    } cases[] = {
        {nullptr, true, true, here() + "/home/Music/"},
        {nullptr, false, true, here() + "/home"},
        {nullptr, false, false, here()},
        {"Some other song.OGG", true, true, here()},
        {"notes.txt", true, true, here() + "/home/Music/"},
    };
    for (const auto& c : cases) {
        fs::remove_all(here() + "/home");
        for (const auto& entry : fs::directory_iterator(here()))
            if (entry.is_regular_file())
                fs::remove(entry.path());
        if (c.home)
            fs::create_directories(here() + "/home");
        if (c.musicFolder)
            fs::create_directories(here() + "/home/Music");
        if (c.fileHere != nullptr)
            writeFile(here() + "/" + c.fileHere);
        ScriptedDialogs asked;
        asked.retryAnswers = {true};
        locateAll(asked);
        ASSERT_EQ(asked.filePrompts.size(), 1u);
        EXPECT_EQ(asked.filePrompts[0].initialDir, c.expected) << (c.fileHere ? c.fileHere : "no file");
    }
}

// The folder of each choice gives every track still missing that it holds;
// a dialog comes again, without the warning box, only for a track still
// missing after that.
TEST_F(TrackFinding, ASecondFolderBringsOneMoreDialogAndBecomesTheRememberedOne)
{
    putTracks("away/first", 1, 5);
    putTracks("away/first", 7, 7);
    putTracks("away/second", 6, 13);
    const std::string firstChoice = here() + "/away/first/01 - Slad.mp3";
    dialogs.retryAnswers = {true};
    dialogs.fileAnswers = {firstChoice, here() + "/away/second/06 - Tonac.mp3"};
    Located located = locateAll(dialogs);
    ASSERT_TRUE(located.complete);

    EXPECT_EQ(dialogs.warningBoxes, 1);
    ASSERT_EQ(dialogs.filePrompts.size(), 2u);
    EXPECT_EQ(dialogs.filePrompts[1].description, "Tonac");
    EXPECT_EQ(dialogs.filePrompts[1].pattern, "*.mp3;*.flac;*.ogg;*.oga;*.opus");
    EXPECT_EQ(dialogs.filePrompts[1].shownFile, firstChoice);
    EXPECT_EQ(located.paths[4], here() + "/away/first/05 - Lumnika.mp3");
    EXPECT_EQ(located.paths[6], here() + "/away/first/07 - Mirta.mp3");
    EXPECT_EQ(located.paths[7], here() + "/away/second/08 - Ante Umbram.mp3");
    EXPECT_EQ(readFile(here() + "/config/lumnika/album-folder"), here() + "/away/second/\n");
}

TEST_F(TrackFinding, AFileChosenUnderAnotherNameIsUsedAndItsFolderSearchedByTableNames)
{
    writeFile("away/mine/slad (remaster).mp3");
    putTracks("away/mine", 2, 13);
    dialogs.retryAnswers = {true};
    dialogs.fileAnswers = {here() + "/away/mine/slad (remaster).mp3"};
    Located located = locateAll(dialogs);
    ASSERT_TRUE(located.complete);
    EXPECT_EQ(located.paths[0], here() + "/away/mine/slad (remaster).mp3");
    EXPECT_EQ(located.paths[1], here() + "/away/mine/02 - Dym, nad rzeka.mp3");
    EXPECT_EQ(dialogs.filePrompts.size(), 1u);
}

TEST_F(TrackFinding, CancelInTheWarningBoxEndsTheSearchWithoutADialog)
{
    dialogs.retryAnswers = {false};
    EXPECT_FALSE(locateAll(dialogs).complete);
    EXPECT_TRUE(dialogs.filePrompts.empty());
}

TEST_F(TrackFinding, AClosedDialogEndsTheSearch)
{
    putTracks("away/first", 1, 3);
    dialogs.retryAnswers = {true, true};
    dialogs.fileAnswers = {here() + "/away/first/01 - Slad.mp3", std::nullopt};
    Located located = locateAll(dialogs);
    EXPECT_FALSE(located.complete);
    EXPECT_EQ(located.paths.size(), 3u);
    EXPECT_EQ(dialogs.filePrompts.size(), 2u);
}

// The folder of a choice is kept for the next run, which finds the album
// there without asking; a folder that no longer holds it brings the prompt,
// and the new choice is kept in its place.
TEST_F(TrackFinding, TheChosenFolderIsRememberedForTheNextRun)
{
    putTracks("away/first");
    dialogs.retryAnswers = {true};
    dialogs.fileAnswers = {here() + "/away/first/01 - Slad.mp3"};
    ASSERT_TRUE(locateAll(dialogs).complete);
    const fs::path memory = here() + "/config/lumnika/album-folder";
    ASSERT_EQ(albumFolderMemoryFile(), memory);
    EXPECT_EQ(readFile(memory), here() + "/away/first/\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(memory.parent_path()), fs::directory_iterator()), 1)
        << "the scratch file is left behind";
    EXPECT_EQ(fs::status(memory.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    ScriptedDialogs nextRun;
    Located located = locateAll(nextRun);
    ASSERT_TRUE(located.complete);
    EXPECT_EQ(nextRun.warningBoxes, 0);
    EXPECT_EQ(located.paths[12], here() + "/away/first/13 - Ostatni dzwiek.mp3");

    fs::rename("away/first", "away/second");
    ScriptedDialogs afterAMove;
    afterAMove.retryAnswers = {true};
    afterAMove.fileAnswers = {here() + "/away/second/01 - Slad.mp3"};
    ASSERT_TRUE(locateAll(afterAMove).complete);
    EXPECT_EQ(afterAMove.warningBoxes, 1);
    EXPECT_EQ(readFile(memory), here() + "/away/second/\n");
}

// What the memory holds is only a place to look: anything but an absolute
// folder is passed over, and a memory that cannot be written costs the next
// run a prompt, not this run its album.
TEST_F(TrackFinding, ADamagedOrUnwritableMemoryOnlyMeansAsking)
{
    putTracks("away/album");
    const fs::path memory = here() + "/config/lumnika/album-folder";
    const std::string album = here() + "/away/album/";
    for (const std::string& contents : {std::string("album/\n"), std::string(), "\n" + album,
                                        album + std::string(5000, '/'), album + '\0'}) {
        writeFile(memory, contents);
        ScriptedDialogs user; // the warning box is cancelled
        EXPECT_FALSE(locateAll(user).complete);
        EXPECT_EQ(user.warningBoxes, 1);
    }

    writeFile("not-a-folder");
    setenv("XDG_CONFIG_HOME", (here() + "/not-a-folder").c_str(), 1);
    dialogs.retryAnswers = {true};
    dialogs.fileAnswers = {here() + "/away/album/01 - Slad.mp3"};
    EXPECT_TRUE(locateAll(dialogs).complete);
    EXPECT_FALSE(rememberAlbumFolder(here() + "/away/album/"));
}

// The memory is read from a regular file only, and only its first 4096
// bytes: a pipe, a device or a folder in its place is passed over without
// waiting, and a huge file costs no more than a small one.
TEST_F(TrackFinding, TheMemoryIsReadFromARegularFileOnlyAndOnlyItsStart)
{
    putTracks("away/album"); // out of the search's reach: only the memory finds it
    const fs::path memory = here() + "/config/lumnika/album-folder";
    const std::string album = here() + "/away/album/";
    const auto huge = [](const fs::path& file, const std::string& start) {
        writeFile(file, start);
        fs::resize_file(file, std::uintmax_t{1} << 30); // the rest reads as zeros, no line end
    };
    struct Case {
        const char* kind;
        std::function<void(const fs::path&)> make;
        bool found;
        const char* why; // the log's reason for passing it over; none for a file not there
    };
    const Case cases[] = {
        {"named pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, false,
         "not a regular file"},
        {"directory", [](const fs::path& file) { fs::create_directory(file); }, false, "not a regular file"},
        {"link to a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, false,
         "not a regular file"},
        {"dangling link", [](const fs::path& file) { fs::create_symlink("gone", file); }, false, nullptr},
        {"huge file without a line end", [&](const fs::path& file) { huge(file, album); }, false,
         "no line ends within its first 4096 bytes"},
        {"huge file after its first line", [&](const fs::path& file) { huge(file, album + "\n"); }, true,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        fs::remove_all(memory);
        fs::create_directories(memory.parent_path());
        c.make(memory);
        LogLines log;
        ScriptedDialogs user; // the warning box is cancelled
        auto search = std::async(std::launch::async, [&] { return locateAll(user); });
        if (search.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the search is stuck on the " << c.kind;
            ::close(::open(memory.c_str(), O_WRONLY | O_NONBLOCK)); // lets a reader go
        }
        EXPECT_EQ(search.get().complete, c.found);
        EXPECT_EQ(user.warningBoxes, c.found ? 0 : 1);
        const std::vector<std::string> said = log.take();
        if (c.why)
            EXPECT_THAT(said, ::testing::Contains("Playback: the remembered album folder in " +
                                                  memory.string() + " cannot be used (" + c.why + ")"));
        else
            EXPECT_THAT(said,
                        ::testing::Not(::testing::Contains(::testing::HasSubstr("remembered album folder"))));
    }
    fs::remove_all(memory);
}

// Only a regular file counts as a track, whether the album is looked for in
// the working directory or beside the file the user chose; anything else
// named like track 5 is missing. A pipe must not be opened to find that out:
// the opener would wait for a writer that never comes.
TEST_F(TrackFinding, OnlyARegularFileNamedLikeATrackIsATrack)
{
    struct Case {
        const char* kind;
        std::function<void(const fs::path&)> make;
        bool isTrack;
    };
    const Case cases[] = {
        {"regular file", [](const fs::path& file) { writeFile(file); }, true},
        {"named pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, false},
        {"directory", [](const fs::path& file) { fs::create_directory(file); }, false},
        {"link to a device", [](const fs::path& file) { fs::create_symlink("/dev/null", file); }, false},
        {"dangling link", [](const fs::path& file) { fs::create_symlink("gone.mp3", file); }, false},
    };
    const std::string fifth = trackNames(5, 5)[0];
    for (const Case& c : cases) {
        for (const bool chosenByTheUser : {false, true}) {
            SCOPED_TRACE(std::string(c.kind) + (chosenByTheUser ? " beside the chosen file" : " here"));
            TemporaryWorkingDirectory folder;
            const fs::path tracks = chosenByTheUser ? folder.path() / "away/chosen" : folder.path();
            putTracks(tracks, 1, 4);
            putTracks(tracks, 6, 13);
            c.make(tracks / fifth);
            ScriptedDialogs user;
            if (chosenByTheUser) {
                user.retryAnswers = {true};
                user.fileAnswers = {(tracks / "01 - Slad.mp3").string()};
            } // the warning box, or a second dialog, is cancelled

            auto search = std::async(std::launch::async, [&] { return locateAll(user); });
            if (search.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                ADD_FAILURE() << "the search is stuck on the " << c.kind;
                ::close(::open((tracks / fifth).c_str(), O_WRONLY | O_NONBLOCK)); // lets a reader go
            }
            const Located located = search.get();
            EXPECT_EQ(located.complete, c.isTrack);
            EXPECT_EQ(user.warningBoxes, chosenByTheUser || !c.isTrack ? 1 : 0);
        }
    }
}

TEST(TrackTable, RowsCarryTheirDialogFilterAndCaptions)
{
    for (const TrackRow& row : trackTable) {
        std::string name = row.fileName;
        std::string description = row.filter;
        std::string pattern = row.filter + description.size() + 1;
        EXPECT_EQ(name.substr(5), description + ".mp3") << name;
        EXPECT_EQ(pattern, "*" + description + ".mp3") << name;
        EXPECT_EQ(row.filter[description.size() + 1 + pattern.size() + 1], '\0') << name;
    }
    EXPECT_EQ(std::u16string(trackTable[0].title), u"Ś L A D");
    EXPECT_EQ(std::u16string(trackTable[12].title), u"O S T A T N I   D Ź W I Ę K");
    EXPECT_EQ(std::u16string(trackTable[8].credit), u"WOLANT / MIREWICZ / DELANKO");
}

// Every row: the plain name's case and punctuation, the caption's letters.
TEST(TrackTable, TitlesWithLettersAreThePlainNamesSpelledAsTheCaptionsShow)
{
    const char* const expected[TrackCount] = {
        "Ślad",        "Dym, nad rzeką", "Kręg",         "Miasto szkła", "Lumnika", "Tonąć",          "Mirta",
        "Ante Umbram", "Melodia umowna", "Rusty Harbor", "Pióra",        "Bębenek", "Ostatni dźwięk",
    };
    for (int track = 0; track < TrackCount; ++track)
        EXPECT_EQ(titleWithLettersOf(trackTable[track]), expected[track]) << track;
    // A caption that spells another name leaves the plain name as it is.
    const TrackRow misspelt{"01 - Slad.mp3", "Slad\0*Slad.mp3\0", u"Ś L O D", u""};
    EXPECT_EQ(titleWithLettersOf(misspelt), "Ślad");
}

} // namespace
