/*
 * Finds resources by path across the mounted archives. mount files each entry under the hash of
 * its name; open looks the hash up, confirms the name, then hands out contents read ahead or asks
 * the archive to read the entry. The mutex guards the read-ahead map alone: index and archives
 * have no lock, so mounting must not run alongside open.
 */
#include "archive/resource_manager.h"

#include "base/debug_console.h"

std::uint32_t pathHash(std::u16string_view path)
{
    // For "ab" this gives 97 * 65599 + 98 = 6363201.
    std::uint32_t h = 0;
    for (char16_t c : path)
        h = h * 65599u + c;
    return h;
}

ResourceManager::~ResourceManager()
{
    for (auto archive = archives.rbegin(); archive != archives.rend(); ++archive)
        delete *archive;
    index.clear();
}

void ResourceManager::mount(Archive* archive)
{
    if (archive == nullptr)
        return;
    for (const ArchiveEntry* entry : archive->entries) {
        // emplace leaves an existing location alone, so the earlier entry wins and place points to
        // it for the message.
        auto [place, added] = index.emplace(pathHash(entry->wideName), Location{entry, archive});
        if (!added)
            DebugConsole::instance().error("ResourceManager: %s is not indexed: %s has the same path hash",
                                           toAnsi(entry->wideName).c_str(),
                                           toAnsi(place->second.entry->wideName).c_str());
    }
    archives.push_back(archive);
}

Stream* ResourceManager::open(const char16_t* path)
{
    if (path == nullptr)
        return nullptr;
    std::u16string_view wanted(path);
    auto found = index.find(pathHash(wanted));
    // Different paths can share a hash, so the full name decides.
    if (found == index.end() || found->second.entry->wideName != wanted) {
        // With nothing mounted there is nothing to report: the pack is absent.
        if (!empty())
            DebugConsole::instance().error("ResourceManager: %s is not in the pack",
                                           toAnsi(std::u16string(wanted)).c_str());
        return nullptr;
    }
    if (std::unique_ptr<Stream> kept = takeReadAhead(*found->second.entry))
        return kept.release();
    return found->second.archive->openEntry(found->second.entry);
}

void ResourceManager::keepReadAhead(const ArchiveEntry& entry, Stream* contents)
{
    // Owned from the first line, so the contents are freed even if storing them throws.
    std::unique_ptr<Stream> owned(contents);
    if (owned == nullptr)
        return;
    std::lock_guard<std::mutex> lock(readAheadLock);
    // A second delivery for the same path replaces the first and frees it.
    readAhead[entry.wideName] = ReadAhead{entry.info, std::move(owned)};
}

std::unique_ptr<Stream> ResourceManager::takeReadAhead(const ArchiveEntry& entry)
{
    std::lock_guard<std::mutex> lock(readAheadLock);
    auto found = readAhead.find(entry.wideName);
    if (found == readAhead.end())
        return nullptr;
    const unz_file_info& kept = found->second.info;
    const bool same = kept.compression_method == entry.info.compression_method &&
                      kept.compressed_size == entry.info.compressed_size &&
                      kept.uncompressed_size == entry.info.uncompressed_size && kept.crc == entry.info.crc;
    std::unique_ptr<Stream> contents = std::move(found->second.contents);
    // Erased whether or not the records match; contents that do not match are freed on return.
    readAhead.erase(found);
    return same ? std::move(contents) : nullptr;
}

ResourceManager* ResourceManager::instance()
{
    static ResourceManager resources;
    return &resources;
}
