#pragma once
// The folder where the user last found the album through the prompt, kept
// between runs in the user's configuration, $XDG_CONFIG_HOME/lumnika/album-folder
// (~/.config when XDG_CONFIG_HOME is unset or not absolute): one line, an
// absolute folder path ending in "/".

#include <filesystem>
#include <string>

// Where the folder is kept; empty when there is no configuration folder to
// use (neither an absolute XDG_CONFIG_HOME nor HOME).
std::filesystem::path albumFolderMemoryFile();

// The remembered folder, ending in "/"; empty when none was kept or what was
// kept is not an absolute path. At most 4096 bytes of a regular file are
// read; anything else there (a named pipe, a device) is not read at all.
std::string recallAlbumFolder();

// Keeps the folder for the next run. The file is replaced whole (written
// aside, then renamed over), so a reader never sees half of it. False, with
// a warning in the log, when it cannot be written.
bool rememberAlbumFolder(const std::string& folder);
