/*
 * Decodes pictures before they are needed and hands each result over once, matched by the full
 * file bytes. Decoding ahead registers a copy of the bytes under the lock, decodes and builds the
 * mipmap levels outside it, then marks the entry done. Taking finds an unclaimed entry with equal
 * bytes, waits until it is done, moves its levels out and erases it; without a match it returns
 * false at once.
 */
#include "platform/gfx/pictures/picture_read_ahead.h"

#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>

namespace gfx {

namespace {

struct DecodedPicture {
    std::vector<std::uint8_t> bytes; // what was decoded, compared whole
    bool done = false;
    bool decoded = false;
    bool claimed = false; // by the one taker that waits for it and forgets it
    std::vector<Picture> levels;
};

class DecodedPictures {
public:
    void decode(const std::uint8_t* data, std::size_t size)
    {
        if (pictureFormatOf(data, size) == PictureFormat::Unknown)
            return;
        DecodedPicture* entry = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The pointer is used again after the lock is dropped; a list keeps its elements in
            // place when others come and go.
            entry = &pictures_.emplace_back();
            entry->bytes.assign(data, data + size);
        }
        std::vector<Picture> levels(1);
        std::string error;
        const bool decoded = decodePicture(data, size, &levels[0], &error);
        // Halves down to 1 x 1: a 4 x 2 picture gets levels 4 x 2, 2 x 1 and 1 x 1.
        while (decoded && (levels.back().width > 1 || levels.back().height > 1))
            levels.push_back(nextMipLevel(levels.back()));
        std::lock_guard<std::mutex> lock(mutex_);
        // Set after a failed decode too, or a waiting taker would never wake.
        entry->done = true;
        entry->decoded = decoded;
        entry->levels = std::move(levels);
        done_.notify_all();
    }

    bool take(const std::uint8_t* data, std::size_t size, std::vector<Picture>* levels)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        auto same = pictures_.begin();
        while (same != pictures_.end() && (same->claimed || same->bytes.size() != size ||
                                           std::memcmp(same->bytes.data(), data, size) != 0))
            ++same;
        if (same == pictures_.end())
            return false;
        // The wait below drops the lock, so the claim keeps a second taker off an entry that this
        // one will erase.
        same->claimed = true;
        done_.wait(lock, [&] { return same->done; });
        const bool decoded = same->decoded;
        if (decoded)
            *levels = std::move(same->levels);
        pictures_.erase(same);
        return decoded;
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    std::list<DecodedPicture> pictures_; // entries keep their place while decoded
};

// Never destroyed: a thread still decoding while the program's objects go
// finds it whole.
DecodedPictures& decodedPictures()
{
    static DecodedPictures* pictures = new DecodedPictures;
    return *pictures;
}

} // namespace

void decodePictureAhead(const std::uint8_t* data, std::size_t size)
{
    if (data != nullptr && size > 0)
        decodedPictures().decode(data, size);
}

bool takePictureDecodedAhead(const std::uint8_t* data, std::size_t size, std::vector<Picture>* levels)
{
    return decodedPictures().take(data, size, levels);
}

} // namespace gfx
