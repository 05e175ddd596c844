/*
 * Checks how the arguments become one command line and what that line then means. They are joined
 * with single spaces and no trimming, and the switches are compared with the whole result, so
 * {"-d", "x"} gives "-d x" and is not verbose. The scale is taken out of the argument list itself,
 * before the joining.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
    std::vector<const char*> arguments; // after the program's name
    const char* commandLine;
    bool verbose;
};

const Case cases[] = {
    {{"-d"}, "-d", true},         {{}, "", false},         {{"-D"}, "-D", false},
    {{"-d "}, "-d ", false},      {{"/d"}, "/d", false},   {{"-d", "x"}, "-d x", false},
    {{"x", "-d"}, "x -d", false}, {{"--d"}, "--d", false}, {{"-dd"}, "-dd", false},
    {{" -d"}, " -d", false},
};

TEST(CommandLine, OnlyExactlyDashDIsVerbose)
{
    for (const Case& c : cases) {
        std::vector<char*> argv{const_cast<char*>("lumnika")};
        for (const char* argument : c.arguments)
            argv.push_back(const_cast<char*>(argument));
        const std::string line = commandLineOf(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(line, c.commandLine);
        EXPECT_EQ(isVerboseSwitch(line), c.verbose) << "command line [" << c.commandLine << "]";
    }
}

// Only the exact words print and exit; anything else starts the player.
TEST(CommandLine, HelpAndVersionOnlyAsTheWholeCommandLine)
{
    EXPECT_NE(std::string(informationFor("--help")).find("Usage: lumnika [-d]"), std::string::npos);
    // rfind from position 0 can match only at the start, so this is a prefix test and leaves the
    // version number open.
    EXPECT_EQ(std::string(informationFor("--version")).rfind("lumnika ", 0), 0u);
    for (const char* other : {"", "-d", "--help -d", "-d --help", "--HELP", "--version ", "-h", "help"})
        EXPECT_EQ(informationFor(other), nullptr) << "[" << other << "]";
}

} // namespace

// "--scale 1|2" is taken out wherever it stands; what is left is the command
// line as before, so "-d" still has to be all of it.
TEST(CommandLine, ScaleIsTakenOutOfTheArguments)
{
    // A scale of 0 means no usable one was given. A malformed request takes the word after it
    // along: "--scale -d" leaves nothing, so that "-d" is not seen as a switch.
    const struct {
        std::vector<std::string> arguments;
        int scale;
        bool malformed;
        const char* rest;
    } cases[] = {
        {{"--scale", "2"}, 2, false, ""},         {{"--scale", "1", "-d"}, 1, false, "-d"},
        {{"-d", "--scale", "2"}, 2, false, "-d"}, {{"-d"}, 0, false, "-d"},
        {{"--scale", "3"}, 0, true, ""},          {{"--scale"}, 0, true, ""},
        {{"--scale", "-d"}, 0, true, ""},         {{"--scale=2"}, 0, false, "--scale=2"},
    };
    for (const auto& c : cases) {
        // takeScaleRequest edits the list it is given, so it gets a copy and c.arguments can still
        // label a failure.
        std::vector<std::string> arguments = c.arguments;
        const ScaleRequest request = takeScaleRequest(arguments);
        EXPECT_EQ(request.value, c.scale) << commandLineOf(c.arguments);
        EXPECT_EQ(request.malformed, c.malformed) << commandLineOf(c.arguments);
        EXPECT_EQ(commandLineOf(arguments), c.rest) << commandLineOf(c.arguments);
    }
}
