#pragma once
// The cover as the desktop's media widget shows it: the pack's 512 x 512
// cover with the window's outline as its transparency, written once as a PNG
// into the user's cache folder and reused by later runs.

#include <filesystem>

// The picture's file: `file` when it is there or could be written now (with
// the device and the pack, after the device is made), else empty.
std::filesystem::path coverPictureAt(const std::filesystem::path& file);
