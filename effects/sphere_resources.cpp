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
    return texture;
}

IDirect3DIndexBuffer9* createSphereIndexBuffer()
{
    const SphereModel& model = sphereModel();
    constexpr UINT Bytes = sizeof model.indices;
    IDirect3DIndexBuffer9* buffer = nullptr;
    if (FAILED(gDevice->CreateIndexBuffer(Bytes, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &buffer, nullptr)))
        return nullptr;
    void* target = nullptr;
    if (FAILED(buffer->Lock(0, 0, &target, 0))) {
        buffer->Release();
        return nullptr;
    }
    std::memcpy(target, model.indices.data(), Bytes);
    buffer->Unlock();
    return buffer;
}
