/*
 * Ciphers zip items byte by byte: each is XORed with a stream byte taken from the keys, then its
 * plain value updates the keys, so bytes must pass in order from the header's first.
 */
#include "boot_launcher/package/Zip_Crypto.h"

#include <zlib.h>

namespace launcher {
namespace {

std::uint32_t Crc32_Step(std::uint32_t crc, std::uint8_t byte) {
    static const z_crc_t* table = get_crc_table();
    return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

}  // namespace

Zip_Crypto_Keys::Zip_Crypto_Keys(std::string_view password) {
    for (char c : password) Update(static_cast<std::uint8_t>(c));
}

void Zip_Crypto_Keys::Update(std::uint8_t plain) {
    key0_ = Crc32_Step(key0_, plain);
    key1_ = (key1_ + (key0_ & 0xFF)) * 134775813u + 1;
    key2_ = Crc32_Step(key2_, static_cast<std::uint8_t>(key1_ >> 24));
}

std::uint8_t Zip_Crypto_Keys::Stream_Byte() const {
    // Setting bit 1 keeps temp at 2 or more, so the product is never zero. The starting key2
    // 0x34567890 gives 0x7892 * 0x7893 and stream byte 0xAB.
    const std::uint32_t temp = (key2_ | 2) & 0xFFFF;
    return static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8);
}

std::uint8_t Zip_Crypto_Keys::Decrypt(std::uint8_t cipher) {
    const std::uint8_t plain = cipher ^ Stream_Byte();
    Update(plain);
    return plain;
}

std::uint8_t Zip_Crypto_Keys::Encrypt(std::uint8_t plain) {
    const std::uint8_t cipher = plain ^ Stream_Byte();
    Update(plain);
    return cipher;
}

}  // namespace launcher
