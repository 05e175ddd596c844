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
    {{"-d"}, "-d", true},
    {{}, "", false},
    {{"-D"}, "-D", false},
    {{"-d "}, "-d ", false},
    {{"/d"}, "/d", false},
    {{"-d", "x"}, "-d x", false},
    {{"x", "-d"}, "x -d", false},
    {{"--d"}, "--d", false},
    {{"-dd"}, "-dd", false},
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

} // namespace
