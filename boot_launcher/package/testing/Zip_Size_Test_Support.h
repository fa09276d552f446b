#pragma once

// Test support: gives one item of a zip archive held in memory another declared unpacked size, in
// its central record and its local header, as a package that claims more (or less) than its data
// hold. The zip tool writes the sizes into the headers when its output can seek, as for a file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace package_test {

enum class Declared { Done, No_Such_Item, Sizes_In_Descriptor };

inline Declared Declare_Unpacked_Size(std::string& bytes, const std::string& name, std::uint32_t size) {
    const auto u16 = [&](std::size_t at) -> std::size_t {
        return static_cast<std::uint8_t>(bytes[at]) |
               static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
    };
    const auto u32 = [&](std::size_t at) -> std::size_t { return u16(at) | u16(at + 2) << 16; };
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    Declared result = Declared::No_Such_Item;
    for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
         at = bytes.find("PK\x01\x02", at + 4)) {
        if (u16(at + 28) != name.size() || bytes.compare(at + 46, name.size(), name) != 0) continue;
        const std::size_t local = u32(at + 42);
        if ((u16(local + 6) & 0x08) != 0) return Declared::Sizes_In_Descriptor;
        put32(at + 24, size);
        put32(local + 22, size);
        result = Declared::Done;
    }
    return result;
}

}  // namespace package_test
