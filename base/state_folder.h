#pragma once
// The player's folder for state kept between runs that is not configuration:
// $XDG_STATE_HOME/lumnika (~/.local/state/lumnika when XDG_STATE_HOME is
// unset or not absolute). An installed player's own folder is read-only, so
// whatever it would write beside its pack goes here.

#include <filesystem>
#include <string>

// Empty when there is none (neither an absolute XDG_STATE_HOME nor HOME).
std::filesystem::path stateFolder();

// Makes the state folder, and the folders above it, private to the user
// (0700) where it has to create them; the folder's path, or empty with
// errno set when it cannot be made.
std::filesystem::path makeStateFolder();
