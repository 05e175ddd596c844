#pragma once
// Pictures decoded ahead of their textures. A program that holds the bytes of
// pictures it will make textures from, and has a moment to spare first,
// hands them over; D3DXCreateTextureFromFileInMemory then takes the levels
// decoded from the very same bytes instead of decoding them again. Bytes that
// are no picture, or do not decode, are left to the texture's own decoding
// and its report. Levels never taken stay until the process ends.

#include "platform/gfx/pictures/picture_decoders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx {

// Decodes on the calling thread (any thread) and keeps the result: level 0
// and every level below it down to 1 x 1.
void decodePictureAhead(const std::uint8_t* data, std::size_t size);

// The levels decoded ahead from bytes equal to these, after waiting for a
// decoding under way; they are forgotten. False when there are none.
bool takePictureDecodedAhead(const std::uint8_t* data, std::size_t size, std::vector<Picture>* levels);

} // namespace gfx
