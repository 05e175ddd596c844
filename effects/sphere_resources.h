#pragma once
// Device objects both sphere renderers make the same way.

#include "platform/gfx/d3d9.h"

#include <string>

// The picture of one point sprite, "data/point.png" from the pack, or null.
// A picture missing from the pack is not reported; one that cannot be
// decoded gets one error line under the owner's name.
IDirect3DTexture9* loadPointTexture(const char* owner);

// The sphere's line list (SphereModel::indices) in a new 16-bit index
// buffer; on failure the result of the call that failed and a null buffer.
HRESULT createSphereIndexBuffer(IDirect3DIndexBuffer9** buffer);

// "D3D(D3DERR_INVALIDCALL)": a result code as a log line shows it.
std::string resultText(HRESULT result);

// What stage 0 does with colour and alpha. The sphere renderers choose it
// for what they draw and put back what they found.
struct StageZero {
    DWORD colorOp, colorArg1, alphaOp, alphaArg1;

    static StageZero current();
    void apply() const;
};

// Colour and alpha from the vertices, or from the bound texture.
constexpr StageZero VertexColour{D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE};
constexpr StageZero TextureColour{D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_TEXTURE};

template <class Object> void releaseObject(Object*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}
