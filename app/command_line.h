#pragma once
// The program's command line: its arguments joined by single blanks, as the
// system hands it to a desktop program's entry point.

#include <string>

std::string commandLineOf(int argc, char** argv);

// Exactly "-d", byte for byte: the switch that makes the log verbose.
bool isVerboseSwitch(const std::string& commandLine);

// What the program prints for "--help" and "--version" (each exactly, as the
// whole command line), or nothing: every other command line starts the player.
const char* informationFor(const std::string& commandLine);
