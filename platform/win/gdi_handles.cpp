// The table of live device contexts, bitmaps and regions, and deleting
// drawing objects.
#include "platform/win/gdi_handles.h"
#include "platform/win/gdi_object.h"

#include <memory>
#include <unordered_map>

namespace {

// Each table owns its objects and keys them by their own address, which is also the handle given
// out. A lookup therefore only compares addresses and does not follow an unknown pointer. The add,
// find and remove functions take no lock themselves: the caller holds lockGdi() around them and
// for as long as it uses the object found.
template <class Object> class HandleTable {
public:
    Object* add(Object object)
    {
        auto owned = std::make_unique<Object>(std::move(object));
        Object* handle = owned.get();
        // The object stays at its heap address when the map grows, so handles already given out
        // remain valid.
        live_.emplace(handle, std::move(owned));
        return handle;
    }

    Object* find(const void* handle) const
    {
        const auto found = live_.find(handle);
        return found == live_.end() ? nullptr : found->second.get();
    }

    // Erasing destroys the object, so the pointer must not be used afterwards. An unknown handle
    // changes nothing.
    void remove(const Object* handle) { live_.erase(handle); }

private:
    std::unordered_map<const void*, std::unique_ptr<Object>> live_;
};

HandleTable<HDC__>& dcs()
{
    static HandleTable<HDC__> table;
    return table;
}

HandleTable<HBITMAP__>& bitmaps()
{
    static HandleTable<HBITMAP__> table;
    return table;
}

HandleTable<HRGN__>& regions()
{
    static HandleTable<HRGN__> table;
    return table;
}

} // namespace

// The lock lasts as long as the caller keeps the returned object. The mutex is not recursive, so a
// function that holds it must not call another that locks.
std::unique_lock<std::mutex> lockGdi()
{
    static std::mutex gdiMutex;
    return std::unique_lock<std::mutex>(gdiMutex);
}

HDC addDc(HDC__ dc) { return dcs().add(dc); }
HDC findDc(const void* handle) { return dcs().find(handle); }
void removeDc(HDC dc) { dcs().remove(dc); }

HBITMAP addBitmap(HBITMAP__ bitmap) { return bitmaps().add(std::move(bitmap)); }

// The default bitmap is a static object outside the table, so it is compared separately.
HBITMAP findBitmap(const void* handle)
{
    return handle == defaultBitmap() ? defaultBitmap() : bitmaps().find(handle);
}

HBITMAP defaultBitmap()
{
    static HBITMAP__ onePixel{1, 1, 1, {0xFFFFFF}, nullptr};
    return &onePixel;
}

void removeBitmap(HBITMAP bitmap) { bitmaps().remove(bitmap); }

HRGN addRegion(HRGN__ region) { return regions().add(std::move(region)); }
HRGN findRegion(const void* handle) { return regions().find(handle); }
void removeRegion(HRGN region) { regions().remove(region); }

BOOL DeleteObject(HGDIOBJ object)
{
    const auto lock = lockGdi();
    if (object != nullptr && object == defaultBitmap())
        return TRUE; // a stock object: deleting it does nothing
    if (HBITMAP bitmap = findBitmap(object)) {
        // The context still points at this bitmap, and deleting it would leave that pointer
        // dangling.
        if (bitmap->selectedInto != nullptr)
            return FALSE;
        removeBitmap(bitmap);
        return TRUE;
    }
    if (HRGN region = findRegion(object)) {
        // Once a window has taken the region, its lifetime is the window's business.
        if (region->owner != nullptr)
            return FALSE;
        removeRegion(region);
        return TRUE;
    }
    return FALSE;
}
