#pragma once

// The texts of the device's "about" page and of the remote-control server: model, contact number,
// firmware version, address, hardware version and serial number. Shared in "AboutMemory".

#include <cstddef>
#include <cstdint>

namespace Param_Store {

class About_Parameters {
public:
    char16_t Model[20] = {};
    char16_t Contact_Number[15] = {};
    char16_t Firmware_Version[20] = {};
    char16_t Address[100] = {};
    char16_t Hardware_Version[10] = {};  // set by the acquisition engine
    char16_t Serial_Number[10] = {};     // set by the acquisition engine
};
static_assert(sizeof(About_Parameters) == 350);
static_assert(offsetof(About_Parameters, Contact_Number) == 40);
static_assert(offsetof(About_Parameters, Firmware_Version) == 70);
static_assert(offsetof(About_Parameters, Address) == 110);
static_assert(offsetof(About_Parameters, Hardware_Version) == 310);
static_assert(offsetof(About_Parameters, Serial_Number) == 330);

// The content of "AboutMemory": one record and its count (0 or 1), 356 bytes.
class About_Parameter_List {
public:
    static constexpr std::size_t Capacity = 1;
    About_Parameters Records[Capacity];
    std::int32_t Count = 0;
};
static_assert(sizeof(About_Parameter_List) == 356);
static_assert(offsetof(About_Parameter_List, Count) == 352);

}  // namespace Param_Store
