#include "effects/pack_pictures.h"

#include "archive/resource_manager.h"
#include "base/debug_console.h"
#include "base/device_pointer.h"
#include "base/text_encoding.h"
#include "platform/gfx/d3dx9.h"

#include <memory>

namespace {

// Without the pack there are no pictures at all, and that is not reported:
// the show goes on without them, as the lookups themselves say nothing then.
void reportUnusable(const char* owner, const char16_t* path, bool found)
{
    if (!found && ResourceManager::instance()->empty())
        return;
    DebugConsole::instance().error("%s: %s %s; drawn without it", owner, utf16ToUtf8(path).c_str(),
                                   found ? "cannot be decoded" : "is not in the pack");
}

} // namespace

bool loadPackQuad(QuadImage& quad, const char16_t* path, const char* owner, float x, float y, float width,
                  float height)
{
    const std::unique_ptr<Stream> picture(ResourceManager::instance()->open(path));
    return loadPackQuad(quad, picture.get(), path, owner, x, y, width, height);
}

IDirect3DTexture9* loadPackTexture(const char16_t* path, const char* owner)
{
    const std::unique_ptr<Stream> picture(ResourceManager::instance()->open(path));
    return loadPackTexture(picture.get(), path, owner);
}

bool loadPackQuad(QuadImage& quad, Stream* picture, const char16_t* path, const char* owner, float x, float y,
                  float width, float height)
{
    quad.loadFromStream(picture, x, y, width, height);
    if (quad.hasTexture())
        return true;
    reportUnusable(owner, path, picture != nullptr);
    return false;
}

IDirect3DTexture9* loadPackTexture(Stream* picture, const char16_t* path, const char* owner)
{
    IDirect3DTexture9* texture = nullptr;
    if (picture == nullptr || picture->data() == nullptr ||
        FAILED(D3DXCreateTextureFromFileInMemory(gDevice, picture->data(), picture->size(), &texture)))
        texture = nullptr;
    if (texture == nullptr)
        reportUnusable(owner, path, picture != nullptr);
    return texture;
}
