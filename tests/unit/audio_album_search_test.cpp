// The listener's own copy of the album: which file is which track, where the
// copy is looked for, and the one prompt when it is not found.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "audio/album_folder_memory.h"
#include "audio/album_search.h"
#include "audio/audio_player.h"
#include "audio/track_locator.h"
#include "audio/track_matching.h"
#include "audio_player_fixture.h"
#include "audio_test_support.h"
#include "support/album_copies.h"

using namespace audiotest;
using albumcopy::Format;

namespace {

// How rippers and shops name track `number` (1..13).
std::string numbered(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }
std::string dashed(int n, const char* ending)
{
    return numbered(n) + " - " + albumcopy::titleOf(n) + "." + ending;
}
std::string dotted(int n, const char* ending)
{
    return numbered(n) + ". " + albumcopy::titleOf(n) + "." + ending;
}
std::string banded(int n, const char* ending)
{
    return std::string("Kestrava - ") + numbered(n) + " - " + albumcopy::titleOf(n) + "." + ending;
}

void putNamed(const fs::path& folder, const std::function<std::string(int)>& name, int first = 1,
              int last = 13)
{
    for (int n = first; n <= last; ++n)
        writeFile(folder / name(n));
}

const TagReader NoTags = [](const std::string&, sound::TrackTags*) { return false; };

TEST(TrackNames, AFileNameGivesItsTrackByTheFoldedRule)
{
    struct Case {
        const char* name;
        int track; // 1..13; 0: none
    } cases[] = {
        {"01 - Slad.mp3", 1},
        {"01 - Ślad.mp3", 1},
        {"01. Ślad.flac", 1},
        {"Kestrava - 01 - Slad.ogg", 1},
        {"1-slad.OPUS", 1},
        {"01 - S\xCC\x81lad.mp3", 1}, // the accent as a combining mark
        {"kestrava_lumnika_02_dym_nad_rzeka.oga", 2},
        {"02 - Dym, nad rzeką.flac", 2},
        {"05 - Lumnika.mp3", 5},
        {"Kestrava - Lumnika - 05 - Lumnika.mp3", 5},
        {"11 - PIÓRA.mp3", 11},
        {"13_Ostatni_dźwięk.ogg", 13},
        // Near misses.
        {"01 - Slad (demo).mp3", 0},
        {"14 - Slad.mp3", 0},
        {"02 - Slad.mp3", 0},
        {"101 - Slad.mp3", 0},
        {"Slad.mp3", 0},
        {"01 - Slad.txt", 0},
        {"01 - Slad.mp3.part", 0},
        {"Track01.mp3", 0},
        {"Lumnika.mp3", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trackOfFoldedName(c.name) + 1, c.track) << c.name;
}

// Each rule counts only when it names one file for the track; the table's
// own name comes first.
TEST(TrackNames, AFolderGivesATrackOnlyWhereOneFileIsIt)
{
    struct Case {
        std::vector<std::string> files;
        const char* first; // the file found for track 1, "" for none
    } cases[] = {
        {{"01 - Slad (demo).mp3", "01 - Slad.mp3"}, "01 - Slad.mp3"},
        {{"01 - Slad (demo).mp3", "01 - Ślad.mp3"}, "01 - Ślad.mp3"},
        {{"01 - Slad.mp3", "01 - Ślad.flac"}, "01 - Slad.mp3"},
        {{"01 - Ślad.mp3", "01. Slad.flac"}, ""},
        {{"14 - Slad.mp3", "Slad.mp3"}, ""},
    };
    for (const Case& c : cases) {
        const FolderTracks found = matchTracks(c.files, false, NoTags);
        EXPECT_EQ(found.files[0], c.first) << c.files[0] << " and " << c.files[1];
    }
}

// The tags are read by TagLib from real files in each of the four formats.
TEST(TrackTags, TheTagsOfTheAlbumGiveTheTrackWhereTheNameCannot)
{
    TemporaryWorkingDirectory cwd;
    const Format formats[] = {Format::Mp3, Format::Flac, Format::Vorbis, Format::Opus};
    for (int n = 1; n <= 13; ++n) {
        const Format format = formats[n % 4];
        const fs::path file = "Unknown/Track" + numbered(n) + "." + albumcopy::endingOf(format);
        ASSERT_TRUE(albumcopy::writeMusic(file, format, 4800, 48000)) << file;
        ASSERT_TRUE(albumcopy::writeTags(file, albumcopy::albumTags(n))) << file;
    }
    // Near misses, each tagged as a track of the album or like one. In a
    // folder named after the band every audio file's tags are read.
    auto putTagged = [](const fs::path& file, albumcopy::Tags tags) {
        ASSERT_TRUE(albumcopy::writeMusic(file, Format::Flac, 4800, 48000));
        ASSERT_TRUE(albumcopy::writeTags(file, tags));
    };
    putTagged("Unknown/Track14.flac", {"Lumnika", "Kestrava", "Bonus", 14}); // its name is no track's
    putTagged("Kestrava/Bonus.flac", {"Lumnika", "Kestrava", "Bonus", 14});
    putTagged("Kestrava/Intro.flac", {"Lumnika (Remixes)", "Kestrava", "Kręg", 3});
    putTagged("Twice/Track03.flac", albumcopy::albumTags(3));
    putTagged("Twice/Track3.flac", albumcopy::albumTags(3));

    const FoundAlbum unknown = searchFolder("Unknown/");
    EXPECT_EQ(unknown.tracks.count(), 13);
    EXPECT_EQ(unknown.pathOf(3), "Unknown/Track04.mp3");
    EXPECT_EQ(unknown.pathOf(12), "Unknown/Track13.flac");
    EXPECT_EQ(unknown.tagsRead, 13);
    const FoundAlbum named = searchFolder("Kestrava/");
    EXPECT_EQ(named.tracks.count(), 0);
    EXPECT_EQ(named.tagsRead, 2);
    EXPECT_EQ(searchFolder("Twice/").tracks.count(), 0);

    sound::TrackTags tags;
    ASSERT_TRUE(sound::readTrackTags("Unknown/Track03.opus", &tags));
    EXPECT_EQ(tags.title, "Kręg");
    EXPECT_EQ(tags.artist, "Kestrava");
    EXPECT_FALSE(sound::readTrackTags("Unknown", &tags));
}

class OwnCopy : public ::testing::Test {
protected:
    std::vector<std::string> locateAll()
    {
        std::vector<std::string> paths;
        TrackLocator locator(dialogs, nullptr);
        for (int track = 0; track < TrackCount; ++track) {
            std::string path;
            if (!locator.locate(track, path))
                break;
            paths.push_back(path);
        }
        return paths;
    }
    std::string here() const { return cwd.path().string(); }

    TemporaryWorkingDirectory cwd;
    ScriptedDialogs dialogs;
};

// Wherever the copy lies among the places searched, and however it is
// named, it is found whole without a prompt.
TEST_F(OwnCopy, AWholeCopyInAnyPlaceSearchedIsFoundWithoutAPrompt)
{
    struct Case {
        const char* folder;
        std::function<std::string(int)> name;
        const char* userDirs; // the desktop's folder settings, if any
    } cases[] = {
        {"home/Music/Kestrava/Lumnika (2006)", [](int n) { return dashed(n, "flac"); }, nullptr},
        {"home/Music/Rips/K/Kestrava - Lumnika", [](int n) { return banded(n, "ogg"); }, nullptr},
        {"home/Muzyka/Kestrava/Lumnika", [](int n) { return dotted(n, "opus"); },
         "XDG_MUSIC_DIR=\"$HOME/Muzyka\"\n"},
        {".", [](int n) { return dotted(n, "mp3"); }, nullptr},
        {"Lumnika FLAC", [](int n) { return dashed(n, "flac"); }, nullptr},
        {"far/away", [](int n) { return dashed(n, "mp3"); }, nullptr}, // the remembered folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        TemporaryWorkingDirectory run;
        putNamed(c.folder, c.name);
        writeFile("home/Music/Other/Album/01 - Ślad.mp3"); // a lone namesake elsewhere
        if (c.userDirs)
            writeFile("config/user-dirs.dirs", c.userDirs);
        writeFile("config/lumnika/album-folder", run.path().string() + "/far/away/\n");
        ScriptedDialogs user;
        TrackLocator locator(user, nullptr);
        const std::vector<std::string> paths = locator.pathsKnownWithoutAsking();
        ASSERT_EQ(paths.size(), 13u);
        EXPECT_EQ(fs::path(paths[1]).filename(), c.name(2));
        EXPECT_EQ(fs::canonical(paths[1]).parent_path(), fs::canonical(c.folder));
        EXPECT_EQ(user.warningBoxes, 0);
    }
}

// The most tracks of any folder are taken, and only the rest asked for:
// one warning box, then one dialog per track still missing, which shows
// every file it could be.
TEST_F(OwnCopy, APartialCopyAsksOnlyForWhatIsMissing)
{
    putNamed(
        "home/Music/Kestrava/Lumnika", [](int n) { return dashed(n, "flac"); }, 1, 11);
    putNamed(
        "home/Music/Kestrava/Lumnika (bonus)", [](int n) { return dashed(n, "mp3"); }, 1, 10);
    writeFile("home/Downloads/12.ogg");
    writeFile("home/Downloads/Ostatni dźwięk (live).opus");
    dialogs.retryAnswers = {true};
    dialogs.fileAnswers = {here() + "/home/Downloads/12.ogg",
                           here() + "/home/Downloads/Ostatni dźwięk (live).opus"};
    const std::vector<std::string> paths = locateAll();
    ASSERT_EQ(paths.size(), 13u);
    EXPECT_EQ(paths[10], here() + "/home/Music/Kestrava/Lumnika/11 - Pióra.flac");
    EXPECT_EQ(paths[11], here() + "/home/Downloads/12.ogg");
    EXPECT_EQ(paths[12], here() + "/home/Downloads/Ostatni dźwięk (live).opus");
    EXPECT_EQ(dialogs.warningBoxes, 1);
    ASSERT_EQ(dialogs.filePrompts.size(), 2u);
    EXPECT_EQ(dialogs.filePrompts[0].description, "Bebenek");
    EXPECT_EQ(dialogs.filePrompts[0].pattern, "*.mp3;*.flac;*.ogg;*.oga;*.opus");
    EXPECT_EQ(dialogs.filePrompts[1].description, "Ostatni dzwiek");
}

// Nothing found: one box, one dialog for the album; the folder of the file
// chosen gives all thirteen, whatever their names, and is remembered.
TEST_F(OwnCopy, OneChoiceInAFolderOfTheWholeCopyFindsEveryTrack)
{
    for (int n = 1; n <= 13; ++n) {
        const fs::path file = "away/rips/cd1/Track" + numbered(n) + ".flac";
        ASSERT_TRUE(albumcopy::writeMusic(file, Format::Flac, 4800, 48000));
        ASSERT_TRUE(albumcopy::writeTags(file, albumcopy::albumTags(n)));
    }
    dialogs.retryAnswers = {true};
    dialogs.fileAnswers = {here() + "/away/rips/cd1/Track07.flac"};
    const std::vector<std::string> paths = locateAll();
    ASSERT_EQ(paths.size(), 13u);
    EXPECT_EQ(paths[0], here() + "/away/rips/cd1/Track01.flac");
    EXPECT_EQ(paths[6], here() + "/away/rips/cd1/Track07.flac");
    EXPECT_EQ(dialogs.warningBoxes, 1);
    EXPECT_EQ(dialogs.filePrompts.size(), 1u);
    EXPECT_EQ(recallAlbumFolder(), here() + "/away/rips/cd1/");
}

// The search reads a bounded number of folder entries, the folders named
// after the band or the album first, and no deeper than three folders below
// the music folder.
TEST_F(OwnCopy, TheSearchIsBoundedAndLooksInNamedFoldersFirst)
{
    for (int artist = 0; artist < 40; ++artist)
        putNamed(
            "home/Music/Artist " + std::to_string(artist) + "/Album", [](int n) { return dashed(n, "mp3"); },
            1, 1);
    putNamed("home/Music/Zz/Kestrava/Lumnika", [](int n) { return dashed(n, "mp3"); });
    const std::string music = here() + "/home/Music/";
    // Level by level, the forty albums would come before the band's folder:
    // 136 entries in all.
    FoundAlbum found = searchAlbum("", music, {.folderEntries = 110, .tagReads = 0});
    EXPECT_EQ(found.tracks.count(), 13);

    fs::rename("home/Music/Zz/Kestrava", "home/Music/Zz/K");
    found = searchAlbum("", music, {.folderEntries = 110, .tagReads = 0});
    EXPECT_EQ(found.entriesRead, 110);
    EXPECT_EQ(found.tracks.count(), 1);
    EXPECT_EQ(searchAlbum("", music).tracks.count(), 13);

    fs::create_directories("home/Music/A/B");
    fs::rename("home/Music/Zz", "home/Music/A/B/C");
    EXPECT_EQ(searchAlbum("", music).tracks.count(), 1) << "four folders down is too deep";
}

// The log keeps its lines, naming the table's tracks, with one more line
// for each file found under another name; the captions keep the table's
// titles.
TEST(OwnCopyStartUp, ARenamedCopyInTheMusicFolderOpensWithoutAPrompt)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TemporaryWorkingDirectory cwd;
    const fs::path album = cwd.path() / "home/Music/Kestrava/Lumnika (2006)";
    fs::create_directories(album);
    for (int n = 1; n <= 13; ++n)
        fs::copy_file(demoAlbum() / trackNames(n, n)[0], album / dashed(n, "mp3"));
    ScriptedDialogs dialogs;
    LogLines log;
    AudioPlayer player(dialogs);
    ASSERT_EQ(player.init(nullptr), S_OK);
    std::vector<std::string> expected = {"Window: fmod created", "Window: fmod inited"};
    for (int n = 1; n <= 13; ++n) {
        const std::string name = trackNames(n, n)[0];
        expected.push_back("Playback: " + name + " loaded");
        if (dashed(n, "mp3") != name) // "05 - Lumnika.mp3" is named as in the table
            expected.push_back("Playback: " + name + " is the file " + (album / dashed(n, "mp3")).string());
    }
    expected.push_back("Playback: entered Stopped");
    EXPECT_EQ(log.take(""), expected);
    EXPECT_EQ(dialogs.warningBoxes, 0);
    EXPECT_EQ(player.currentTrackInfo()->title, u"Ś L A D");
    player.shutdown();
}

} // namespace
