#include "effects/sphere_visualiser.h"

#include "base/device_pointer.h"
#include "base/system_caps.h"
#include "platform/gfx/d3dx9.h"

#include <bit>

namespace {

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

SphereVisualiser::SphereVisualiser() : buffers(historySizeFor(SystemCaps::instance()), LineColour) {}

SphereVisualiser::~SphereVisualiser() = default;

int SphereVisualiser::historySizeFor(const SystemCaps& caps)
{
    return caps.hardwareVertexProcessing || caps.processorMHz > 1000 ? 6 : 3;
}

int SphereVisualiser::create() { return buffers.create("SphereVisualiser"); }

int SphereVisualiser::destroy()
{
    buffers.destroy();
    return S_OK;
}

int SphereVisualiser::update(const FrameInput& frame)
{
    buffers.update(frame);
    return S_OK;
}

int SphereVisualiser::render()
{
    if (!buffers.ready() || buffers.trail().count() == 0)
        return S_OK;
    setCamera();
    drawLines();
    if (buffers.pointTexture())
        drawPoints();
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
    gDevice->SetTexture(0, nullptr);
    useVertexColour();

    const SphereHistory& history = buffers.trail();
    const int n = history.count();
    for (int i = 0; i < n; ++i) {
        // A copy that cannot be written leaves the one before it in the
        // buffer, drawn with this copy's strength and turn.
        buffers.upload(history.copy(i));
        const auto level = static_cast<DWORD>(SphereHistory::blendLevel(i, n));
        gDevice->SetRenderState(D3DRS_BLENDFACTOR, level * 0x01010101u);
        const D3DXMATRIX world = SphereHistory::rotation(history.time(i));
        gDevice->SetTransform(D3DTS_WORLD, &world);
        buffers.bind();
        buffers.drawLines();
    }
}

// The newest copy, still in the buffer and under its world matrix, as
// unblended sprites of the point picture.
void SphereVisualiser::drawPoints()
{
    gDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    gDevice->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    gDevice->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(PointSize));
    useTextureColour();
    gDevice->SetTexture(0, buffers.pointTexture());
    buffers.drawPoints();
}
