// The entry point: the program's resources handed to the window layer, the
// log level from the command line, one player window, its run, and exit
// code 0.
#include "app/command_line.h"
#include "app/debug_console.h"
#include "app/player_window.h"
#include "resources/resources.h"

int main(int argc, char** argv)
{
    useProgramResources(&programResources);
    const bool verbose = isVerboseSwitch(commandLineOf(argc, argv));
    DebugConsole::instance().setLevel(verbose ? DebugConsole::LevelInfo : DebugConsole::LevelError);
    PlayerWindow window;
    return window.run();
}
