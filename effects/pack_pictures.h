#pragma once
// Pictures read from the pack and made textures: the one way the player
// loads a picture. The effects' pictures that are missing or cannot be
// decoded are written to the log under their owner's name (loadPackQuad,
// loadPackTexture); the owner then draws without them. Without a pack
// nothing is written.
//
// An effect with two pictures asks the pack for both (PackEntry) before it
// makes either, each in its own order, so the pack's lines about missing or
// damaged entries come in the order of asking and the owner's lines in the
// order of making.

#include "effects/quad_image.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/gfx_ref.h"

#include <memory>

class Stream;

struct PackPicture {
    gfx::Ref<IDirect3DTexture9> texture; // null when missing or not decoded
    bool inPack = false;                 // the entry exists, whether it decodes or not
    HRESULT result = E_FAIL;             // of making the texture
};

// A picture's entry asked of the pack, not decoded yet.
struct PackEntry {
    explicit PackEntry(const char16_t* entryPath);
    ~PackEntry();

    const char16_t* path;
    std::unique_ptr<Stream> stream; // null: not in the pack or not readable
};

// The picture of the entry, reported to no one.
PackPicture loadPackPicture(const PackEntry& entry);
// The same for the picture at `path`, asked of the pack now.
PackPicture loadPackPicture(const char16_t* path);
// The same for a stream the caller holds (null: not in the pack).
PackPicture pictureFromStream(Stream* picture);

// The quad with the entry's picture on it; without the picture it is made
// as geometry only and false is returned.
bool loadPackQuad(QuadImage& quad, const PackEntry& picture, const char* owner, float x, float y, float width,
                  float height);

// A texture of the entry's picture, or null.
gfx::Ref<IDirect3DTexture9> loadPackTexture(const PackEntry& picture, const char* owner);
