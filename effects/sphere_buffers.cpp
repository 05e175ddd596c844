/*
 * Creates the Direct3D objects a sphere is drawn from and keeps its trail of deformed copies.
 * update only works in memory: it takes an array from the history and deforms the sphere into it.
 * upload then writes one chosen copy into the single vertex buffer, replacing the last one. The
 * draw calls show whatever was uploaded last, so each copy needs its own upload and draw, with
 * bind before them. Whether a line colour was given fixes the vertex layout everywhere.
 */
#include "effects/sphere_buffers.h"

#include "base/debug_console.h"
#include "base/device_pointer.h"
#include "effects/pack_pictures.h"
#include "effects/result_text.h"
#include "effects/sphere_deformation.h"

#include <cstring>

namespace {

// A vertex with the line colour.
struct ColouredVertex {
    D3DXVECTOR3 position;
    D3DCOLOR diffuse;
};
// These structs are written straight into the vertex buffer, so their size must equal the stride
// of the format: 12 bytes of position and 4 of colour.
static_assert(sizeof(ColouredVertex) == 16 && (D3DFVF_XYZ | D3DFVF_DIFFUSE) == 0x42);

HRESULT createIndexBuffer(gfx::Ref<IDirect3DIndexBuffer9>& buffer)
{
    const SphereModel& model = sphereModel();
    constexpr UINT Bytes = sizeof model.indices;
    HRESULT result =
        gDevice->CreateIndexBuffer(Bytes, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, buffer.put(), nullptr);
    if (FAILED(result))
        return result;
    void* target = nullptr;
    result = buffer->Lock(0, 0, &target, 0);
    if (FAILED(result)) {
        // An index buffer that was never filled must not survive, or ready() would report true.
        buffer.reset();
        return result;
    }
    std::memcpy(target, model.indices.data(), Bytes);
    buffer->Unlock();
    return S_OK;
}

// SELECTARG1 passes its argument through unchanged, so nothing is modulated by a second argument.
void useStage(DWORD argument)
{
    gDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    gDevice->SetTextureStageState(0, D3DTSS_COLORARG1, argument);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, argument);
}

} // namespace

SphereBuffers::SphereBuffers(int historySize, std::optional<D3DCOLOR> colour)
    : history(historySize), lineColour(colour)
{}

UINT SphereBuffers::vertexSize() const { return lineColour ? sizeof(ColouredVertex) : sizeof(D3DXVECTOR3); }

DWORD SphereBuffers::vertexFormat() const { return lineColour ? D3DFVF_XYZ | D3DFVF_DIFFUSE : D3DFVF_XYZ; }

HRESULT SphereBuffers::create(const char* owner)
{
    const PackPicture point = loadPackPicture(u"data/point.png");
    pointPicture = point.texture;
    if (point.inPack && !point.texture)
        DebugConsole::instance().error("%s: data/point.png: %s", owner, resultText(point.result).c_str());
    HRESULT result = gDevice->CreateVertexBuffer(SphereModel::VertexCount * vertexSize(), 0, vertexFormat(),
                                                 D3DPOOL_DEFAULT, vertexBuffer.put(), nullptr);
    // Tried only after the vertex buffer succeeded, so result holds the first failure.
    if (SUCCEEDED(result))
        result = createIndexBuffer(indexBuffer);
    if (FAILED(result)) {
        DebugConsole::instance().error("%s: buffers not created: %s", owner, resultText(result).c_str());
        // Drops whichever objects were made, the point picture included, so a failed create leaves
        // nothing half built.
        destroy();
        return E_FAIL;
    }
    history.start();
    return S_OK;
}

void SphereBuffers::destroy()
{
    vertexBuffer.reset();
    indexBuffer.reset();
    pointPicture.reset();
}

void SphereBuffers::update(const FrameInput& frame)
{
    deformSphere(frame.left.data(), frame.right.data(), frame.playing, history.push(frame.time));
}

int SphereBuffers::upload(const SphereCopy& copy)
{
    if (!vertexBuffer)
        return E_FAIL;
    void* locked = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &locked, 0)))
        return E_FAIL;
    if (lineColour) {
        auto* vertices = static_cast<ColouredVertex*>(locked);
        for (int k = 0; k < SphereModel::VertexCount; ++k)
            vertices[k] = ColouredVertex{copy[k], *lineColour};
    } else {
        // Copies 62 positions, 744 bytes, which is all the buffer holds; the whole array has 64
        // slots and would run past its end.
        std::memcpy(locked, copy.data(), SphereModel::VertexCount * sizeof(D3DXVECTOR3));
    }
    vertexBuffer->Unlock();
    return S_OK;
}

void SphereBuffers::bind() const
{
    // The stride, 16 or 12 bytes, must agree with the format set next.
    gDevice->SetStreamSource(0, vertexBuffer.get(), 0, vertexSize());
    gDevice->SetFVF(vertexFormat());
    gDevice->SetIndices(indexBuffer.get());
}

void SphereBuffers::drawLines() const
{
    gDevice->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, SphereModel::VertexCount, 0,
                                  SphereModel::SegmentCount);
}

void SphereBuffers::drawPoints() const
{
    gDevice->DrawPrimitive(D3DPT_POINTLIST, 0, SphereModel::VertexCount);
}

void useVertexColour() { useStage(D3DTA_DIFFUSE); }

void useTextureColour() { useStage(D3DTA_TEXTURE); }
