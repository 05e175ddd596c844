/*
 * Decodes one encrypted zip entry held in memory. The flags, method and length are checked first,
 * then the decrypted header's last byte, then the declared size, and only after that are buffers
 * allocated. The payload is decrypted into one buffer and copied or inflated into a second, which
 * reaches the caller once its CRC matches.
 */
#include "archive/encrypted_entry.h"

#include "archive/zip_cipher.h"
#include "archive/zip_format.h"

#include <cstring>
#include <new>
#include <zlib.h>

namespace {

// Deflate cannot expand data by more than about 1032 to 1.
constexpr std::uint64_t MaxDeflateRatio = 1032;

bool inflateRaw(const std::uint8_t* input, std::uint32_t inputCount, std::uint8_t* output,
                std::uint32_t outputCount)
{
    z_stream z{};
    // Negative window bits select raw deflate, since zip entries carry no zlib header or trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(input);
    z.avail_in = inputCount;
    z.next_out = output;
    z.avail_out = outputCount;
    int status = inflate(&z, Z_FINISH);
    // Both tests are needed: a stream shorter than declared ends with a smaller total, and a
    // longer one fills the output before it reaches its end.
    bool complete = status == Z_STREAM_END && z.total_out == outputCount;
    inflateEnd(&z);
    return complete;
}

bool plausibleSize(const EncryptedEntry& entry, std::uint32_t payload)
{
    if (entry.method == zip::MethodStored)
        return entry.size == payload;
    // The product is taken in 64 bits because it passes 32 bits at a payload of about 4 MB. A
    // payload of 10 bytes allows at most 10384.
    return entry.size <= static_cast<std::uint64_t>(payload) * MaxDeflateRatio + 64;
}

} // namespace

const char* describe(EntryResult result)
{
    switch (result) {
    case EntryResult::Ok: return "ok";
    case EntryResult::NotEncrypted: return "entry is not encrypted";
    case EntryResult::UnsupportedEncryption: return "entry uses an unsupported encryption";
    case EntryResult::UnsupportedMethod: return "entry uses an unsupported compression method";
    case EntryResult::WrongPassword: return "wrong password";
    case EntryResult::ImplausibleSize: return "declared size does not fit the stored data";
    case EntryResult::OutOfMemory: return "out of memory";
    case EntryResult::Damaged: return "data is damaged (size or CRC mismatch)";
    }
    return "unknown error";
}

std::uint8_t passwordCheckByte(std::uint32_t flags, std::uint32_t crc, std::uint32_t dosDateTime)
{
    if (flags & zip::FlagDataDescriptor)
        return static_cast<std::uint8_t>(dosDateTime >> 8);
    return static_cast<std::uint8_t>(crc >> 24);
}

EntryResult decodeEncryptedEntry(const EncryptedEntry& entry, std::string_view password,
                                 std::unique_ptr<std::uint8_t[]>& contents)
{
    if (!(entry.flags & zip::FlagEncrypted))
        return EntryResult::NotEncrypted;
    if (entry.flags & zip::FlagStrongEncryption)
        return EntryResult::UnsupportedEncryption;
    if (entry.method != zip::MethodStored && entry.method != zip::MethodDeflated)
        return EntryResult::UnsupportedMethod;
    // Also keeps the payload subtraction below from wrapping.
    if (entry.count < ZipCipher::HeaderSize)
        return EntryResult::Damaged;

    ZipCipher cipher(password);
    std::uint8_t header[ZipCipher::HeaderSize];
    std::memcpy(header, entry.bytes, sizeof header);
    // The header goes through the cipher before the data, because the key state it leaves behind
    // is what decrypts the first data byte.
    cipher.decrypt(header, sizeof header);
    // A single byte is compared, so about one wrong password in 256 gets past this point and is
    // left to the inflate and CRC checks.
    if (header[ZipCipher::HeaderSize - 1] != passwordCheckByte(entry.flags, entry.crc, entry.dosDateTime))
        return EntryResult::WrongPassword;

    std::uint32_t payload = entry.count - ZipCipher::HeaderSize;
    if (!plausibleSize(entry, payload))
        return EntryResult::ImplausibleSize;
    std::unique_ptr<std::uint8_t[]> plain(new (std::nothrow) std::uint8_t[payload + 1]);
    // The ull suffix widens the sum, so a size of 4294967295 does not wrap to 0.
    std::unique_ptr<std::uint8_t[]> output(new (std::nothrow) std::uint8_t[entry.size + 1ull]);
    if (!plain || !output)
        return EntryResult::OutOfMemory;
    std::memcpy(plain.get(), entry.bytes + ZipCipher::HeaderSize, payload);
    cipher.decrypt(plain.get(), payload);

    if (entry.method == zip::MethodStored)
        std::memcpy(output.get(), plain.get(), payload);
    else if (!inflateRaw(plain.get(), payload, output.get(), entry.size))
        return EntryResult::Damaged;
    if (crc32(0, output.get(), entry.size) != entry.crc)
        return EntryResult::Damaged;
    // Assigned only on success; after a failure the caller's pointer still holds what it held
    // before.
    contents = std::move(output);
    return EntryResult::Ok;
}
