#pragma once
// What the handles of device contexts, bitmaps and regions point at, and
// the table of the live ones. Every GDI call looks its handles up in the
// table under its lock, so a stale or foreign handle is refused instead of
// followed, and contexts may be used from any thread. Not for the player.

#include "platform/win/region_bands.h"
#include "platform/win/win_types.h"

#include <cstdint>
#include <mutex>
#include <vector>

struct HBITMAP__ {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, top row first
    HDC selectedInto = nullptr;
};

struct HRGN__ {
    RegionBands shape;
    HWND owner = nullptr; // set once a window has taken it
};

// Named apart from Xlib's Screen and Window typedefs, which share a unit with
// this header in the grouped build of the backend.
enum class DcKind { WholeScreen, OfWindow, InMemory };

struct HDC__ {
    DcKind kind;
    HWND window = nullptr;    // OfWindow contexts
    HBITMAP bitmap = nullptr; // InMemory contexts: the selected bitmap
};

// The lock every GDI call holds while it uses the table or a handle's object.
std::unique_lock<std::mutex> lockGdi();

// Adding hands the object to the table; the lookups give null for a handle
// that is not a live object of that kind.
HDC addDc(HDC__ dc);
HDC findDc(const void* handle);
void removeDc(HDC dc);

HBITMAP addBitmap(HBITMAP__ bitmap);
HBITMAP findBitmap(const void* handle);
// The 1 x 1 bitmap a memory context holds before any other; never deleted.
HBITMAP defaultBitmap();
void removeBitmap(HBITMAP bitmap);

HRGN addRegion(HRGN__ region);
HRGN findRegion(const void* handle);
void removeRegion(HRGN region);
