#pragma once
// Numbers of the program's resources and of the commands they carry.

constexpr int IDI_PROGRAM = 101;
constexpr int IDR_ACCELERATORS = 103;
constexpr int IDC_ARROW_CURSOR = 114;
constexpr int IDC_HAND_CURSOR = 115;

// The accelerator table's command: Escape ends the program.
constexpr int ID_QUIT = 40002;
