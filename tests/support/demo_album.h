#pragma once
// The demo album on demand, for tests and benchmarks.

#include <filesystem>

// The thirteen tracks, each `seconds` long, made by the demo-album tool once
// per build folder and shared by every test and benchmark process after that.
// Empty when the tool failed.
std::filesystem::path demoAlbum(int seconds);

// The same for the album that is one endless sine of `hz` at half of full
// scale cut into thirteen tracks, each `seconds` long.
std::filesystem::path toneAlbum(int seconds, int hz);
