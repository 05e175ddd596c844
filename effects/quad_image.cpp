/*
 * Keeps a quad's four corners in memory and copies them into a vertex buffer for drawing.
 * setCorners and setAlpha touch only the memory copy; upload sends it, so several changes can
 * share one upload and draw uses what was last sent. createQuad must come first: before it the
 * setters do nothing and upload fails.
 */
#include "effects/quad_image.h"

#include "archive/stream.h"
#include "base/debug_console.h"
#include "base/device_pointer.h"
#include "effects/pack_pictures.h"
#include "effects/result_text.h"

#include <cstring>

namespace {

constexpr UINT VertexBufferBytes = QuadImage::VertexCount * sizeof(ScreenVertex);
constexpr D3DCOLOR OpaqueWhite = 0xFFFFFFFF;

} // namespace

int QuadImage::createQuad(float x, float y, float width, float height)
{
    // Default-pool buffers must be released before the device can be reset.
    if (FAILED(gDevice->CreateVertexBuffer(VertexBufferBytes, 0, ScreenVertexFVF, D3DPOOL_DEFAULT,
                                           vertexBuffer.put(), nullptr)))
        return E_FAIL;
    hasVertices = true;
    // Triangle strip order: the two triangles share the edge from top right to bottom left, so
    // swapping entries would break the rectangle.
    const float corners[VertexCount][4] = {
        // x, y, u, v
        {x, y, 0, 0},
        {x + width, y, 1, 0},
        {x, y + height, 0, 1},
        {x + width, y + height, 1, 1},
    };
    for (int i = 0; i < VertexCount; ++i) {
        vertices[i] =
            ScreenVertex{corners[i][0], corners[i][1], 1.0f, 1.0f, OpaqueWhite, corners[i][2], corners[i][3]};
    }
    return upload();
}

int QuadImage::loadFromStream(Stream* picture, float x, float y, float width, float height)
{
    if (FAILED(createQuad(x, y, width, height)))
        return E_FAIL;
    // A picture missing from the pack leaves a geometry-only quad.
    if (!picture || !picture->data())
        return E_FAIL;
    texture = pictureFromStream(picture).texture;
    return texture ? S_OK : E_FAIL;
}

void QuadImage::bindTexture()
{
    if (texture)
        gDevice->SetTexture(0, texture.get());
}

int QuadImage::draw()
{
    gDevice->SetStreamSource(0, vertexBuffer.get(), 0, sizeof(ScreenVertex));
    gDevice->SetFVF(ScreenVertexFVF);
    const HRESULT result = gDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // A failure is only logged; the caller gets S_OK either way.
    if (FAILED(result))
        DebugConsole::instance().error("QuadImage: %s", resultText(result).c_str());
    return S_OK;
}

int QuadImage::render()
{
    bindTexture();
    return draw();
}

void QuadImage::setAlpha(BYTE alpha)
{
    if (!hasVertices)
        return;
    // Alpha is the top byte: 207 (0xCF) gives 0xCFFFFFFF. White keeps the texture's colour
    // unchanged where the two are multiplied.
    const D3DCOLOR colour = (static_cast<D3DCOLOR>(alpha) << 24) | 0x00FFFFFF;
    for (int i = 0; i < VertexCount; ++i)
        vertices[i].diffuse = colour;
}

int QuadImage::applyAlpha(BYTE alpha)
{
    setAlpha(alpha);
    return upload();
}

void QuadImage::setCorners(float left, float top, float right, float bottom)
{
    if (!hasVertices)
        return;
    // Same order as in createQuad, since u and v stay put: moving corners stretches the picture
    // instead of cropping it.
    const float positions[VertexCount][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    for (int i = 0; i < VertexCount; ++i) {
        vertices[i].x = positions[i][0];
        vertices[i].y = positions[i][1];
    }
}

int QuadImage::moveCorners(float left, float top, float right, float bottom)
{
    setCorners(left, top, right, bottom);
    return upload();
}

int QuadImage::upload()
{
    if (!vertexBuffer || !hasVertices)
        return E_FAIL;
    void* target = nullptr;
    // Offset and size 0 lock the whole buffer, 4 * 28 = 112 bytes.
    if (FAILED(vertexBuffer->Lock(0, 0, &target, 0)))
        return E_FAIL;
    std::memcpy(target, vertices.data(), VertexBufferBytes);
    vertexBuffer->Unlock();
    return S_OK;
}

void QuadImage::release()
{
    vertexBuffer.reset();
    texture.reset();
    hasVertices = false;
}
