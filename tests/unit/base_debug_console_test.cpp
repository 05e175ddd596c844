/*
 * Runs the debug console against a log file in a temporary folder and compares what ends up on
 * disk. The tests that check log text let the console go out of scope first, then read the file
 * back through the fixture. A started log opens with six header lines, so messages begin at index
 * 6 and the expected line counts are six plus the messages. Further tests cover the thread guard,
 * concurrent writers, and the fallback to the state folder, which depends on environment variables
 * and is announced on standard error.
 */
#include "base/debug_console.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Nothing exists at the path at first, so a test can tell whether the console created the file.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override { path = folder / "coredump"; }

    std::vector<std::string> lines() const
    {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> result;
        std::string line;
        // A line end at the very end of the file adds no entry, but an empty line before it does:
        // "a\n" gives one entry, "a\n\n" gives two.
        while (std::getline(in, line))
            result.push_back(line);
        return result;
    }

    std::string contents() const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder temporary{"lumnika-log"};
    // Refers into the member above, which must stay declared first so that it is built before this
    // binds to it.
    const std::filesystem::path& folder = temporary.path();
    std::filesystem::path path;
};

// Takes calendar numbers and shifts them to what std::tm holds: January 2007 becomes month 0 and
// year 107. The weekday is stored as given, not worked out from the date.
std::tm timeOf(int weekday, int day, int month, int year, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_wday = weekday;
    t.tm_mday = day;
    t.tm_mon = month - 1;
    t.tm_year = year - 1900;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(DebugConsoleTime, WeekdayAndNoLeadingZeros)
{
    EXPECT_EQ(DebugConsole::formatTime(timeOf(0, 14, 1, 2007, 9, 5, 3)), "Sun 14/1/2007 9:5:3");
    EXPECT_EQ(DebugConsole::formatTime(timeOf(6, 31, 12, 2026, 23, 59, 59)), "Sat 31/12/2026 23:59:59");
    EXPECT_EQ(DebugConsole::formatTime(timeOf(3, 1, 10, 2025, 0, 0, 0)), "Wed 1/10/2025 0:0:0");
}

TEST_F(LogFile, HeaderThenPrefixedLines)
{
    {
        DebugConsole console(path.string());
        console.setLevel(DebugConsole::LevelInfo);
        console.info("Window: window created, (%d, %d) : %dx%d", 384, 256, 512, 512);
        console.warning("a warning");
        console.error("Kestrava: D3D(%s)", "D3DERR_NOTAVAILABLE");
    }
    const auto log = lines();
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[0], "");
    EXPECT_EQ(log[1], "     Dravik debug console");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the time after it varies.
    EXPECT_EQ(log[2].rfind("     Created at ", 0), 0u);
#ifdef NDEBUG
    EXPECT_EQ(log[3], "     Build type: [Linux for Retail]");
#else
    EXPECT_EQ(log[3], "     Build type: [Linux for Debug]");
#endif
    EXPECT_EQ(log[4], "     " + std::string(39, '='));
    EXPECT_EQ(log[5], "");
    EXPECT_EQ(log[6], "  -  Window: window created, (384, 256) : 512x512");
    EXPECT_EQ(log[7], "  *  a warning");
    EXPECT_EQ(log[8], " !!! Kestrava: D3D(D3DERR_NOTAVAILABLE)");
    EXPECT_EQ(contents().find('\r'), std::string::npos);
    EXPECT_EQ(contents().back(), '\n');
}

TEST_F(LogFile, CreatedAtIsTodaysLocalTime)
{
    {
        DebugConsole console(path.string());
        // An error gets through without a call to setLevel, and it takes a written message for the
        // header to appear.
        console.error("x");
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string created = lines().at(2).substr(std::string("     Created at ").size());
    // The search from index 4 skips the space after the weekday. In "Sun 14/1/2007 9:5:3" it finds
    // the one at index 13, which leaves "Sun 14/1/2007" to compare.
    const std::string today = DebugConsole::formatTime(local);
    // Same weekday and date; the clock may have moved on by a second.
    EXPECT_EQ(created.substr(0, created.find(' ', 4)), today.substr(0, today.find(' ', 4)));
}

TEST_F(LogFile, BelowThresholdWritesNoFileAndKeepsAnOldOne)
{
    {
        std::ofstream old(path);
        old << "previous run\n";
    }
    {
        DebugConsole console(path.string());
        console.setLevel(DebugConsole::LevelError);
        console.info("not written");
        console.warning("not written either");
    }
    // Neither creating the console nor a dropped message touches the file; the old log is still
    // whole.
    EXPECT_EQ(contents(), "previous run\n");

    {
        DebugConsole console(path.string());
        console.setLevel(DebugConsole::LevelError);
        console.info("dropped");
        console.error("first error");
    }
    const auto log = lines();
    // Six header lines and one error: the first message that passes the threshold replaces the old
    // contents, and the dropped one leaves no trace.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[6], " !!! first error");
}

TEST_F(LogFile, MessagesUpTo1023CharactersWholeLongerOnesCut)
{
    const std::string exact(1023, 'a');
    // 1030 characters, of which the last seven must be lost. The limit applies to the message
    // alone: with its five-character prefix the written line has 1028.
    const std::string longer = std::string(1023, 'b') + "cut off";
    {
        DebugConsole console(path.string());
        console.setLevel(DebugConsole::LevelInfo);
        console.info("%s", exact.c_str());
        console.info("%s", longer.c_str());
        console.info("next");
    }
    const auto log = lines();
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[6], "  -  " + exact);
    EXPECT_EQ(log[7], "  -  " + std::string(1023, 'b'));
    EXPECT_EQ(log[8], "  -  next");
}

TEST_F(LogFile, ControlCharactersInAMessageAreWrittenEscaped)
{
    {
        DebugConsole console(path.string());
        console.setLevel(DebugConsole::LevelInfo);
        console.info("Playback: %s loaded", "/home/ola/Two\nlines\tand\r\x1b[31mred\x7f/Ślad.mp3");
        // The format's own line end stays one; a name's at the end does not.
        console.info("Playback: %s\n", "Slad\n");
    }
    const auto log = lines();
    // Six header lines, two messages and one empty line. The empty one comes from the second
    // format's own "\n", which is written as it is before the console ends the line.
    ASSERT_EQ(log.size(), 9u);
    // Control bytes become visible escapes, so a file name cannot start a new log line, while the
    // UTF-8 bytes of "Ś" pass unchanged.
    EXPECT_EQ(log[6], "  -  Playback: /home/ola/Two\\nlines\\tand\\r\\x1b[31mred\\x7f/Ślad.mp3 loaded");
    EXPECT_EQ(log[7], "  -  Playback: Slad\\n");
    EXPECT_EQ(log[8], "");
}

// A quiet thread's lines, errors too, are dropped while its guard lives;
// another thread writes meanwhile, and the quiet one speaks again once its
// guard has gone.
TEST_F(LogFile, AQuietThreadWritesNothing)
{
    {
        DebugConsole console(path.string());
        console.setLevel(DebugConsole::LevelInfo);
        // The two promises fix the order: the helper turns quiet and drops an error, the main
        // thread writes, then the helper drops a line with its guard still alive. Without them the
        // main line might be written outside the quiet period and prove nothing.
        std::promise<void> quietened;
        std::promise<void> otherWrote;
        std::thread helper([&] {
            {
                // The inner block ends the guard's life before the helper's last message, which
                // must be written.
                const DebugConsole::QuietThread quiet;
                console.error("dropped error");
                quietened.set_value();
                otherWrote.get_future().wait();
                console.info("dropped line");
            }
            console.info("helper again");
        });
        quietened.get_future().wait();
        console.info("written while the helper is quiet");
        otherWrote.set_value();
        helper.join();
    }
    const auto log = lines();
    // Six header lines plus the two that were not silenced; both dropped messages would make it
    // ten.
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[6], "  -  written while the helper is quiet");
    EXPECT_EQ(log[7], "  -  helper again");
}

TEST_F(LogFile, TwoThreadsNeverMixALine)
{
    constexpr int linesPerThread = 2000;
    {
        DebugConsole console(path.string());
        console.setLevel(DebugConsole::LevelInfo);
        auto writer = [&console](char letter) {
            // A long run of one letter makes any text from the other thread inside the line show
            // up.
            const std::string body(200, letter);
            for (int i = 0; i < linesPerThread; ++i)
                console.info("%s %d", body.c_str(), i);
        };
        std::thread ui(writer, 'u');
        std::thread render(writer, 'r');
        ui.join();
        render.join();
    }
    const auto log = lines();
    // 6 + 2 * 2000 = 4006, so no line was lost, split or joined.
    ASSERT_EQ(log.size(), 6u + 2 * linesPerThread);
    int seen[2] = {0, 0};
    for (std::size_t i = 6; i < log.size(); ++i) {
        const std::string& line = log[i];
        ASSERT_GE(line.size(), 5u + 200u);
        // The prefix "  -  " fills indexes 0 to 4, so the first letter of the body names the
        // thread.
        const char letter = line[5];
        ASSERT_TRUE(letter == 'u' || letter == 'r') << line;
        EXPECT_EQ(line.substr(0, 5 + 200), "  -  " + std::string(200, letter));
        const int index = letter == 'u' ? 0 : 1;
        // The number starts after 5 prefix characters, 200 letters and a space, at index 206. Each
        // thread has its own counter, so its lines must come in the order written, though the two
        // threads may interleave freely.
        EXPECT_EQ(line.substr(5 + 201), std::to_string(seen[index]++));
    }
}

TEST(ToAnsi, WideTextBecomesUtf8)
{
    EXPECT_EQ(toAnsi(u"D3DERR_NOTAVAILABLE"), "D3DERR_NOTAVAILABLE");
    // Each of the four Polish letters takes two bytes in UTF-8; U+017C, for one, becomes C5 BC.
    EXPECT_EQ(toAnsi(u"Za\u017C\u00F3\u0142\u0107"), "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87");
}

} // namespace

namespace {

// An environment variable set (or removed, for null) for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* variable, const char* value) : name(variable)
    {
        // The old value is copied before the change, since setenv or unsetenv may invalidate the
        // pointer from getenv.
        if (const char* old = std::getenv(name))
            previous = old;
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { previous ? setenv(name, previous->c_str(), 1) : unsetenv(name); }
    // A copy would restore the variable a second time, perhaps after a later change.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, and the destructor uses it again, so the name must outlive the
    // object; string literals do.
    const char* name;
    std::optional<std::string> previous;
};

// A log that cannot be written, with no state folder to fall back on, says
// so once on standard error, naming the file and the reason, and the
// program goes on.
TEST_F(LogFile, UnwritableLogIsReportedOnceOnStandardError)
{
    // With both variables gone there is no state folder to derive, which leaves standard error as
    // the only outlet.
    const ScopedVariable noStateHome("XDG_STATE_HOME", nullptr);
    const ScopedVariable noHome("HOME", nullptr);
    const std::filesystem::path missing = folder / "no such folder" / "coredump";
    DebugConsole console(missing.string());
    console.setLevel(DebugConsole::LevelInfo);

    testing::internal::CaptureStderr();
    console.error("Kestrava: first");
    console.info("Kestrava: second");
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_NE(said.find(missing.string()), std::string::npos) << said;
    EXPECT_NE(said.find("No such file or directory"), std::string::npos) << said;
    // Two messages but one line end: the failure is reported for the first and not repeated for
    // the second.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// When the log's folder cannot be written, the whole log goes to the state
// folder under the same name, which is made private to the user, and
// standard error says once where it is.
TEST_F(LogFile, UnwritableFolderMovesTheLogToTheStateFolder)
{
    struct Case {
        const char* stateHome; // relative to the test's folder when it starts with no '/'
        const char* home;
        const char* expected;
    };
    // An absolute XDG_STATE_HOME is used; when it is unset or relative, the log goes under
    // .local/state in the home folder.
    const Case cases[] = {
        {"/state", "/home", "state/lumnika/coredump"},
        {nullptr, "/home", "home/.local/state/lumnika/coredump"},
        {"relative/state", "/home", "home/.local/state/lumnika/coredump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Only a value starting with '/' gets the test's folder put in front, so "/state" becomes
        // an absolute path inside it. "relative/state" is passed on as it stands.
        const std::string stateHome = c.stateHome && c.stateHome[0] == '/' ? folder.string() + c.stateHome
                                      : c.stateHome                        ? c.stateHome
                                                                           : "";
        const ScopedVariable state("XDG_STATE_HOME", c.stateHome ? stateHome.c_str() : nullptr);
        const std::string home = folder.string() + c.home;
        const ScopedVariable homeVariable("HOME", home.c_str());
        // A folder that is not there cannot be written, by root either.
        const std::filesystem::path unwritable = folder / "no such folder" / "coredump";

        testing::internal::CaptureStderr();
        {
            DebugConsole console(unwritable.string());
            console.setLevel(DebugConsole::LevelInfo);
            console.info("Window: timeline started");
            console.error("Kestrava: D3D(%s)", "D3DERR_NOTAVAILABLE");
        }
        const std::string said = testing::internal::GetCapturedStderr();

        // Points the fixture at the fallback file, since lines() reads whatever path holds.
        path = folder / c.expected;
        const auto log = lines();
        // Six header lines and both messages: the log is complete in its new place.
        ASSERT_EQ(log.size(), 8u);
        EXPECT_EQ(log[1], "     Dravik debug console");
        EXPECT_EQ(log[6], "  -  Window: timeline started");
        EXPECT_EQ(log[7], " !!! Kestrava: D3D(D3DERR_NOTAVAILABLE)");
        const auto mode = std::filesystem::status(path.parent_path()).permissions();
        // Masked to the permission bits, the folder's mode must be exactly 0700.
        EXPECT_EQ(mode & std::filesystem::perms::all, std::filesystem::perms::owner_all);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("\"" + path.string() + "\""), std::string::npos) << said;
        // The last two cases expect the same file, so leftovers could let the third pass on the
        // second's log.
        std::filesystem::remove_all(folder / "state");
        std::filesystem::remove_all(folder / "home");
    }
}

} // namespace
