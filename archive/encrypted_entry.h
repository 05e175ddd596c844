#pragma once
// Turns the raw bytes of an encrypted zip entry, as they lie in the archive,
// into the entry's contents: decrypts them, inflates or copies them, and
// checks the size and the CRC, so that a wrong password or damaged data
// gives an error and never wrong bytes.

#include <cstdint>
#include <memory>
#include <string_view>

struct EncryptedEntry {
    const std::uint8_t* bytes; // encryption header followed by the data
    std::uint32_t count;
    std::uint32_t method; // 0 stored, 8 deflated
    std::uint32_t flags;  // general purpose bit flags
    std::uint32_t crc;
    std::uint32_t dosDateTime; // time in the low 16 bits, date in the high 16
    std::uint32_t size;        // uncompressed size
};

enum class EntryResult {
    Ok,
    NotEncrypted,
    UnsupportedEncryption,
    UnsupportedMethod,
    WrongPassword,
    ImplausibleSize,
    OutOfMemory,
    Damaged,
};

const char* describe(EntryResult result);

// On success, contents holds entry.size bytes (at least one byte is
// allocated, so it is never null then).
EntryResult decodeEncryptedEntry(const EncryptedEntry& entry, std::string_view password,
                                 std::unique_ptr<std::uint8_t[]>& contents);

// The check byte that ends the encryption header: the CRC's high byte, or the
// DOS time's high byte when the sizes and CRC follow the data (bit 3).
std::uint8_t passwordCheckByte(std::uint32_t flags, std::uint32_t crc, std::uint32_t dosDateTime);
