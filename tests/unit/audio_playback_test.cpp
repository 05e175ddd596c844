// The playback machine on the demo album: each row starts right after
// start-up (Stopped on track 1, the panel present), runs the commands and
// compares the log lines, the panel notifications, the current track and
// what is heard. Track files can be moved away and back between commands,
// as a removed stick or an unmounted share would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_player_fixture.h"

using namespace audiotest;

namespace {

// The first five call the player directly. TrackEnds mixes and updates until the current track has
// changed, and the last three move track files between the working folder and its subfolder
// "away".
enum Command { Play, Pause, Stop, Prev, Next, TrackEnds, LoseTrackTwo, LoseAll, RestoreAll };

// One row of the table. The commands run in order on a freshly started player, and the other
// fields are the state after the last one. A paused track still counts as heard, with its flag
// set: {1, true} after Play, Pause.
struct Row {
    const char* name;
    std::vector<Command> commands;
    std::vector<std::string> log; // without "Playback: "
    std::vector<std::string> panel;
    int currentTrack; // 1..13
    Sounding heard;   // track 0: silence
};

// The lines of a step onto a track (0-based) whose file has gone.
std::vector<std::string> failedStart(int track)
{
    // The index is logged 0-based, so failedStart(1) is about track 2. The failure is followed by
    // the same two lines as a track that played out, and the last of them is the step onto the
    // following track.
    return {"idx = " + std::to_string(track) + ", File not found.", "Stream End Callback",
            "[Playing] EventNext"};
}

// Next from track 1 while no file is left: twelve steps and a last failure
// on track 1 end in Stopped.
std::vector<std::string> lapWithoutFiles()
{
    // The EventNext here is the command's own. Each failed start on indices 1 to 12 then adds
    // three lines, so the list holds 2 + 12 * 3 + 3 = 41 lines.
    std::vector<std::string> lines{"entered Playing", "[Playing] EventNext"};
    for (int track = 1; track < 13; ++track) {
        const std::vector<std::string> step = failedStart(track);
        lines.insert(lines.end(), step.begin(), step.end());
    }
    // The failure on index 0 closes the lap, so no end report or further step follows it; the
    // machine gives up instead of going round again.
    lines.insert(lines.end(),
                 {"idx = 0, File not found.", "none of the 13 tracks could be started", "entered Stopped"});
    return lines;
}

// Thirteen changes: one for the Next command and one for each of the twelve failed starts that
// step on. The number has to match the EventNext lines in lapWithoutFiles().
std::vector<std::string> panelOfALapWithoutFiles()
{
    std::vector<std::string> calls{"Playing"};
    calls.insert(calls.end(), 13, "TrackChange");
    calls.push_back("Stopped");
    return calls;
}

// Joins two lists of lines so that a row can extend a common sequence. T is deduced from both
// operands, so the right one has to be a named vector type and not a bare braced list.
template <class T> std::vector<T> operator+(std::vector<T> first, const std::vector<T>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Expected lines leave out what is ignored. In UnlistedEventsAreDropped, Pause and Stop do nothing
// while stopped, the second Play and second Pause repeat the present state, and Next and Prev do
// nothing while paused, so eight commands leave two lines. Indices wrap both ways: Prev from index
// 0 gives 12, shown here as track 13.
const Row rows[] = {
    {"PlayStartsTrackOne", {Play}, {"entered Playing"}, {"Playing"}, 1, {1, false}},
    {"NextWhilePlaying",
     {Play, Next},
     {"entered Playing", "[Playing] EventNext"},
     {"Playing", "TrackChange"},
     2,
     {2, false}},
    {"PrevOnTrackOneWrapsToThirteen",
     {Play, Prev},
     {"entered Playing", "[Playing] EventPrev"},
     {"Playing", "TrackChange"},
     13,
     {13, false}},
    {"NextOnThirteenWrapsToOne",
     {Play, Prev, Next},
     {"entered Playing", "[Playing] EventPrev", "[Playing] EventNext"},
     {"Playing", "TrackChange", "TrackChange"},
     1,
     {1, false}},
    {"StepsWhileStoppedOnlyMoveTheIndex",
     {Next, Next},
     {"[Stopped] EventNext", "[Stopped] EventNext"},
     {},
     3,
     {0, false}},
    {"PrevWhileStoppedWraps", {Prev}, {"[Stopped] EventPrev"}, {}, 13, {0, false}},
    {"StopNextNextPlayStartsTrackThree",
     {Play, Stop, Next, Next, Play},
     {"entered Playing", "entered Stopped", "[Stopped] EventNext", "[Stopped] EventNext", "entered Playing"},
     {"Playing", "Stopped", "Playing"},
     3,
     {3, false}},
    {"Pause", {Play, Pause}, {"entered Playing", "entered Paused"}, {"Playing", "Paused"}, 1, {1, true}},
    {"PauseThenPlay",
     {Play, Pause, Play},
     {"entered Playing", "entered Paused", "entered Playing"},
     {"Playing", "Paused", "Playing"},
     1,
     {1, false}},
    {"PauseThenStop",
     {Play, Pause, Stop},
     {"entered Playing", "entered Paused", "entered Stopped"},
     {"Playing", "Paused", "Stopped"},
     1,
     {0, false}},
    {"UnlistedEventsAreDropped",
     {Pause, Stop, Play, Play, Pause, Pause, Next, Prev},
     {"entered Playing", "entered Paused"},
     {"Playing", "Paused"},
     1,
     {1, true}},
    // The record of track 1 still names the channel that Next stopped.
    {"PlayAfterAStepAndStopStartsTheTrackAfresh",
     {Play, Next, Stop, Prev, Play},
     {"entered Playing", "[Playing] EventNext", "entered Stopped", "[Stopped] EventPrev", "entered Playing"},
     {"Playing", "TrackChange", "Stopped", "Playing"},
     1,
     {1, false}},
    {"ATrackPlayedToItsEndStepsToTheNext",
     {Play, TrackEnds},
     {"entered Playing", "Stream End Callback", "[Playing] EventNext"},
     {"Playing", "TrackChange"},
     2,
     {2, false}},
    {"TheLastTrackEndingWrapsToTheFirst",
     {Play, Prev, TrackEnds},
     {"entered Playing", "[Playing] EventPrev", "Stream End Callback", "[Playing] EventNext"},
     {"Playing", "TrackChange", "TrackChange"},
     1,
     {1, false}},
    {"ATrackThatCannotStartIsSkippedLikeOneThatEnded",
     {Play, LoseTrackTwo, TrackEnds},
     std::vector<std::string>{"entered Playing", "Stream End Callback", "[Playing] EventNext"} +
         failedStart(1),
     {"Playing", "TrackChange", "TrackChange"},
     3,
     {3, false}},
    {"WhenNoTrackCanStartTheAlbumStopsAfterOneLap",
     {Play, LoseAll, Next},
     lapWithoutFiles(),
     panelOfALapWithoutFiles(),
     1,
     {0, false}},
    {"WithTheFilesBackPlayPlaysAgain",
     {Play, LoseAll, Next, RestoreAll, Play},
     lapWithoutFiles() + std::vector<std::string>{"entered Playing"},
     panelOfALapWithoutFiles() + std::vector<std::string>{"Playing"},
     1,
     {1, false}},
};

// Makes a failing row show up by its name in the test output instead of as raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// Runs a row's commands on the fixture's player. The track files are the test's own copies in its
// working folder, so moving them leaves the shared album as it was.
class PlaybackMachine : public PlayerOnDemoAlbum, public ::testing::WithParamInterface<Row> {
protected:
    void run(Command command)
    {
        switch (command) {
        case Play: player->play(); break;
        case Pause: player->pause(); break;
        case Stop: player->stop(); break;
        case Prev: player->previousTrack(); break;
        case Next: player->nextTrack(); break;
        // A failed assertion leaves only run(), not the test: the row's remaining commands still
        // run, and the later comparisons report their differences too.
        case TrackEnds: ASSERT_TRUE(playToTheEnd()); break;
        case LoseTrackTwo: moveAway(trackNames(2, 2)); break;
        case LoseAll: moveAway(trackNames()); break;
        case RestoreAll: bringBack(); break;
        }
        // 2048 frames are about 46 ms at 44100 Hz. The test calls no update here, so a lap over
        // missing files has to finish without one; among the commands only TrackEnds updates the
        // player.
        mix(2048); // some sound between commands
    }

    void moveAway(const std::vector<std::string>& names)
    {
        // Creating a folder that exists is no error, so a row may lose files more than once.
        // Renaming a file that is already away does throw, so the sets of names must not overlap
        // unless the files were brought back between.
        fs::create_directories("away");
        for (const std::string& name : names)
            fs::rename(name, fs::path("away") / name);
    }

    void bringBack()
    {
        // filename() drops the "away" part, which puts the file back into the working folder under
        // its old name. The iterator throws if the folder does not exist, so this has to follow a
        // command that moved files.
        for (const fs::directory_entry& file : fs::directory_iterator("away"))
            fs::rename(file.path(), file.path().filename());
    }
};

TEST_P(PlaybackMachine, FollowsTheTable)
{
    const Row& row = GetParam();
    for (Command command : row.commands)
        run(command);

    std::vector<std::string> expectedLog;
    for (const std::string& line : row.log)
        expectedLog.push_back("Playback: " + line);
    // SetUp has already dropped the start-up lines, so the first line expected here comes from the
    // row's first command.
    EXPECT_EQ(log.take(), expectedLog);
    EXPECT_EQ(panel.calls, row.panel);
    EXPECT_EQ(player->currentTrack() + 1, row.currentTrack);
    EXPECT_EQ(sounding(), row.heard);

    // The level is measured on a fresh stretch after the last command, so sound from earlier
    // commands cannot count. Stopped and paused rows must give exact zeros, while a playing one
    // only has to rise above a small threshold.
    float loudest = mix(4096);
    if (row.heard.track != 0 && !row.heard.paused)
        EXPECT_GT(loudest, 0.01f);
    else
        EXPECT_EQ(loudest, 0.0f);
}

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Rows, PlaybackMachine, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& row) { return row.param.name; });

} // namespace
