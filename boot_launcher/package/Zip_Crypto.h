#pragma once

// The traditional PKWARE encryption of zip items (the public zip format description, "Traditional
// PKWARE Decryption"): three 32-bit keys set up from the password and updated with every plain
// byte. An encrypted item's data begin with a 12-byte header whose last plain byte checks the
// password.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace launcher {

inline constexpr std::size_t Zip_Crypto_Header_Size = 12;

class Zip_Crypto_Keys {
public:
    explicit Zip_Crypto_Keys(std::string_view password);

    std::uint8_t Decrypt(std::uint8_t cipher);
    void Decrypt(std::span<std::uint8_t> bytes) {
        for (std::uint8_t& b : bytes) b = Decrypt(b);
    }
    // Encrypts as a writer of archives does; the tests make encrypted items with it.
    std::uint8_t Encrypt(std::uint8_t plain);

private:
    void Update(std::uint8_t plain);
    std::uint8_t Stream_Byte() const;

    std::uint32_t key0_ = 0x12345678;
    std::uint32_t key1_ = 0x23456789;
    std::uint32_t key2_ = 0x34567890;
};

// The byte the header's last plain byte must equal: the high byte of the item's CRC-32, or, for
// an item written with a data descriptor (general purpose bit 3), the high byte of its DOS time.
constexpr std::uint8_t Zip_Crypto_Check_Byte(std::uint32_t crc32, std::uint32_t dos_date_time,
                                             std::uint32_t flags) {
    return static_cast<std::uint8_t>((flags & 0x08) != 0 ? (dos_date_time >> 8) & 0xFF : crc32 >> 24);
}

}  // namespace launcher
