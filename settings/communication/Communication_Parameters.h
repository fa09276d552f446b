#pragma once

// The device's network settings: the interface in use, per interface (0 Ethernet, 1 WiFi) DHCP,
// address, subnet mask and gateway, the WiFi key and the device identifier of the remote-control
// link. Shared in "CommunicationMemory", kept in "/CommunicationConf.txt" (readable by the device
// user only, for the key).

#include <cstddef>
#include <cstdint>

namespace Param_Store {

class Communication_Parameters {
public:
    static constexpr std::size_t Ethernet = 0;
    static constexpr std::size_t WiFi = 1;
    static constexpr std::size_t Text_Units = 50;  // with the terminating zero

    // Not read, written or copied by any operation: record stores leave the area's block as it is
    // (Assign_Communication_Fields).
    std::uint8_t Reserved[408] = {};
    std::int32_t Interface = 0;  // 0 Ethernet, 1 WiFi
    bool DHCP[2] = {false, false};
    char16_t IP_Address[2][Text_Units] = {u"000.000.000.000", u"000.000.000.000"};
    char16_t Subnet_Mask[2][Text_Units] = {u"000.000.000.000", u"000.000.000.000"};
    char16_t Gateway[2][Text_Units] = {u"000.000.000.000", u"000.000.000.000"};
    std::int32_t Device_Identifier = 0;  // number of the device on the remote-control link
    char16_t WiFi_Key[Text_Units] = {};  // never traced
    std::int32_t Spare = 0;
};
static_assert(sizeof(Communication_Parameters) == 1124);
static_assert(offsetof(Communication_Parameters, Interface) == 408);
static_assert(offsetof(Communication_Parameters, DHCP) == 412);
static_assert(offsetof(Communication_Parameters, IP_Address) == 414);
static_assert(offsetof(Communication_Parameters, Subnet_Mask) == 614);
static_assert(offsetof(Communication_Parameters, Gateway) == 814);
static_assert(offsetof(Communication_Parameters, Device_Identifier) == 1016);
static_assert(offsetof(Communication_Parameters, WiFi_Key) == 1020);
static_assert(offsetof(Communication_Parameters, Spare) == 1120);

// The record's assignment: every field but the reserved block.
void Assign_Communication_Fields(Communication_Parameters& to, const Communication_Parameters& from);

// The content of "CommunicationMemory": one record and its count (0 or 1), 1,128 bytes.
class Communication_Parameter_List {
public:
    static constexpr std::size_t Capacity = 1;
    Communication_Parameters Records[Capacity];
    std::int32_t Count = 0;
};
static_assert(sizeof(Communication_Parameter_List) == 1128);
static_assert(offsetof(Communication_Parameter_List, Count) == 1124);

}  // namespace Param_Store
