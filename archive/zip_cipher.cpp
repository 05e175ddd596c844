/*
 * Generates a key stream from three chained keys and XORs it with the data. The password primes
 * the keys, and each byte processed changes them, so an entry's bytes must pass through one object
 * in order, header first.
 */
#include "archive/zip_cipher.h"

#include <zlib.h>

namespace {

std::uint32_t crc32Step(std::uint32_t crc, std::uint8_t byte)
{
    static const z_crc_t* const table = get_crc_table();
    return (crc >> 8) ^ static_cast<std::uint32_t>(table[(crc ^ byte) & 0xFF]);
}

} // namespace

ZipCipher::ZipCipher(std::string_view password)
{
    for (char c : password)
        update(static_cast<std::uint8_t>(c));
}

std::uint8_t ZipCipher::keyStreamByte() const
{
    // The starting keys, before any password byte, give t = 0x7892, and 0x7892 * 0x7893 yields the
    // byte 0xAB.
    std::uint32_t t = (keys[2] & 0xFFFF) | 2;
    return static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
}

void ZipCipher::update(std::uint8_t plain)
{
    // The order matters: each key is computed from the new value of the one before.
    keys[0] = crc32Step(keys[0], plain);
    keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
    keys[2] = crc32Step(keys[2], static_cast<std::uint8_t>(keys[1] >> 24));
}

std::uint8_t ZipCipher::decrypt(std::uint8_t cipher)
{
    std::uint8_t plain = cipher ^ keyStreamByte();
    // Both directions advance the keys with the plain byte, after the key stream byte is taken;
    // otherwise they would drift apart.
    update(plain);
    return plain;
}

std::uint8_t ZipCipher::encrypt(std::uint8_t plain)
{
    std::uint8_t cipher = plain ^ keyStreamByte();
    update(plain);
    return cipher;
}

void ZipCipher::decrypt(std::uint8_t* bytes, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        bytes[i] = decrypt(bytes[i]);
}

void ZipCipher::encrypt(std::uint8_t* bytes, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        bytes[i] = encrypt(bytes[i]);
}
