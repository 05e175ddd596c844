// The entry point: help or version when asked, else the program's resources
// handed to the window layer, the log level from the command line, one
// player window, its run, and exit code 0.
#include "app/command_line.h"
#include "base/debug_console.h"
#include "app/player_window.h"
#include "resources/resources.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const std::string commandLine = commandLineOf(argc, argv);
    if (const char* information = informationFor(commandLine)) {
        std::fputs(information, stdout);
        return 0;
    }
    useProgramResources(&programResources);
    const bool verbose = isVerboseSwitch(commandLine);
    DebugConsole::instance().setLevel(verbose ? DebugConsole::LevelInfo : DebugConsole::LevelError);
    PlayerWindow window;
    return window.run();
}
