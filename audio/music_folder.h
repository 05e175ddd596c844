#pragma once
// The desktop's music folder: the one `xdg-user-dir MUSIC` names, else
// ~/Music.

#include <string>

// Ends in "/"; empty when there is no home folder (HOME unset or not
// absolute). The folder need not exist.
std::string desktopMusicFolder();
