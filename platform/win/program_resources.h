#pragma once
// The program's resources as the program hands them to the window layer:
// pictures (the icon and the cursors) drawn as rows of palette characters,
// and accelerator tables, each found by its number. The program fills one
// table and passes it to useProgramResources before it makes its windows;
// LoadIconW, LoadCursorW and LoadAcceleratorsW look there.

#include "platform/win/accelerators.h"

#include <cstdint>
#include <span>

struct PaletteEntry {
    char symbol;
    std::uint32_t argb; // alpha 0 is transparent
};

struct PictureResource {
    int id;
    int width;
    int height;
    int hotSpotX; // cursors only: the pixel that points
    int hotSpotY;
    std::span<const PaletteEntry> palette;
    const char* const* rows; // height rows of width characters
};

struct AcceleratorResource {
    int id;
    std::span<const ACCEL> entries;
};

struct ProgramResources {
    std::span<const PictureResource* const> icons;
    std::span<const PictureResource* const> cursors;
    std::span<const AcceleratorResource> accelerators;
};

// The table must live as long as the program. Until it is given (or when it
// is null) the program has no resources and every load finds nothing.
void useProgramResources(const ProgramResources* resources);
