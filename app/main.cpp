// The entry point: the log level from the command line, one player window,
// its run, and exit code 0.
#include "app/command_line.h"
#include "base/debug_console.h"
#include "app/player_window.h"

int main(int argc, char** argv)
{
    const bool verbose = isVerboseSwitch(commandLineOf(argc, argv));
    DebugConsole::instance().setLevel(verbose ? DebugConsole::LevelInfo : DebugConsole::LevelError);
    PlayerWindow window;
    return window.run();
}
