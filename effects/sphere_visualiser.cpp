#include "effects/sphere_visualiser.h"

#include "base/debug_console.h"
#include "base/device_pointer.h"
#include "base/system_caps.h"
#include "effects/sphere_resources.h"
#include "platform/gfx/d3dx9.h"

#include <bit>

namespace {

// A vertex of the line list: a position and the line colour.
struct SphereVertex {
    float x, y, z;
    D3DCOLOR diffuse;
};
constexpr DWORD SphereVertexFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;
static_assert(sizeof(SphereVertex) == 16 && SphereVertexFVF == 0x42);

constexpr UINT VertexBufferBytes = SphereModel::VertexCount * sizeof(SphereVertex);
constexpr float PointSize = 6.0f;

// The camera that puts the sphere into the upper right of the window.
void setCamera()
{
    const D3DXVECTOR3 eye(0.0f, 0.0f, -5.0f), target(-0.9f, -0.95f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    gDevice->SetTransform(D3DTS_VIEW, &view);
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 100.0f);
    gDevice->SetTransform(D3DTS_PROJECTION, &projection);
}

} // namespace

SphereVisualiser::SphereVisualiser(AudioPlayer* player)
    : history(historySizeFor(SystemCaps::instance())), audio(player)
{}

SphereVisualiser::~SphereVisualiser() = default;

int SphereVisualiser::historySizeFor(const SystemCaps& caps)
{
    return caps.hardwareVertexProcessing || caps.processorMHz > 1000 ? 6 : 3;
}

int SphereVisualiser::create()
{
    pointTexture = loadPointTexture("SphereVisualiser");
    HRESULT result = gDevice->CreateVertexBuffer(VertexBufferBytes, 0, SphereVertexFVF, D3DPOOL_DEFAULT,
                                                 &vertexBuffer, nullptr);
    if (FAILED(result))
        vertexBuffer = nullptr;
    else
        result = createSphereIndexBuffer(&indexBuffer);
    if (FAILED(result)) {
        DebugConsole::instance().error("SphereVisualiser: buffers not created: %s",
                                       resultText(result).c_str());
        destroy();
        return E_FAIL;
    }
    history.start();
    return S_OK;
}

int SphereVisualiser::destroy()
{
    releaseObject(vertexBuffer);
    releaseObject(indexBuffer);
    releaseObject(pointTexture);
    return S_OK;
}

int SphereVisualiser::update(double t)
{
    deformSphere(*audio, history.push(t));
    return S_OK;
}

int SphereVisualiser::upload(const SphereCopy& copy)
{
    if (!vertexBuffer)
        return E_FAIL;
    void* locked = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &locked, 0)))
        return E_FAIL;
    auto* vertices = static_cast<SphereVertex*>(locked);
    for (int k = 0; k < SphereModel::VertexCount; ++k)
        vertices[k] = SphereVertex{copy[k].x, copy[k].y, copy[k].z, LineColour};
    vertexBuffer->Unlock();
    return S_OK;
}

int SphereVisualiser::render()
{
    if (!vertexBuffer || !indexBuffer || history.count() == 0)
        return S_OK;
    const StageZero found = StageZero::current();
    setCamera();
    gDevice->SetTexture(0, nullptr);
    drawLines();
    gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    if (pointTexture)
        drawPoints();
    gDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    gDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    gDevice->SetRenderState(D3DRS_BLENDFACTOR, 0xFFFFFFFF);
    found.apply();
    return S_OK;
}

// Each copy of the trail, oldest first, adds its colour scaled by its
// strength, and a line crossing a bright pixel adds less: a pixel becomes
// source x strength + destination x (1 - destination).
void SphereVisualiser::drawLines()
{
    gDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    gDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    gDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    gDevice->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    gDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR);
    gDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVDESTCOLOR);
    VertexColour.apply();

    const int n = history.count();
    for (int i = 0; i < n; ++i) {
        // A copy that cannot be written leaves the one before it in the
        // buffer, drawn with this copy's strength and turn.
        upload(history.copy(i));
        const auto level = static_cast<DWORD>(SphereHistory::blendLevel(i, n));
        gDevice->SetRenderState(D3DRS_BLENDFACTOR, level * 0x01010101u);
        const D3DXMATRIX world = SphereHistory::rotation(history.time(i));
        gDevice->SetTransform(D3DTS_WORLD, &world);
        gDevice->SetStreamSource(0, vertexBuffer, 0, sizeof(SphereVertex));
        gDevice->SetFVF(SphereVertexFVF);
        gDevice->SetIndices(indexBuffer);
        gDevice->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, SphereModel::VertexCount, 0,
                                      SphereModel::SegmentCount);
    }
}

// The newest copy, still in the buffer and under its world matrix, as
// unblended sprites of the point picture.
void SphereVisualiser::drawPoints()
{
    gDevice->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    gDevice->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(PointSize));
    TextureColour.apply();
    gDevice->SetTexture(0, pointTexture);
    gDevice->DrawPrimitive(D3DPT_POINTLIST, 0, SphereModel::VertexCount);
    gDevice->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE);
}
