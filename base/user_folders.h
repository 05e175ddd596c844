#pragma once
// The player's own folders under the user's XDG base folders: each is
// $<variable>/lumnika, or ~/<under home>/lumnika when the variable is unset
// or not absolute (the XDG rule), or empty when there is no home either.
//   state: $XDG_STATE_HOME, ~/.local/state (base/state_folder.h)
//   cache: $XDG_CACHE_HOME, ~/.cache

#include <filesystem>

std::filesystem::path playerFolderUnder(const char* variable, const char* underHome);

// Makes the folder, and the folders above it, private to the user (0700)
// where it has to create them; the folder's path, or empty with errno set
// when it cannot be made (an empty path sets ENOENT).
std::filesystem::path makePrivateFolder(const std::filesystem::path& folder);

std::filesystem::path cacheFolder();
