// Textures from picture bytes: decoded, then a mipmap chain made by
// averaging 2 x 2 blocks.

#include "platform/gfx/device/gfx_notes.h"
#include "platform/gfx/d3dx9.h"
#include "platform/gfx/pictures/picture_decoders.h"
#include "platform/gfx/pictures/picture_read_ahead.h"

#include <cstdio>
#include <cstring>

namespace gfx {

// Each side halves rounding down but never drops below 1, so repeated calls end at 1 x 1: a 5 x 3
// picture gives 2 x 1, then 1 x 1.
Picture nextMipLevel(const Picture& above)
{
    Picture below;
    below.width = above.width > 1 ? above.width / 2 : 1;
    below.height = above.height > 1 ? above.height / 2 : 1;
    below.bgra.resize(static_cast<std::size_t>(below.width) * below.height * 4);
    for (unsigned y = 0; y < below.height; ++y)
        for (unsigned x = 0; x < below.width; ++x)
            for (unsigned c = 0; c < 4; ++c) {
                unsigned sum = 0, count = 0;
                for (unsigned dy = 0; dy < 2; ++dy)
                    for (unsigned dx = 0; dx < 2; ++dx) {
                        const unsigned sx = x * 2 + dx, sy = y * 2 + dy;
                        // This test fails only when a side of the picture above is 1: the second
                        // column or row of the block does not exist then, and count drops to 2 (or
                        // 1). In all other cases the four pixels are there.
                        if (sx < above.width && sy < above.height) {
                            sum += above.bgra[(static_cast<std::size_t>(sy) * above.width + sx) * 4 + c];
                            ++count;
                        }
                    }
                // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives (10 +
                // 2) / 4 = 3. Four values of 255 give 1022 / 4 = 255, so the result fits a byte.
                below.bgra[(static_cast<std::size_t>(y) * below.width + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + count / 2) / count);
            }
    return below;
}

} // namespace gfx

namespace {

HRESULT fillLevel(IDirect3DTexture9* texture, UINT level, const gfx::Picture& picture)
{
    D3DLOCKED_RECT locked{};
    const HRESULT result = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(result))
        return result;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
    // Rows are copied one at a time because the texture's pitch may be wider than the picture's
    // tightly packed rows.
    for (unsigned y = 0; y < picture.height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                    &picture.bgra[y * rowBytes], rowBytes);
    return texture->UnlockRect(level);
}

} // namespace

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* pDevice, const void* pSrcData, UINT SrcDataSize,
                                          IDirect3DTexture9** ppTexture)
{
    if (ppTexture == nullptr)
        return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    if (pDevice == nullptr || pSrcData == nullptr || SrcDataSize == 0)
        return D3DERR_INVALIDCALL;
    const auto* bytes = static_cast<const std::uint8_t*>(pSrcData);
    std::vector<gfx::Picture> levels;
    // Levels taken from the read-ahead may already hold the whole chain; decoding here gives only
    // level 0, and the loop below makes the rest as it needs them.
    if (!gfx::takePictureDecodedAhead(bytes, SrcDataSize, &levels)) {
        levels.resize(1);
        std::string error;
        if (!gfx::decodePicture(bytes, SrcDataSize, &levels[0], &error)) {
            gfx::note("gfx: picture not loaded: %s", error.c_str());
            return D3DXERR_INVALIDDATA;
        }
    }
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks for the full mipmap chain.
    HRESULT result = pDevice->CreateTexture(levels[0].width, levels[0].height, 0, 0, D3DFMT_A8R8G8B8,
                                            D3DPOOL_MANAGED, &texture, nullptr);
    if (FAILED(result))
        return result;
    const UINT levelCount = texture->GetLevelCount();
    for (UINT level = 0; level < levelCount && SUCCEEDED(result); ++level) {
        // Levels are filled in order, so at most one is lacking here, and its source, the level
        // above, is the last in the vector.
        if (level == levels.size())
            levels.push_back(gfx::nextMipLevel(levels.back()));
        result = fillLevel(texture, level, levels[level]);
    }
    // A texture that is only partly filled is released, and *ppTexture stays null.
    if (FAILED(result)) {
        texture->Release();
        return result;
    }
    *ppTexture = texture;
    return D3D_OK;
}
