#pragma once
// What both sphere renderers draw from: the trail of deformed copies, the
// vertex buffer each copy is written into before it is drawn, the line
// list's index buffer and the point sprite's picture.

#include "effects/frame_input.h"
#include "effects/sphere_history.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/gfx_ref.h"

#include <optional>

class SphereBuffers {
public:
    // Vertices carry the line colour when one is given (D3DFVF_XYZ |
    // D3DFVF_DIFFUSE), only their position otherwise (D3DFVF_XYZ).
    SphereBuffers(int historySize, std::optional<D3DCOLOR> lineColour);

    // Makes the point picture, "data/point.png" from the pack, and the
    // buffers, and starts the trail. A point picture that cannot be decoded
    // gets one error line under the owner's name (a missing one none); the
    // renderer then draws no points. Without the buffers: an error line and
    // E_FAIL.
    HRESULT create(const char* owner);
    void destroy();

    // A new copy made at the frame's time, deformed by what plays.
    void update(const FrameInput& frame);
    // Writes one copy into the vertex buffer: 0, or E_FAIL without a buffer
    // or when the lock fails.
    int upload(const SphereCopy& copy);

    // The vertex buffer, its format and the indices as the stream to draw.
    void bind() const;
    // The line list of what the vertex buffer holds.
    void drawLines() const;
    // Its vertices as points.
    void drawPoints() const;

    bool ready() const { return vertexBuffer && indexBuffer; }
    IDirect3DTexture9* pointTexture() const { return pointPicture.get(); }
    const SphereHistory& trail() const { return history; }

private:
    UINT vertexSize() const;
    DWORD vertexFormat() const;

    gfx::Ref<IDirect3DVertexBuffer9> vertexBuffer;
    gfx::Ref<IDirect3DIndexBuffer9> indexBuffer;
    gfx::Ref<IDirect3DTexture9> pointPicture;
    SphereHistory history;
    std::optional<D3DCOLOR> lineColour;
};

// Stage 0 for what the renderers draw: colour and alpha from the vertices,
// or from the bound texture.
void useVertexColour();
void useTextureColour();
