// A texture's first level written as PNG through libpng's simplified writer.

#include "platform/gfx/d3dx9.h"

#include <png.h>

HRESULT D3DXSaveTextureToFileA(const char* pDestFile, D3DXIMAGE_FILEFORMAT DestFormat,
                               IDirect3DBaseTexture9* pSrcTexture, const void*)
{
    // The type test comes first because the cast below is valid only for a plain two-dimensional
    // texture.
    if (pDestFile == nullptr || pSrcTexture == nullptr || DestFormat != D3DXIFF_PNG ||
        pSrcTexture->GetType() != D3DRTYPE_TEXTURE)
        return D3DERR_INVALIDCALL;
    auto* texture = static_cast<IDirect3DTexture9*>(pSrcTexture);
    D3DSURFACE_DESC description{};
    D3DLOCKED_RECT locked{};
    // If the description fails, the lock is never tried, so this early return leaves nothing
    // locked.
    if (FAILED(texture->GetLevelDesc(0, &description)) ||
        FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
        return D3DERR_INVALIDCALL;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = description.Width;
    image.height = description.Height;
    image.format = PNG_FORMAT_BGRA;
    // The row stride counts components, one byte each here.
    const int written = png_image_write_to_file(&image, pDestFile, 0, locked.pBits, locked.Pitch, nullptr);
    png_image_free(&image);
    // libpng reads straight from the locked pixels, so the level stays locked until the file has
    // been written, and is unlocked whether or not the writing worked.
    texture->UnlockRect(0);
    return written != 0 ? D3D_OK : E_FAIL;
}
