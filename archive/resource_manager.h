#pragma once
// Every picture and the effect file are found by their path inside the pack
// ("data/panel.dds"): the ResourceManager indexes the entries of the mounted
// archives by a hash of that path and hands out a new stream per request.
// Paths are spelled exactly as the entries are named: same case, forward
// slashes, no leading "/" or "./"; nothing is added or removed.

#include "archive/archive.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// h = h * 65599 + c over the UTF-16 code units, modulo 2^32.
std::uint32_t pathHash(std::u16string_view path);

class ResourceManager {
public:
    ResourceManager() = default;
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The program-wide one.
    static ResourceManager* instance();

    // Takes ownership of the archive and indexes its entries; a name whose
    // hash an earlier name already holds is not indexed.
    void mount(Archive* archive);

    // A new stream owned by the caller, or null.
    Stream* open(const char16_t* path);
    // The contents of `entry` as another reader of the same pack read them,
    // handed over from any thread (the manager owns them from here on).
    // open() gives them out once, in place of reading the entry, when the
    // mounted entry of that path has the same directory record (method,
    // sizes and checksum); anything else goes.
    void keepReadAhead(const ArchiveEntry& entry, Stream* contents);

    // True while no mounted archive has given an entry: the pack is absent.
    bool empty() const { return index.empty(); }

private:
    struct Location {
        const ArchiveEntry* entry;
        Archive* archive;
    };

    struct ReadAhead {
        unz_file_info info;
        std::unique_ptr<Stream> contents;
    };
    std::unique_ptr<Stream> takeReadAhead(const ArchiveEntry& entry);

    std::map<std::uint32_t, Location> index;
    std::vector<Archive*> archives;
    std::mutex readAheadLock;
    std::map<std::u16string, ReadAhead> readAhead;
};
