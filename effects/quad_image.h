#pragma once
// A textured rectangle in window pixels with one opacity for the whole quad:
// the cover, the logo, the strip, the panel and the full-target passes of the
// motion blur are all made of these. The owner keeps it as a plain member;
// release() gives its device objects back early (while the device lives).

#include "effects/screen_vertex.h"
#include "platform/gfx/d3d9.h"
#include "platform/gfx/gfx_ref.h"
#include "platform/win/win_types.h"

#include <array>

class Stream;

class QuadImage {
public:
    static constexpr int VertexCount = 4;

    QuadImage() = default;
    QuadImage(const QuadImage&) = delete;
    QuadImage& operator=(const QuadImage&) = delete;

    // Geometry only: the quad then draws with whatever texture is bound.
    int createQuad(float x, float y, float width, float height);
    // Geometry and the picture. Without a stream, or when the picture cannot
    // be decoded, the geometry is still made and the result is E_FAIL.
    // The stream stays the caller's.
    int loadFromStream(Stream* picture, float x, float y, float width, float height);
    // The picture the quad shows (null: none).
    void setTexture(gfx::Ref<IDirect3DTexture9> picture) { texture = std::move(picture); }

    void bindTexture();
    int draw();
    int render();

    // White with this opacity on all four corners.
    void setAlpha(BYTE alpha);
    int applyAlpha(BYTE alpha);
    // Corner coordinates, not a size: right < left mirrors the picture.
    void setCorners(float left, float top, float right, float bottom);
    int moveCorners(float left, float top, float right, float bottom);
    // Copies the CPU copy of the corners into the vertex buffer.
    int upload();

    void release();

    // The CPU copy of the corners (top-left, top-right, bottom-left,
    // bottom-right), or null before createQuad.
    const ScreenVertex* vertexData() const { return hasVertices ? vertices.data() : nullptr; }
    bool hasTexture() const { return static_cast<bool>(texture); }
    IDirect3DTexture9* picture() const { return texture.get(); }

private:
    gfx::Ref<IDirect3DVertexBuffer9> vertexBuffer;
    gfx::Ref<IDirect3DTexture9> texture;
    std::array<ScreenVertex, VertexCount> vertices{};
    bool hasVertices = false;
};
