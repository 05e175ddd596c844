#include "app/command_line.h"

std::string commandLineOf(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

bool isVerboseSwitch(const std::string& commandLine) { return commandLine == "-d"; }
