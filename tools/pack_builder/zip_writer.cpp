/*
 * Builds an encrypted zip archive in memory, in one pass over the files and a second over what was
 * recorded about them. Each file is checksummed, compressed or kept as it is, put behind its
 * encryption header, encrypted, and appended after a local header. A WrittenEntry keeps the CRC,
 * sizes and offset from that step, and the central directory is written from these records once
 * the last file is in place. Output collects in one byte buffer, whose length before an append is
 * the offset of what comes next.
 */
#include "tools/pack_builder/zip_writer.h"

#include "archive/zip_cipher.h"
#include "archive/zip_format.h"

#include <zlib.h>

namespace {

constexpr std::uint32_t LocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t CentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t EndOfDirectorySignature = 0x06054b50;
constexpr std::uint16_t VersionNeeded = 20;
// 1 January 2006, 00:00:00, in DOS format.
constexpr std::uint16_t FixedDosTime = 0;
// Years since 1980, month and day packed into 16 bits: (26 << 9) | (1 << 5) | 1 gives 0x3421.
constexpr std::uint16_t FixedDosDate = ((2006 - 1980) << 9) | (1 << 5) | 1;

struct Bytes {
    std::vector<std::uint8_t> data;

    // Low byte first, as zip stores numbers. Higher bits are dropped silently, so callers must
    // keep the value within 16 bits. Through u32, 0x04034b50 comes out as 50 4b 03 04.
    void u16(std::uint32_t v)
    {
        data.push_back(static_cast<std::uint8_t>(v));
        data.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void append(const void* bytes, std::size_t count)
    {
        auto* p = static_cast<const std::uint8_t*>(bytes);
        data.insert(data.end(), p, p + count);
    }
};

struct WrittenEntry {
    std::string name;
    std::uint16_t method;
    std::uint32_t crc;
    // Includes the encryption header, so it exceeds the payload by ZipCipher::HeaderSize even for
    // a stored entry.
    std::uint32_t compressedSize;
    std::uint32_t size;
    std::uint32_t offset;
};

bool deflateRaw(const std::vector<std::uint8_t>& input, std::vector<std::uint8_t>& output)
{
    z_stream z{};
    // Negative window bits produce a bare deflate stream without zlib's own header and checksum,
    // which is the form a zip entry holds.
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // Room for the worst case, so that a single Z_FINISH call can complete the stream; the surplus
    // is cut off afterwards.
    output.resize(deflateBound(&z, static_cast<uLong>(input.size())));
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = output.data();
    z.avail_out = static_cast<uInt>(output.size());
    bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    output.resize(z.total_out);
    deflateEnd(&z);
    return done;
}

// The eleven filler bytes of the encryption header come from the entry's
// name and CRC rather than from a random source, which keeps builds
// reproducible; the last byte is the CRC's high byte, the password check.
std::vector<std::uint8_t> encryptionHeader(const std::string& name, std::uint32_t crc)
{
    // Continues the contents' CRC over the name, so both decide the filler.
    std::uint32_t state =
        crc32(crc, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
    std::vector<std::uint8_t> header(ZipCipher::HeaderSize);
    for (std::uint32_t i = 0; i + 1 < ZipCipher::HeaderSize; ++i) {
        state = state * 1103515245u + 12345u;
        header[i] = static_cast<std::uint8_t>(state >> 16);
    }
    header[ZipCipher::HeaderSize - 1] = static_cast<std::uint8_t>(crc >> 24);
    return header;
}

// The fields that the local and the central header share, in their order.
void writeCommonFields(Bytes& out, const WrittenEntry& e)
{
    out.u16(VersionNeeded);
    out.u16(zip::FlagEncrypted);
    out.u16(e.method);
    out.u16(FixedDosTime);
    out.u16(FixedDosDate);
    out.u32(e.crc);
    out.u32(e.compressedSize);
    out.u32(e.size);
    out.u16(static_cast<std::uint32_t>(e.name.size()));
    out.u16(0); // no extra field
}

void writeLocalHeader(Bytes& out, const WrittenEntry& e)
{
    out.u32(LocalHeaderSignature);
    writeCommonFields(out, e);
    out.append(e.name.data(), e.name.size());
}

void writeCentralHeader(Bytes& out, const WrittenEntry& e)
{
    out.u32(CentralHeaderSignature);
    out.u16(VersionNeeded); // made by: MS-DOS attributes, version 2.0
    writeCommonFields(out, e);
    out.u16(0); // comment
    out.u16(0); // disk number
    out.u16(0); // internal attributes
    out.u32(0); // external attributes
    out.u32(e.offset);
    out.append(e.name.data(), e.name.size());
}

} // namespace

std::vector<std::uint8_t> writeEncryptedZip(const std::vector<PackFile>& files, const std::string& password,
                                            std::string& error)
{
    // Keeps sizes and offsets within 32-bit fields, and the casts below lossless.
    constexpr std::size_t Limit = 0x7FFFFFFF;
    if (files.size() > 0xFFFF) {
        error = "too many files for a zip without 64-bit extensions";
        return {};
    }
    Bytes out;
    std::vector<WrittenEntry> written;
    for (const PackFile& file : files) {
        if (file.name.empty() || file.name.size() > 255 || file.contents.size() > Limit) {
            error = "unsuitable entry: \"" + file.name + "\"";
            return {};
        }
        auto size = static_cast<std::uint32_t>(file.contents.size());
        std::uint32_t crc = crc32(0, file.contents.data(), size);
        std::vector<std::uint8_t> payload;
        std::uint16_t method = zip::MethodDeflated;
        // An empty file lands here too: no deflate output is smaller than 0 bytes, so it is stored
        // and its sealed data is the encryption header alone.
        if (!deflateRaw(file.contents, payload) || payload.size() >= file.contents.size()) {
            payload = file.contents;
            method = zip::MethodStored;
        }
        std::vector<std::uint8_t> sealed = encryptionHeader(file.name, crc);
        sealed.insert(sealed.end(), payload.begin(), payload.end());
        // The cipher's keys change with each byte processed, so every entry needs a fresh one, and
        // header and payload must go through it together in this order.
        ZipCipher cipher(password);
        cipher.encrypt(sealed.data(), static_cast<std::uint32_t>(sealed.size()));

        WrittenEntry entry{file.name, method,
                           crc,       static_cast<std::uint32_t>(sealed.size()),
                           size,      static_cast<std::uint32_t>(out.data.size())};
        writeLocalHeader(out, entry);
        out.append(sealed.data(), sealed.size());
        written.push_back(entry);
        if (out.data.size() > Limit) {
            error = "the pack would exceed 2 GB";
            return {};
        }
    }
    // The directory adds at most 65535 * (46 + 255) bytes, about 20 MB, so its offset and size
    // still fit 32 bits.
    auto directoryOffset = static_cast<std::uint32_t>(out.data.size());
    for (const WrittenEntry& entry : written)
        writeCentralHeader(out, entry);
    auto directorySize = static_cast<std::uint32_t>(out.data.size()) - directoryOffset;
    // Written even when there are no files: the result is then these 22 bytes, which a caller can
    // tell from the empty vector of a failure.
    out.u32(EndOfDirectorySignature);
    out.u16(0); // this disk
    out.u16(0); // disk holding the directory
    out.u16(static_cast<std::uint32_t>(written.size()));
    out.u16(static_cast<std::uint32_t>(written.size()));
    out.u32(directorySize);
    out.u32(directoryOffset);
    out.u16(0); // comment length
    return std::move(out.data);
}
