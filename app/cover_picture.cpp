/*
 * Makes the cover picture once and hands out its path afterwards. coverPictureAt returns a file
 * that is already there, else has writeCover load the cover from the pack, cut its alpha to the
 * window mask and save it as a PNG. A failure at any of these steps gives an empty path and a log
 * line, and the caller goes on without a picture.
 */
#include "app/cover_picture.h"

#include "app/bitmap_loader.h"
#include "app/window_outline.h"
#include "archive/resource_manager.h"
#include "base/debug_console.h"
#include "base/user_folders.h"
#include "effects/pack_pictures.h"
#include "platform/gfx/d3dx9.h"

#include <cstdint>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace {

// The mask's outside made transparent in the cover's locked pixels (B, G,
// R, A); false when the mask cannot be read.
bool cutToMask(const D3DLOCKED_RECT& pixels, int width, int height)
{
    // The mask is fetched before a pixel is touched, so a failure leaves the cover as it was.
    const std::unique_ptr<Stream> stream(ResourceManager::instance()->open(WindowMaskName));
    HBITMAP mask = stream ? loadBitmapFromStream(stream.get()) : nullptr;
    if (mask == nullptr)
        return false;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, mask);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by Pitch, which may be more than width * 4.
        auto* row = static_cast<std::uint8_t*>(pixels.pBits) + static_cast<std::ptrdiff_t>(y) * pixels.Pitch;
        // Mask and cover are compared pixel for pixel without scaling; the key colour marks what
        // stays opaque.
        for (int x = 0; x < width; ++x)
            row[x * 4 + 3] = GetPixel(memory, x, y) == OutlineKeyColour ? 0xFF : 0x00;
    }
    // The mask has to leave the context first: GDI does not delete a bitmap that is still
    // selected.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(mask);
    return true;
}

// Written beside its place and moved there, so no reader sees half a file.
bool writeCover(const std::filesystem::path& file)
{
    const PackPicture cover = loadPackPicture(u"data/cover512.jpg");
    if (!cover.texture)
        return false;
    D3DSURFACE_DESC description{};
    D3DLOCKED_RECT pixels{};
    if (FAILED(cover.texture->GetLevelDesc(0, &description)) ||
        FAILED(cover.texture->LockRect(0, &pixels, nullptr, 0)))
        return false;
    const bool cut =
        cutToMask(pixels, static_cast<int>(description.Width), static_cast<int>(description.Height));
    // Unlocked whether or not the cut worked, and before the texture is saved below.
    cover.texture->UnlockRect(0);
    if (!cut || makePrivateFolder(file.parent_path()).empty())
        return false;
    // The process id keeps two running players from writing the same part file. It lies in the
    // same folder, so the rename stays within one file system and replaces the name in one step.
    std::filesystem::path part = file;
    part += ".part" + std::to_string(::getpid());
    std::error_code error;
    if (SUCCEEDED(D3DXSaveTextureToFileA(part.c_str(), D3DXIFF_PNG, cover.texture.get(), nullptr))) {
        std::filesystem::rename(part, file, error);
        if (!error)
            return true;
    }
    // Reached when the save or the rename failed, so no part file is left behind.
    std::filesystem::remove(part, error);
    return false;
}

} // namespace

std::filesystem::path coverPictureAt(const std::filesystem::path& file)
{
    if (file.empty())
        return {};
    std::error_code error;
    // A file found here is taken as it is; its content is not looked at.
    if (std::filesystem::is_regular_file(file, error))
        return file;
    if (writeCover(file))
        return file;
    DebugConsole::instance().info("MediaControls: no cover for the desktop at %s", file.c_str());
    return {};
}
