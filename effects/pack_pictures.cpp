/*
 * Finds pictures in the pack, decodes them into Direct3D textures and, on request, puts them on
 * quads. Decoding goes through pictureFromStream, which is given an already opened stream, so
 * lookup and decoding can happen at different times. The inPack flag travels with the result to
 * let the log tell a missing entry from an undecodable one.
 */
#include "effects/pack_pictures.h"

#include "archive/resource_manager.h"
#include "base/debug_console.h"
#include "base/device_pointer.h"
#include "base/text_encoding.h"
#include "platform/gfx/d3dx9.h"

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

PackPicture pictureFromStream(Stream* picture)
{
    PackPicture result;
    result.inPack = picture != nullptr;
    // A stream without data leaves inPack true and result at E_FAIL, so it is logged as
    // undecodable, not missing.
    if (picture == nullptr || picture->data() == nullptr)
        return result;
    result.result =
        D3DXCreateTextureFromFileInMemory(gDevice, picture->data(), picture->size(), result.texture.put());
    if (FAILED(result.result))
        result.texture.reset();
    return result;
}

PackEntry::PackEntry(const char16_t* entryPath)
    : path(entryPath), stream(ResourceManager::instance()->open(entryPath))
{}

PackEntry::~PackEntry() = default;

PackPicture loadPackPicture(const PackEntry& entry) { return pictureFromStream(entry.stream.get()); }

// The temporary entry lives until the call returns, so its stream outlasts the decoding.
PackPicture loadPackPicture(const char16_t* path) { return loadPackPicture(PackEntry(path)); }

bool loadPackQuad(QuadImage& quad, const PackEntry& entry, const char* owner, float x, float y, float width,
                  float height)
{
    // When createQuad fails, the picture is not decoded and nothing is logged here.
    if (FAILED(quad.createQuad(x, y, width, height)))
        return false;
    const PackPicture picture = loadPackPicture(entry);
    quad.setTexture(picture.texture);
    if (quad.hasTexture())
        return true;
    reportUnusable(owner, entry.path, picture.inPack);
    return false;
}

gfx::Ref<IDirect3DTexture9> loadPackTexture(const PackEntry& entry, const char* owner)
{
    PackPicture picture = loadPackPicture(entry);
    if (!picture.texture)
        reportUnusable(owner, entry.path, picture.inPack);
    return picture.texture;
}
