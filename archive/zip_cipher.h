#pragma once
// The traditional PKWARE encryption of zip entries, as the ZIP application
// note describes it: three 32-bit keys stirred by every plain byte, with the
// CRC-32 step as the mixing function. Each encrypted entry starts with a
// 12-byte header whose last byte lets a reader check the password.

#include <cstdint>
#include <string_view>

class ZipCipher {
public:
    static constexpr std::uint32_t HeaderSize = 12;

    explicit ZipCipher(std::string_view password);

    std::uint8_t decrypt(std::uint8_t cipher);
    std::uint8_t encrypt(std::uint8_t plain);
    void decrypt(std::uint8_t* bytes, std::uint32_t count);
    void encrypt(std::uint8_t* bytes, std::uint32_t count);

private:
    std::uint8_t keyStreamByte() const;
    void update(std::uint8_t plain);

    std::uint32_t keys[3] = {0x12345678, 0x23456789, 0x34567890};
};
