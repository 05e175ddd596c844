#pragma once
// Pictures of the effects, read from the pack. A picture that is missing from
// the pack or cannot be decoded is written to the log under its owner's name;
// the owner then draws without it. Without a pack nothing is written.

#include "effects/quad_image.h"

// The quad with the picture at `path` on it; without the picture it is made
// as geometry only and false is returned.
bool loadPackQuad(QuadImage& quad, const char16_t* path, const char* owner, float x, float y, float width,
                  float height);

// A texture of the picture at `path`, or null.
IDirect3DTexture9* loadPackTexture(const char16_t* path, const char* owner);

// The same from a picture already asked of the pack (null when it is not
// there), for owners that ask for all their pictures before they load any.
// The stream stays the caller's.
bool loadPackQuad(QuadImage& quad, Stream* picture, const char16_t* path, const char* owner, float x, float y,
                  float width, float height);
IDirect3DTexture9* loadPackTexture(Stream* picture, const char16_t* path, const char* owner);
