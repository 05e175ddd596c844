#pragma once
// The program's resources, compiled into the binary: pictures (icons and
// cursors) drawn as rows of palette characters, and accelerator tables. The
// window layer looks them up by number.

#include "platform/win/accelerators.h"
#include "resources/resource_ids.h"

#include <cstdint>

struct PaletteEntry {
    char symbol;
    std::uint32_t argb;
};

struct PictureResource {
    int id;
    int width;
    int height;
    int hotSpotX; // cursors only
    int hotSpotY;
    const PaletteEntry* palette;
    int paletteSize;
    const char* const* rows; // height rows of width characters
};

struct AcceleratorResource {
    int id;
    const ACCEL* entries;
    int count;
};

// Null when the program has no such resource.
const PictureResource* findIconResource(int id);
const AcceleratorResource* findAcceleratorResource(int id);

// The colour of one pixel; a character missing from the palette is transparent.
std::uint32_t pixelOf(const PictureResource& picture, int x, int y);
