#pragma once
// The program's command line: its arguments joined by single blanks, as the
// system hands it to a desktop program's entry point.

#include <string>
#include <vector>

std::string commandLineOf(int argc, char** argv);
std::string commandLineOf(const std::vector<std::string>& arguments);
std::vector<std::string> argumentsOf(int argc, char** argv);

// "--scale N" asks for the window's pixel scale, 1 or 2. It is taken out of
// the arguments wherever it stands, so that what is left is the command line
// as before. value 0: not asked; malformed: a missing or other value.
struct ScaleRequest {
    int value = 0;
    bool malformed = false;
};
ScaleRequest takeScaleRequest(std::vector<std::string>& arguments);

// Exactly "-d", byte for byte: the switch that makes the log verbose.
bool isVerboseSwitch(const std::string& commandLine);

// The arguments that are none of the program's options ("-d", "--help",
// "--version"; "--scale N" taken out before), in their order.
std::vector<std::string> unknownOptionsOf(const std::vector<std::string>& arguments);
// The one line standard error gets for them: they are ignored.
std::string ignoredOptionsLine(const std::vector<std::string>& unknown);

// What the program prints for "--help" and "--version" (each exactly, as the
// whole command line), or nothing: every other command line starts the player.
const char* informationFor(const std::string& commandLine);
