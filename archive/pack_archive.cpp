/*
 * Turns a zip archive held in a Stream into a list of entries and, on request, into streams of
 * decrypted contents. Mounting gives minizip a table of callbacks that lead its I/O back to the
 * Stream, then walks the directory once to fill the list. Opening an entry finds it again by its
 * stored name, gathers its raw bytes and passes them with the directory record to
 * decodeEncryptedEntry; the result is copied into a MemoryStream. Listing and opening move the
 * same cursor inside the one minizip handle, so calls on an archive must not overlap.
 */
#include "archive/pack_archive.h"

#include "base/debug_console.h"
#include "archive/encrypted_entry.h"
#include "archive/file_stream.h"
#include "archive/memory_stream.h"
#include "base/text_encoding.h"

#include <new>

#ifndef LUMNIKA_PACK_PASSWORD
#error "LUMNIKA_PACK_PASSWORD must be defined by the build"
#endif

namespace {

// Longest entry name, in bytes, that the zip reader can locate again.
constexpr std::size_t NameBufferSize = 256;
// The most asked of minizip in one read: an entry of 20000 bytes is requested as 8192, 8192 and
// 3616.
constexpr std::uint32_t ChunkSize = 8192;

// The zip reader's I/O goes through these: the "file name" it is given is the
// Stream itself, and every callback's stream argument is that same pointer.
voidpf openCallback(voidpf, const char* name, int mode)
{
    // The mode must match exactly, so a request to create or write gets null, which minizip takes
    // as a failed open.
    constexpr int ReadExisting = ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING;
    return mode == ReadExisting && name != nullptr ? const_cast<char*>(name) : nullptr;
}

uLong readCallback(voidpf, voidpf stream, void* buffer, uLong count)
{
    // uLong can be 64 bits wide while streams count in 32, so a larger count is refused rather
    // than cut to its low half.
    if (stream == nullptr || count > UINT32_MAX)
        return 0;
    return static_cast<Stream*>(stream)->read(buffer, static_cast<std::uint32_t>(count));
}

uLong writeCallback(voidpf, voidpf, const void*, uLong) { return 0; }

long tellCallback(voidpf, voidpf stream)
{
    return stream != nullptr ? static_cast<long>(static_cast<Stream*>(stream)->tell()) : -1;
}

long seekCallback(voidpf, voidpf stream, uLong offset, int origin)
{
    if (stream == nullptr || origin < 0 || origin > 2 || offset > UINT32_MAX)
        return -1;
    auto offset32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(offset));
    // minizip wants 0 for success, not the new position that seek returns.
    return static_cast<Stream*>(stream)->seek(offset32, origin) == -1 ? -1 : 0;
}

int closeCallback(voidpf, voidpf stream)
{
    // Closes the stream but does not delete it: the object belongs to the caller of mount, or to
    // ownedStream after mountFile.
    if (stream != nullptr)
        static_cast<Stream*>(stream)->close();
    return 0;
}

// Always an error, so that a short read inside a header counts as damage and
// not as the end of the file.
int testErrorCallback(voidpf, voidpf) { return -1; }

} // namespace

PackArchive::PackArchive(std::string packPassword) : password(std::move(packPassword)) {}

PackArchive::~PackArchive()
{
    // unzClose calls back into the stream through closeCallback. This body runs before members and
    // bases are destroyed, so a stream held by ownedStream still exists here.
    if (reader != nullptr)
        unzClose(reader);
}

std::string PackArchive::defaultPassword() { return LUMNIKA_PACK_PASSWORD; }

void PackArchive::mount(Stream* pack)
{
    // A second mount would overwrite the live reader without closing it and add another pack's
    // entries to the same list.
    if (reader != nullptr) {
        DebugConsole::instance().error("PackArchive: a pack is already mounted");
        return;
    }
    // Kept beside the reader because readRawEntry compares declared sizes with the size of the
    // pack.
    stream = pack;
    if (pack == nullptr)
        return;
    // Read before the reader gets the stream: a failed open closes it.
    std::uint32_t packSize = pack->size();
    // minizip copies this table, so a local is enough. The last null is the opaque pointer that
    // the callbacks receive as their first argument and ignore.
    zlib_filefunc_def io{openCallback, readCallback,  writeCallback,     tellCallback,
                         seekCallback, closeCallback, testErrorCallback, nullptr};
    reader = unzOpen2(reinterpret_cast<const char*>(pack), &io);
    if (reader == nullptr) {
        // An absent pack (nothing to read) is the caller's business, not damage.
        if (packSize > 0)
            DebugConsole::instance().error("PackArchive: the pack (%u bytes) is not a readable zip archive",
                                           packSize);
        return;
    }
    listEntries();
}

void PackArchive::mountFile(const char16_t* path)
{
    // Checked here as well as in mount, because ownedStream.reset below would destroy the stream a
    // live reader still uses.
    if (reader != nullptr) {
        DebugConsole::instance().error("PackArchive: a pack is already mounted");
        return;
    }
    auto* file = new (std::nothrow) FileStream;
    if (file == nullptr)
        return;
    file->open(path);
    // mount merely borrows the stream, so it gets its owner first. A file that could not be opened
    // is mounted too: its size is 0, which mount treats as an absent pack and does not report.
    ownedStream.reset(file);
    mount(file);
}

bool PackArchive::listEntries()
{
    unz_global_info global;
    if (unzGetGlobalInfo(reader, &global) != UNZ_OK) {
        DebugConsole::instance().error("PackArchive: cannot read the pack's directory");
        return false;
    }
    // unzOpen2 leaves the cursor on the first entry, so the loop reads first and advances
    // afterwards. Entries added before a failure stay in the list.
    for (uLong i = 0; i < global.number_entry; ++i) {
        unz_file_info info;
        char name[NameBufferSize];
        if (unzGetCurrentFileInfo(reader, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            DebugConsole::instance().error("PackArchive: the pack's directory is damaged at entry %lu", i);
            return false;
        }
        // minizip ends the name with a zero only when it is shorter than the buffer: 255 bytes
        // fit, 256 would leave the string below without an end.
        if (info.size_filename >= NameBufferSize) {
            DebugConsole::instance().error("PackArchive: entry %lu has a name of %lu bytes, skipped", i,
                                           info.size_filename);
        } else {
            std::string stored(name);
            if (!stored.empty() && stored.back() != '/')
                entries.push_back(new ArchiveEntry(utf8ToUtf16(stored), info, stored));
        }
        // The cursor moves only between entries: of three, after 0 and 1. A step past the last one
        // returns an error that would look like damage.
        if (i + 1 < global.number_entry && unzGoToNextFile(reader) != UNZ_OK) {
            DebugConsole::instance().error("PackArchive: the pack's directory ends after entry %lu", i);
            return false;
        }
    }
    return true;
}

Stream* PackArchive::openEntry(const ArchiveEntry* entry)
{
    if (entry == nullptr || reader == nullptr)
        return nullptr;
    const char* name = entry->name.c_str();
    // Case matters: two names that differ only in case are two resources.
    unz_file_info info;
    // unzLocateFile moves the cursor and readRawEntry opens whatever entry it stands on, so
    // nothing may move it between the two.
    if (unzLocateFile(reader, name, 1) != UNZ_OK ||
        unzGetCurrentFileInfo(reader, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        DebugConsole::instance().error("PackArchive: %s: cannot be located in the pack", name);
        return nullptr;
    }
    std::unique_ptr<std::uint8_t[]> raw;
    if (!readRawEntry(*entry, info, raw))
        return nullptr;

    // The sizes can be narrowed because readRawEntry has refused those beyond 32 bits; this must
    // stay after that call.
    EncryptedEntry encrypted{raw.get(),
                             static_cast<std::uint32_t>(info.compressed_size),
                             static_cast<std::uint32_t>(info.compression_method),
                             static_cast<std::uint32_t>(info.flag),
                             static_cast<std::uint32_t>(info.crc),
                             static_cast<std::uint32_t>(info.dosDate),
                             static_cast<std::uint32_t>(info.uncompressed_size)};
    std::unique_ptr<std::uint8_t[]> contents;
    EntryResult result = decodeEncryptedEntry(encrypted, password, contents);
    if (result != EntryResult::Ok) {
        DebugConsole::instance().error("PackArchive: %s: %s", name, describe(result));
        return nullptr;
    }
    auto* resource = new (std::nothrow) MemoryStream(contents.get(), encrypted.size);
    // MemoryStream shows a failed allocation by a size of 0, hence the comparison. An empty entry
    // has 0 on both sides and passes.
    if (resource == nullptr || resource->size() != encrypted.size) {
        DebugConsole::instance().error("PackArchive: %s: out of memory for %u bytes", name, encrypted.size);
        delete resource;
        return nullptr;
    }
    return resource;
}

// The entry's bytes exactly as they lie in the pack: encryption header and
// encrypted, possibly deflated, data.
bool PackArchive::readRawEntry(const ArchiveEntry& entry, const unz_file_info& info,
                               std::unique_ptr<std::uint8_t[]>& raw)
{
    const char* name = entry.name.c_str();
    // The sizes are the directory's own claims, so they are tested before they decide an
    // allocation: no entry can take more bytes than the whole pack.
    if (info.compressed_size > stream->size() || info.uncompressed_size > UINT32_MAX) {
        DebugConsole::instance().error(
            "PackArchive: %s: declared sizes %lu/%lu do not fit a pack of %u bytes", name,
            info.compressed_size, info.uncompressed_size, stream->size());
        return false;
    }
    int method = 0;
    int level = 0;
    // The final 1 asks for raw bytes, so minizip does not inflate them, and without a password it
    // does not decrypt them either.
    if (unzOpenCurrentFile2(reader, &method, &level, 1) != UNZ_OK) {
        DebugConsole::instance().error("PackArchive: %s: cannot be opened", name);
        return false;
    }
    auto count = static_cast<std::uint32_t>(info.compressed_size);
    // The ull suffix makes the sum 64-bit, so a count of 0xFFFFFFFF does not wrap to 0.
    raw.reset(new (std::nothrow) std::uint8_t[count + 1ull]);
    std::uint32_t gathered = 0;
    while (raw && gathered < count) {
        std::uint32_t wanted = count - gathered < ChunkSize ? count - gathered : ChunkSize;
        int got = unzReadCurrentFile(reader, raw.get() + gathered, wanted);
        // End of data and a read error both stop the loop; the comparison of gathered with count
        // below turns either into a failure.
        if (got <= 0)
            break;
        gathered += static_cast<std::uint32_t>(got);
    }
    // Closed before the checks, so that the failing paths leave no entry open in the reader
    // either.
    unzCloseCurrentFile(reader);
    if (!raw) {
        DebugConsole::instance().error("PackArchive: %s: out of memory for %u bytes", name, count);
        return false;
    }
    if (gathered != count) {
        DebugConsole::instance().error("PackArchive: %s: truncated (%u of %u bytes)", name, gathered, count);
        return false;
    }
    return true;
}
