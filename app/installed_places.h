#pragma once
// Where the player finds its pack and writes its files, decided once at
// start. The pack: lumnika.pak in the working folder, as always; else the one
// installed beside the program (<prefix>/share/lumnika/ for <prefix>/bin/,
// so /usr and ~/.local alike); else none, said on standard error, and the
// working folder's name is kept (every picture is then simply absent). An
// installed player writes nothing under its install: with the installed pack
// its log goes to the user's state folder. The cover for the desktop's media
// widget is kept in the user's cache folder.

#include <filesystem>
#include <string>

struct InstalledPlaces {
    std::filesystem::path pack;
    bool packInstalled = false;
    // Empty: the log keeps its name in the working folder. Else the file in
    // the state folder, and what to tell a terminal user when it is made.
    std::filesystem::path logFile;
    std::string logNote;
    // Empty when there is no cache folder.
    std::filesystem::path coverPicture;
};

// `program`: the running program's own file.
InstalledPlaces findInstalledPlaces(const std::filesystem::path& program);

// <prefix>/share/lumnika/ for <prefix>/bin/<program>.
std::filesystem::path installedDataFolder(const std::filesystem::path& program);

// The running program's file (/proc/self/exe), or empty.
std::filesystem::path runningProgram();

// The places decided at start, for every part of the program that needs
// them; until then (and in tests), the working folder's pack and nothing
// else, as before.
void decideInstalledPlaces(InstalledPlaces places);
const InstalledPlaces& installedPlaces();
