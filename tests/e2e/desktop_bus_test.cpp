// The player as the desktop's media controls see it: an MPRIS2 player on a
// session bus of the test's own, driven and read with gdbus.
#include "harness.h"
#include "support/recording.h"
#include "session_bus.h"
#include "transport_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// Drives a running player through gdbus calls and checks the replies against the player's log, the
// signals it sends and the sound it writes to audio.raw. The fixture gives a test its own display
// and session bus, but the player exists only once start() has run, so a test calls that first.
// From then on the calls go over the bus, while the key presses and the focus go through the
// display. The last test uses no fixture: it passes no bus address and expects the player to
// manage without one.
class PlayerOnTheBus : public ::testing::Test {
protected:
    void start(int albumSeconds = 10)
    {
        // gtest's ASSERT macros return without a value, which is why this helper is void.
        ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
        ASSERT_TRUE(bus.ok()) << "no session bus could be started";
        // Built here and not with the fixture, because the environment needs the address of a bus
        // that is already up and the album's length differs by test.
        player = std::make_unique<e2e::Player>(e2e::Player::Options{
            .arguments = {"-d"},
            .display = &display,
            .albumSeconds = albumSeconds,
            .environment = {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}},
        });
        player->start();
        // Two waits, as neither implies the other: the name means calls can be answered, the log
        // line means the status has settled on Playing.
        ASSERT_TRUE(bus.waitForName(e2e::PlayerBusName)) << player->output();
        ASSERT_TRUE(player->waitForLogLine("Playback: entered Playing")) << player->output();
    }

    std::string status() const { return bus.playerProperty("PlaybackStatus"); }
    std::string setVolume(const std::string& level) const
    {
        // Properties.Set takes its value as a variant, which gdbus writes in angle brackets: "0.5"
        // becomes '<0.5>'. The single quotes keep a shell from reading the brackets as
        // redirections.
        return bus.call("org.freedesktop.DBus.Properties.Set",
                        "org.mpris.MediaPlayer2.Player Volume '<" + level + ">'");
    }
    std::string metadata() const { return bus.playerProperty("Metadata"); }

    void quitWithEscape()
    {
        const std::string window = display.findWindow("^Kestrava$");
        ASSERT_FALSE(window.empty());
        display.pressKey(window, "Escape");
        EXPECT_EQ(player->waitForExit(), 0) << player->output();
    }

    // Members are destroyed in reverse order, so the player goes before the bus and the display it
    // was given a pointer to.
    e2e::VirtualDisplay display;
    e2e::SessionBus bus;
    std::unique_ptr<e2e::Player> player;
};

// What a track's metadata must hold, as gdbus prints it.
void expectTrack(const std::string& metadata, int number, const std::string& title, int seconds)
{
    const std::string n = std::to_string(number);
    // The closing quote belongs to the match: without it, track 1 would also be found in track 10.
    EXPECT_NE(metadata.find("'mpris:trackid': <objectpath '/lumnika/track/" + n + "'>"), std::string::npos)
        << metadata;
    EXPECT_NE(metadata.find("'xesam:trackNumber': <" + n + ">"), std::string::npos) << metadata;
    EXPECT_NE(metadata.find("'xesam:title': <'" + title + "'>"), std::string::npos) << metadata;
    EXPECT_NE(metadata.find("'xesam:artist': <['Kestrava']>"), std::string::npos) << metadata;
    EXPECT_NE(metadata.find("'xesam:album': <'Lumnika'>"), std::string::npos) << metadata;
    const std::string lengthKey = "'mpris:length': <int64 ";
    const std::size_t length = metadata.find(lengthKey);
    // Stops here when the key is missing, since the offset below would be computed from npos.
    ASSERT_NE(length, std::string::npos) << metadata;
    // atoll stops at the first character that is no digit, so the closing bracket after the number
    // does no harm.
    const long long microseconds = std::atoll(metadata.c_str() + length + lengthKey.size());
    EXPECT_GE(microseconds, seconds * 1000000LL);
    // A track may run up to 100 ms over its nominal length, but not under it: for 10 s, 10000000
    // to 10100000 microseconds pass.
    EXPECT_LE(microseconds, seconds * 1000000LL + 100000);
}

TEST_F(PlayerOnTheBus, MethodsMoveThePlaybackAsTheButtonsDo)
{
    start();
    // nullptr marks a call that should write no line: Next while paused and Play while already
    // playing. Next while stopped does write one, yet the status stays Stopped.
    const std::vector<e2e::TransportStep> steps = {
        {"Next", "[Playing] EventNext"},  {"Previous", "[Playing] EventPrev"},
        {"Pause", "entered Paused"},      {"Next", nullptr},
        {"PlayPause", "entered Playing"}, {"Play", nullptr},
        {"PlayPause", "entered Paused"},  {"Play", "entered Playing"},
        {"Stop", "entered Stopped"},      {"Next", "[Stopped] EventNext"},
        {"PlayPause", "entered Playing"},
    };
    std::vector<std::string> statuses;
    const auto lines = e2e::runTransportSteps(*player, steps, [&](const std::string& method) {
        // "()" is the empty tuple gdbus prints for a method that returns nothing.
        EXPECT_EQ(e2e::trimmed(bus.call("org.mpris.MediaPlayer2.Player." + method)), "()") << method;
        // Read straight after the reply, so the status has to be up to date by the time the method
        // answers.
        statuses.push_back(e2e::trimmed(status()));
    });
    EXPECT_EQ(lines, e2e::expectedLines(steps));
    const std::vector<std::string> expectedStatuses = {"(<'Playing'>,)", "(<'Playing'>,)", "(<'Paused'>,)",
                                                       "(<'Paused'>,)",  "(<'Playing'>,)", "(<'Playing'>,)",
                                                       "(<'Paused'>,)",  "(<'Playing'>,)", "(<'Stopped'>,)",
                                                       "(<'Stopped'>,)", "(<'Playing'>,)"};
    EXPECT_EQ(statuses, expectedStatuses);
    quitWithEscape();
}

TEST_F(PlayerOnTheBus, TellsWhatItIsAndWhatItCanDo)
{
    start();
    const std::string root = bus.call("org.freedesktop.DBus.Properties.GetAll", "org.mpris.MediaPlayer2");
    for (const char* entry : {"'Identity': <'Lumnika'>", "'DesktopEntry': <'" LUMNIKA_APP_ID "'>",
                              "'CanQuit': <true>", "'CanRaise': <true>", "'HasTrackList': <false>"})
        EXPECT_NE(root.find(entry), std::string::npos) << entry << " in " << root;
    const std::string playerProperties =
        bus.call("org.freedesktop.DBus.Properties.GetAll", "org.mpris.MediaPlayer2.Player");
    for (const char* entry :
         {"'LoopStatus': <'Playlist'>", "'Volume': <1.0>", "'CanGoNext': <true>", "'CanGoPrevious': <true>",
          "'CanPlay': <true>", "'CanPause': <true>", "'CanControl': <true>", "'CanSeek': <false>"})
        EXPECT_NE(playerProperties.find(entry), std::string::npos) << entry << " in " << playerProperties;
    expectTrack(metadata(), 1, "Ślad", 10);
    quitWithEscape();
}

// A track that ends and a step while stopped both show in Metadata, and
// every change is announced.
TEST_F(PlayerOnTheBus, MetadataAndStatusFollowATrackEndAndANextWhileStopped)
{
    // Tracks of two seconds bring the first one's end quickly.
    start(2);
    // Listening starts before the track ends, because signals sent earlier would not be in its
    // text.
    e2e::SessionBus::Monitor monitor(bus, e2e::PlayerBusName);
    // Stopping only after the first track's end makes track 2 the one the metadata must show.
    ASSERT_TRUE(player->waitForLogLine("Playback: Stream End Callback"));
    bus.call("org.mpris.MediaPlayer2.Player.Stop");
    ASSERT_TRUE(player->waitForLogLine("Playback: entered Stopped"));
    expectTrack(metadata(), 2, "Dym, nad rzeką", 2);
    EXPECT_EQ(e2e::trimmed(status()), "(<'Stopped'>,)");

    bus.call("org.mpris.MediaPlayer2.Player.Next");
    ASSERT_TRUE(player->waitForLogLine("Playback: [Stopped] EventNext"));
    expectTrack(metadata(), 3, "Kręg", 2);
    EXPECT_EQ(e2e::trimmed(status()), "(<'Stopped'>,)");

    // Leaves the last signals time to reach the monitor, which receives them apart from the method
    // replies.
    std::this_thread::sleep_for(300ms);
    const std::string announced = monitor.text();
    const std::string changed =
        "org.freedesktop.DBus.Properties.PropertiesChanged ('org.mpris.MediaPlayer2.Player', ";
    EXPECT_NE(announced.find(changed + "{'Metadata': <{'mpris:trackid': <objectpath '/lumnika/track/2'>"),
              std::string::npos)
        << announced;
    // The closing brace requires PlaybackStatus to be the only property in that announcement.
    EXPECT_NE(announced.find(changed + "{'PlaybackStatus': <'Stopped'>}"), std::string::npos) << announced;
    EXPECT_NE(announced.find(changed + "{'Metadata': <{'mpris:trackid': <objectpath '/lumnika/track/3'>"),
              std::string::npos)
        << announced;
    quitWithEscape();
}

TEST_F(PlayerOnTheBus, VolumeSetFromTheBusIsWhatIsHeard)
{
    start();
    e2e::SessionBus::Monitor monitor(bus, e2e::PlayerBusName);
    std::this_thread::sleep_for(1s);
    EXPECT_GT(lastHalfSecondLevel(player->workDir() / "audio.raw"), 0.01);

    // A negative volume is taken as 0, as MPRIS2 asks.
    EXPECT_EQ(e2e::trimmed(setVolume("-0.5")), "()");
    // Longer than the half second measured, so the sound from before the change has left the
    // measured stretch.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(lastHalfSecondLevel(player->workDir() / "audio.raw"), 0.0);
    EXPECT_EQ(e2e::trimmed(bus.playerProperty("Volume")), "(<0.0>,)");
    EXPECT_NE(monitor.text().find("{'Volume': <0.0>}"), std::string::npos) << monitor.text();

    setVolume("0.5");
    std::this_thread::sleep_for(1500ms);
    // Half the volume, so half the threshold used at full volume.
    EXPECT_GT(lastHalfSecondLevel(player->workDir() / "audio.raw"), 0.005);
    EXPECT_EQ(e2e::trimmed(bus.playerProperty("Volume")), "(<0.5>,)");
    // A level a float cannot hold exactly reads back as it was set, not as
    // the float nearest to it.
    setVolume("0.56");
    std::this_thread::sleep_for(500ms);
    const std::string volume = bus.playerProperty("Volume");
    // Parsing starts after the '<' and ends at the '>'. The comparison is exact on purpose: the
    // float nearest 0.56, widened to double, is about 0.5600000024 and would fail.
    EXPECT_EQ(std::strtod(volume.c_str() + volume.find('<') + 1, nullptr), 0.56) << volume;
    quitWithEscape();
}

TEST_F(PlayerOnTheBus, QuitEndsThePlayerAsEscapeDoes)
{
    start();
    EXPECT_EQ(e2e::trimmed(bus.call("org.mpris.MediaPlayer2.Quit")), "()");
    // The exit comes first, since the bus drops a client's names when its connection closes.
    EXPECT_EQ(player->waitForExit(), 0) << player->output();
    const auto log = player->logLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "  -  Window: window destroyed, resources released"), 1);
    EXPECT_EQ(bus.names().find(e2e::PlayerBusName), std::string::npos);
}

// One player at a time: a second start finds the first on the bus, asks it
// to come forward, says so and ends at once; the first plays on, and
// outlives the bus.
TEST_F(PlayerOnTheBus, ASecondStartBringsTheFirstForwardAndEnds)
{
    start();
    const std::string window = display.findWindow("^Kestrava$");
    // The focus elsewhere, as when the listener works in another window.
    const std::string root = e2e::trimmed(display.run("xdotool search --maxdepth 0 --name ''"));
    display.xdotool("windowfocus " + root);
    // If the player already had the focus, the check after the second start would prove nothing.
    ASSERT_NE(e2e::trimmed(display.xdotool("getwindowfocus")), window) << "focused before it was asked";
    e2e::Player second({.arguments = {"-d"},
                        .display = &display,
                        .environment = {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}}});
    second.start();
    EXPECT_EQ(second.waitForExit(5s), 0) << second.output();
    EXPECT_EQ(second.ownOutput(), "lumnika: already playing on this desktop; its window comes forward\n");
    EXPECT_FALSE(std::filesystem::exists(second.logPath())) << "the second start wrote a log";
    // One id and one line end: a second window would add another line.
    EXPECT_EQ(display.xdotool("search --name '^Kestrava$'"), window + "\n") << "more than one window";
    EXPECT_EQ(e2e::trimmed(display.xdotool("getwindowfocus")), window) << "the first did not come forward";
    EXPECT_EQ(e2e::trimmed(status()), "(<'Playing'>,)");

    // Nothing after this may ask the bus. Quitting still works because Escape arrives through the
    // display.
    bus.end();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(player->running());
    quitWithEscape();
}

TEST(PlayerWithoutABus, RunsAsBeforeAndSaysSoOnce)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
    e2e::Player player({.arguments = {"-d"}, .display = &display});
    player.start();
    ASSERT_TRUE(player.waitForLogLine("Playback: entered Playing")) << player.output();
    const auto log = player.logLines();
    const auto mentions = std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("MediaControls:") != std::string::npos;
    });
    EXPECT_EQ(mentions, 1);
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& line) {
                               // Compared only up to the bracket, leaving the reason that follows
                               // it open.
                               return line.rfind("  -  MediaControls: no session bus (", 0) == 0;
                           }),
              log.end());
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty());
    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
}

} // namespace
