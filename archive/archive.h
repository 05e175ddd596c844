#pragma once
// An archive of named resources and its list of entries.

#include "archive/stream.h"

#include <minizip/unzip.h>
#include <string>
#include <vector>

struct ArchiveEntry {
    ArchiveEntry(std::u16string wide, const unz_file_info& record, std::string stored)
        : wideName(std::move(wide)), info(record), name(std::move(stored))
    {}

    std::u16string wideName; // the key of the resource index
    unz_file_info info;      // the central-directory record
    std::string name;        // exactly as stored in the zip
};

class Archive {
public:
    Archive() = default;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // A new stream with the entry's contents, owned by the caller; null on
    // any failure.
    virtual Stream* openEntry(const ArchiveEntry* entry) = 0;
    virtual ~Archive();

    // Owned, in the order of the archive's directory.
    std::vector<ArchiveEntry*> entries;
};
