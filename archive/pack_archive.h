#pragma once
// The pack: a zip archive whose entries are all encrypted under the pack
// password, read through a Stream by minizip. minizip reads each entry's raw
// bytes; decryption, inflation and the CRC check are ours (encrypted_entry.h).

#include "archive/archive.h"

#include <cstdint>
#include <memory>
#include <string>

class PackArchive : public Archive {
public:
    explicit PackArchive(std::string password = defaultPassword());
    ~PackArchive() override;

    // Opens the zip held by the stream and lists its entries. The stream is
    // used, not owned, and must outlive the archive: closing the archive
    // closes the stream. A failure leaves the list empty or partly filled.
    void mount(Stream* pack);

    Stream* openEntry(const ArchiveEntry* entry) override;

    // The password the build gave the pack.
    static std::string defaultPassword();

private:
    bool readRawEntry(const ArchiveEntry& entry, const unz_file_info& info,
                      std::unique_ptr<std::uint8_t[]>& raw);
    bool listEntries();

    std::string password;
    Stream* stream = nullptr;
    unzFile reader = nullptr;
};
