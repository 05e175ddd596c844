// The player's start-up and shut-down, seen from outside: the log, the
// window, the exit code.
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::vector<std::string> linesAfterHeader(const std::vector<std::string>& log)
{
    return log.size() > 6 ? std::vector<std::string>(log.begin() + 6, log.end()) : std::vector<std::string>{};
}

int countStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

void expectHeader(const std::vector<std::string>& log)
{
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], "");
    EXPECT_EQ(log[1], "     Dravik debug console");
    EXPECT_EQ(log[2].rfind("     Created at ", 0), 0u);
    EXPECT_EQ(log[3].rfind("     Build type: [Linux for ", 0), 0u);
    EXPECT_EQ(log[4], "     =======================================");
    EXPECT_EQ(log[5], "");
}

class RunningPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ok()) << "no Xvfb could be started";
        player.start();
        ASSERT_TRUE(player.waitForLogLine("Window: timeline started")) << player.output();
        window = display.findWindow("^Kestrava$");
        ASSERT_FALSE(window.empty());
    }

    void expectCleanEnd()
    {
        EXPECT_EQ(player.waitForExit(), 0) << player.output();
        const auto lines = linesAfterHeader(player.logLines());
        EXPECT_EQ(countStartingWith(lines, "  -  Window: window destroyed, resources released"), 1);
        EXPECT_EQ(countStartingWith(lines, " !!! "), 0);
    }

    e2e::VirtualDisplay display;
    e2e::Player player{{.arguments = {"-d"}, .display = &display}};
    std::string window;
};

TEST_F(RunningPlayer, StartsCentredLogsItsStepsAndEndsOnEscape)
{
    const auto log = player.logLines();
    expectHeader(log);
    const auto lines = linesAfterHeader(log);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "  -  Window: window created, (384, 256) : 512x512");
    EXPECT_EQ(lines[1], "  -  Window: d3d device created, windowed mode");
    EXPECT_TRUE(lines[2] == "  -  Can do hardware vertex processing: true" ||
                lines[2] == "  -  Can do hardware vertex processing: false")
        << lines[2];
    EXPECT_EQ(lines[3].rfind("  -  Vertex shader vertsion: ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("  -  Pixel shader vertsion: ", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5].rfind("  -  Processor speed: ", 0), 0u) << lines[5];
    EXPECT_GT(std::atoi(lines[5].c_str() + std::string("  -  Processor speed: ").size()), 0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  -  Window: timeline started"), lines.end());

    const auto where = display.geometry(window);
    EXPECT_EQ(where.x, 384);
    EXPECT_EQ(where.y, 256);
    EXPECT_EQ(where.width, 512);
    EXPECT_EQ(where.height, 512);

    display.pressKey(window, "Escape");
    expectCleanEnd();
}

TEST_F(RunningPlayer, EndsOnTheSystemsCloseCommand)
{
    ASSERT_TRUE(display.requestClose(window));
    expectCleanEnd();
}

// A termination request from the session ends the program like a close.
TEST_F(RunningPlayer, EndsOnTerminationSignal)
{
    player.sendSignal(SIGTERM);
    expectCleanEnd();
}

// The window follows the pointer while the button is down, and stays where it
// is once the button is up.
TEST_F(RunningPlayer, DragWithTheLeftButtonMovesTheWindow)
{
    e2e::PointerDrag drag(display, window, 200, 300);
    drag.moveBy(-100, 60);
    EXPECT_TRUE(display.waitForWindowAt(window, 384 - 100, 256 + 60));
    drag.moveBy(-50, 30);
    EXPECT_TRUE(display.waitForWindowAt(window, 384 - 150, 256 + 90));
    drag.release();
    std::this_thread::sleep_for(300ms);

    // After the button is up the window stays where it is.
    display.xdotool("mousemove_relative --sync 40 40");
    std::this_thread::sleep_for(300ms);
    const auto where = display.geometry(window);
    EXPECT_EQ(where.x, 384 - 150);
    EXPECT_EQ(where.y, 256 + 90);

    display.pressKey(window, "Escape");
    expectCleanEnd();
}

// However fast the press, the move and the release come, the window ends
// where the whole move puts it.
TEST_F(RunningPlayer, ADragWhosePressMoveAndReleaseComeTogetherMovesTheWindow)
{
    display.moveTo(window, 200, 300);
    std::this_thread::sleep_for(300ms);
    display.xdotool("mousedown 1 mousemove_relative -- -100 60 mouseup 1");
    EXPECT_TRUE(display.waitForWindowAt(window, 384 - 100, 256 + 60))
        << display.geometry(window).x << "," << display.geometry(window).y;

    display.pressKey(window, "Escape");
    expectCleanEnd();
}

// Without "-d" a run without errors leaves no log file at all, and prints
// nothing.
TEST(QuietRun, WritesNoLogFile)
{
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    e2e::Player player{{.display = &display}};
    player.start();
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty()) << player.output();
    std::this_thread::sleep_for(1s);
    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
    EXPECT_FALSE(std::filesystem::exists(player.logPath()));
    EXPECT_EQ(player.ownOutput(), "") << "a normal run says nothing on the terminal";
}

// Without a display no device can be made: one error line, exit code 1, and
// one plain sentence for whoever started it from a terminal.
TEST(NoDisplay, LogsTheDeviceErrorOnceAndExitsOne)
{
    for (bool verbose : {false, true}) {
        e2e::Player player{
            {.arguments = verbose ? std::vector<std::string>{"-d"} : std::vector<std::string>{}}};
        player.start();
        EXPECT_EQ(player.waitForExit(), 1) << player.output();
        const auto log = player.logLines();
        expectHeader(log);
        const auto lines = linesAfterHeader(log);
        EXPECT_EQ(countStartingWith(lines, " !!! "), 1) << "verbose " << verbose;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), " !!! Kestrava: D3D(D3DERR_NOTAVAILABLE)"), 1);
        if (!verbose) {
            EXPECT_EQ(lines.size(), 1u);
        }
        EXPECT_EQ(player.output(), "lumnika: cannot open a window: no display\n");
    }
}

// A malformed command line ends with 2 before anything is made; unknown
// arguments are named once as ignored and the player starts as it always
// did ("-d" among them is no longer the whole command line: errors only).
TEST(CommandLineUse, MalformedEndsWithTwoAndUnknownArgumentsAreNamedAndIgnored)
{
    e2e::Player malformed{{.arguments = {"--scale", "3"}}};
    malformed.start();
    EXPECT_EQ(malformed.waitForExit(), 2);
    EXPECT_EQ(malformed.ownOutput(), "lumnika: --scale takes 1 or 2\n");

    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.ok());
    e2e::Player player{{.arguments = {"-h", "-d", "--bogus"}, .display = &display}};
    player.start();
    const std::string window = display.findWindow("^Kestrava$");
    ASSERT_FALSE(window.empty()) << player.output();
    display.pressKey(window, "Escape");
    EXPECT_EQ(player.waitForExit(), 0) << player.output();
    EXPECT_EQ(player.ownOutput(), "lumnika: \"-h\", \"--bogus\" ignored; lumnika --help lists the options\n");
    EXPECT_FALSE(std::filesystem::exists(player.logPath())) << "the log was written in full";
}

} // namespace
