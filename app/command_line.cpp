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

const char* informationFor(const std::string& commandLine)
{
    if (commandLine == "--help")
        return "Usage: lumnika [-d]\n"
               "Plays the album Lumnika by Kestrava in a shaped window with animated visuals.\n"
               "Start it in the folder that holds lumnika.pak and the album's MP3 files (or the\n"
               "folder \"Kestrava  (2006)  Lumnika\" with them); otherwise it asks where they are\n"
               "and looks in the folder chosen first the next time.\n"
               "\n"
               "  -d          write a full log to ./coredump (otherwise only errors); when this\n"
               "              folder cannot be written, to $XDG_STATE_HOME/lumnika/coredump\n"
               "  --help      print this text and exit\n"
               "  --version   print the version and exit\n"
               "\n"
               "In the window: the panel at the top (hover it) has previous, next, stop, pause\n"
               "and play; the wheel sets the volume; drag to move; Escape quits. Keys: Space\n"
               "pause/play, Left/Right previous/next, S stop, Up/Down volume. The desktop's\n"
               "media keys and player controls reach it over the session bus (MPRIS).\n";
    if (commandLine == "--version")
        return "lumnika " LUMNIKA_VERSION "\n";
    return nullptr;
}
