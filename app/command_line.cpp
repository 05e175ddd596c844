/*
 * Splits the program's arguments, takes the scale request out of them and answers questions about
 * what is left. The order matters: takeScaleRequest edits the list in place, and the joined line
 * must be built after it, because the switches are compared with that whole line. The other
 * functions change nothing they are given.
 */
#include "app/command_line.h"

#include <iterator>

// Starts at 1 to leave out the program's own name; an argc of 0 or 1 gives an empty list.
std::vector<std::string> argumentsOf(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

std::string commandLineOf(const std::vector<std::string>& arguments)
{
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            line += ' ';
        line += arguments[i];
    }
    return line;
}

std::string commandLineOf(int argc, char** argv) { return commandLineOf(argumentsOf(argc, argv)); }

// Goes through the whole list, so a later valid value replaces an earlier one, while malformed
// stays set once any request is bad. Only the exact word counts: "--scale=2" stays in the list.
// For "-d --scale 2" the value is 2 and "-d" is left.
ScaleRequest takeScaleRequest(std::vector<std::string>& arguments)
{
    ScaleRequest request;
    for (auto it = arguments.begin(); it != arguments.end();) {
        if (*it != "--scale") {
            ++it;
            continue;
        }
        const auto value = std::next(it);
        // The end is tested first, since a "--scale" that stands last has no value to look at.
        if (value != arguments.end() && (*value == "1" || *value == "2"))
            request.value = *value == "1" ? 1 : 2;
        else
            request.malformed = true;
        // The word after "--scale" goes with it even when it is not a valid value. erase returns
        // the element after the gap, so the loop must not step on by itself.
        it = arguments.erase(it, value == arguments.end() ? value : std::next(value));
    }
    return request;
}

std::vector<std::string> unknownOptionsOf(const std::vector<std::string>& arguments)
{
    std::vector<std::string> unknown;
    for (const std::string& argument : arguments)
        if (argument != "-d" && argument != "--help" && argument != "--version")
            unknown.push_back(argument);
    return unknown;
}

// For "-x" and "foo" the line reads: lumnika: "-x", "foo" ignored; and then the hint. The caller
// leaves out the call for an empty list.
std::string ignoredOptionsLine(const std::vector<std::string>& unknown)
{
    std::string line = "lumnika: ";
    for (std::size_t i = 0; i < unknown.size(); ++i)
        line += (i > 0 ? ", \"" : "\"") + unknown[i] + "\"";
    return line + " ignored; lumnika --help lists the options\n";
}

bool isVerboseSwitch(const std::string& commandLine) { return commandLine == "-d"; }

// The texts are string literals, so the caller must not free them. The whole line is compared:
// "--help" beside another argument gives null.
const char* informationFor(const std::string& commandLine)
{
    if (commandLine == "--help")
        return "Usage: lumnika [-d] [--scale 1|2]\n"
               "Plays the album Lumnika by Kestrava in a shaped window with animated visuals.\n"
               "Start it in the folder that holds lumnika.pak and the album's MP3 files (or the\n"
               "folder \"Kestrava  (2006)  Lumnika\" with them); otherwise it asks where they are\n"
               "and looks in the folder chosen first the next time.\n"
               "\n"
               "  -d          write a full log to ./coredump (otherwise only errors); when this\n"
               "              folder cannot be written, to $XDG_STATE_HOME/lumnika/coredump\n"
               "  --scale N   draw the window at 1 or 2 screen pixels a pixel (otherwise as the\n"
               "              desktop says: GDK_SCALE, or Xft.dpi of 192 and more for 2)\n"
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
