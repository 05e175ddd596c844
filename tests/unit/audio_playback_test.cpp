// The playback machine on the demo album: each row starts right after
// start-up (Stopped on track 1, the panel present), runs the commands and
// compares the log lines, the panel notifications, the current track and
// what is heard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_player_fixture.h"

using namespace audiotest;

namespace {

enum Command { Play, Pause, Stop, Prev, Next, TrackEnds };

struct Row {
    const char* name;
    std::vector<Command> commands;
    std::vector<std::string> log; // without "Playback: "
    std::vector<std::string> panel;
    int currentTrack; // 1..13
    Sounding heard;   // track 0: silence
};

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
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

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
        case TrackEnds: ASSERT_TRUE(playToTheEnd()); break;
        }
        mix(2048); // some sound between commands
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
    EXPECT_EQ(log.take(), expectedLog);
    EXPECT_EQ(panel.calls, row.panel);
    EXPECT_EQ(player->currentTrack + 1, row.currentTrack);
    EXPECT_EQ(sounding(), row.heard);

    float loudest = mix(4096);
    if (row.heard.track != 0 && !row.heard.paused)
        EXPECT_GT(loudest, 0.01f);
    else
        EXPECT_EQ(loudest, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlaybackMachine, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& row) { return row.param.name; });

} // namespace
