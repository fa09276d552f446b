#pragma once

// Values that the peer process stores and the tests expect back.

#include <cstdint>
#include <string_view>

namespace Param_Store::testing {

// 32 characters: the longest user name, which a 50-byte value would cut.
inline constexpr std::wstring_view Peer_User_Name = L"operator_with_a_32_char_name_xyz";
static_assert(Peer_User_Name.size() == 32);
inline constexpr std::wstring_view Peer_Firmware_Folder = L"\\Hard Disk\\";
inline constexpr std::uint32_t Peer_MSP_Version = 0x00010203;
inline constexpr std::uint32_t Peer_IMX_Version = 4000000000u;  // beyond the signed range
inline constexpr std::uint32_t Peer_IMX_Temp_Version = 7;
inline constexpr std::uint32_t Peer_MSP_Temp_Version = 0;
inline constexpr std::int32_t Peer_Upgrade_Status = -5;  // stored as its 32-bit pattern

}  // namespace Param_Store::testing
