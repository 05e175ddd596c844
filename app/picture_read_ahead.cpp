/*
 * One background thread walks the pack; each entry that opens goes first to the picture decoder,
 * then to the resource manager. A function-local static owns the thread, so program exit waits for
 * a walk still running.
 */
#include "app/picture_read_ahead.h"

#include "archive/pack_archive.h"
#include "archive/resource_manager.h"
#include "base/debug_console.h"
#include "platform/gfx/pictures/picture_read_ahead.h"

#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace {

void decodeEntries(const std::u16string& packPath)
{
    const DebugConsole::QuietThread quiet;
    PackArchive pack;
    pack.mountFile(packPath.c_str());
    for (const ArchiveEntry* entry : pack.entries) {
        Stream* contents = pack.openEntry(entry);
        if (contents == nullptr)
            continue;
        gfx::decodePictureAhead(contents->data(), contents->size());
        ResourceManager::instance()->keepReadAhead(*entry, contents);
    }
}

// Joined when the program's objects go, so the thread never outlives them.
class PictureReader {
public:
    void start(const char16_t* packPath)
    {
        try {
            // The string is copied here, before the thread runs, so the caller's buffer may go
            // once the call returns.
            reader_ = std::thread(decodeEntries, std::u16string(packPath));
        } catch (const std::system_error&) {
            // each picture is decoded when its texture is made
        }
    }
    ~PictureReader()
    {
        if (reader_.joinable())
            reader_.join();
    }

private:
    std::thread reader_;
};

} // namespace

void decodePackPicturesAhead(const char16_t* packPath)
{
    static PictureReader reader;
    static std::once_flag once;
    // A failed thread start is caught inside start, so it uses up the flag too: later calls, even
    // with another path, do nothing.
    std::call_once(once, [packPath] { reader.start(packPath); });
}
