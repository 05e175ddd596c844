/*
 * Free-standing helpers that load the point picture, fill an index buffer with the sphere's line
 * list, and save or set the texture stage. Creation failures leave the caller with a null pointer;
 * only the picture loader writes a log line, using resultText.
 */
#include "effects/sphere_resources.h"

#include "archive/resource_manager.h"
#include "base/debug_console.h"
#include "base/device_pointer.h"
#include "effects/sphere_model.h"
#include "platform/gfx/d3dx9.h"
#include "platform/gfx/dxerr.h"

#include <cstring>
#include <memory>

std::string resultText(HRESULT result)
{
    const char16_t* name = DXGetErrorString(result);
    return "D3D(" + toAnsi(name ? name : u"") + ")";
}

IDirect3DTexture9* loadPointTexture(const char* owner)
{
    // Owns the stream until the function returns, so the picture's bytes stay valid while they are
    // decoded.
    const std::unique_ptr<Stream> picture(ResourceManager::instance()->open(u"data/point.png"));
    if (!picture || !picture->data())
        return nullptr;
    IDirect3DTexture9* texture = nullptr;
    const HRESULT result =
        D3DXCreateTextureFromFileInMemory(gDevice, picture->data(), picture->size(), &texture);
    if (FAILED(result)) {
        DebugConsole::instance().error("%s: data/point.png: %s", owner, resultText(result).c_str());
        return nullptr;
    }
    // The caller takes over this reference and has to release it.
    return texture;
}

HRESULT createSphereIndexBuffer(IDirect3DIndexBuffer9** buffer)
{
    const SphereModel& model = sphereModel();
    constexpr UINT Bytes = sizeof model.indices;
    *buffer = nullptr;
    HRESULT result = gDevice->CreateIndexBuffer(Bytes, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, buffer, nullptr);
    if (FAILED(result)) {
        *buffer = nullptr;
        return result;
    }
    void* target = nullptr;
    result = (*buffer)->Lock(0, 0, &target, 0);
    if (FAILED(result)) {
        // Releases the new buffer and nulls the caller's pointer too, so no unfilled buffer gets
        // out.
        releaseObject(*buffer);
        return result;
    }
    std::memcpy(target, model.indices.data(), Bytes);
    (*buffer)->Unlock();
    return S_OK;
}

// Take this before applying another setting; calling apply on the returned value later puts the
// device's four states back.
StageZero StageZero::current()
{
    StageZero stage{};
    gDevice->GetTextureStageState(0, D3DTSS_COLOROP, &stage.colorOp);
    gDevice->GetTextureStageState(0, D3DTSS_COLORARG1, &stage.colorArg1);
    gDevice->GetTextureStageState(0, D3DTSS_ALPHAOP, &stage.alphaOp);
    gDevice->GetTextureStageState(0, D3DTSS_ALPHAARG1, &stage.alphaArg1);
    return stage;
}

void StageZero::apply() const
{
    // Touches only these four states; the second arguments stay as they are, which SELECTARG1 does
    // not read.
    gDevice->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
    gDevice->SetTextureStageState(0, D3DTSS_COLORARG1, colorArg1);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
    gDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, alphaArg1);
}
