#pragma once
// Bitmaps: the BMP file's headers and device-dependent bitmaps made from
// device-independent pixel data.

#include "platform/win/win_types.h"

// The 14 bytes that open a BMP file, laid out as in the file.
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType; // "BM": 0x4D42
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // positive: rows bottom-up; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// The header, then the colour table (or the three colour masks).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// What GetObjectW tells of a bitmap.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD CBM_INIT = 0x04;
constexpr UINT DIB_RGB_COLORS = 0;

// The largest width and height CreateDIBitmap takes.
constexpr LONG kMaxBitmapSide = 4096;

// A bitmap for the device context `dc` (a live context: the screen's is the
// usual one), of the header's size. With CBM_INIT its pixels come from
// `bits`, described by `info` (usage DIB_RGB_COLORS: the colour table holds
// colours); without, it is black.
//
// Bit counts 1, 4 and 8 (with a colour table of biClrUsed entries, or 2 to
// the bit count when 0), 24 and 32 (BI_RGB), and 32 with BI_BITFIELDS (the
// red, green and blue masks at byte 40 of `info`: right after a 40-byte
// header, inside the longer kinds). The colour table begins biSize bytes
// into `info`. Rows run bottom-up for a positive height and top-down for a
// negative one, each padded to a multiple of 4 bytes.
//
// The pointers carry no length: the caller makes sure that the colour table
// (or the masks) and the |height| rows of ((width x bit count + 31) / 32) x 4
// bytes are there. Everything else is checked, and anything inconsistent
// gives null: no live context, a header size other than 40, 52, 56, 108 or
// 124, a width or height of 0 or past kMaxBitmapSide, planes other than 1,
// another bit count or compression, an `info` whose size differs from the
// header's, more colours than the bit count can index, a pixel past the
// colour table, masks that are empty, not one block of bits, or overlap.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
