#pragma once
// Pictures read from the pack and made textures: the one way the player
// loads a picture. The effects' pictures that are missing or cannot be
// decoded are written to the log under their owner's name (loadPackQuad,
// loadPackTexture); the owner then draws without them. Without a pack
// nothing is written.

#include "effects/quad_image.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/gfx_ref.h"

class Stream;

struct PackPicture {
    gfx::Ref<IDirect3DTexture9> texture; // null when missing or not decoded
    bool inPack = false;                 // the entry exists, whether it decodes or not
    HRESULT result = E_FAIL;             // of making the texture
};

// The picture at `path`, reported to no one.
PackPicture loadPackPicture(const char16_t* path);
// The same for a stream the caller holds (null: not in the pack).
PackPicture pictureFromStream(Stream* picture);

// The quad with the picture at `path` on it; without the picture it is made
// as geometry only and false is returned.
bool loadPackQuad(QuadImage& quad, const char16_t* path, const char* owner, float x, float y, float width,
                  float height);

// A texture of the picture at `path`, or null.
gfx::Ref<IDirect3DTexture9> loadPackTexture(const char16_t* path, const char* owner);
