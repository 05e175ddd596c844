/*
 * Supplies the state folder's variable and home fallback to the shared helpers.
 */
#include "base/state_folder.h"

#include "base/user_folders.h"

std::filesystem::path stateFolder() { return playerFolderUnder("XDG_STATE_HOME", ".local/state"); }

std::filesystem::path makeStateFolder() { return makePrivateFolder(stateFolder()); }
