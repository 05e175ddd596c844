#pragma once
// BMP pictures read from a stream into bitmaps of the screen: the window's
// mask comes this way. A BMP is checked whole before any of it is used.

#include "platform/win/windows.h"

#include <cstddef>
#include <optional>

class Stream;

// Where the pixel rows begin in the bytes after a BMP's file header (the
// 40-byte info header, then the colour table or the colour masks), or
// nothing when the header is not one the screen's bitmaps are made from (at
// most kMaxBitmapSide a side) or the table or the rows do not fit in `size`
// bytes.
std::optional<std::size_t> bitmapPixelOffset(const BYTE* info, std::size_t size);

// A bitmap for the screen from the BMP in the stream, or null for no stream
// and for anything that is not a whole, readable BMP. The stream stays the
// caller's.
HBITMAP loadBitmapFromStream(Stream* stream);
