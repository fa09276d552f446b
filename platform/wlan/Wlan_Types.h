#pragma once

// Values that the WLAN client, the connection manager and their callers share: result numbers,
// interface identifiers, SSIDs, the authentication and cipher numbers, and the namespaces of
// the platform's WLAN profile schema.

#include <array>
#include <cstdint>
#include <string_view>

namespace platform::wlan {

// Results with the device's error numbers.
inline constexpr std::uint32_t Wlan_Success = 0;
inline constexpr std::uint32_t Wlan_Not_Enough_Memory = 8;
inline constexpr std::uint32_t Wlan_Bad_Length = 24;
inline constexpr std::uint32_t Wlan_Not_Supported = 50;
inline constexpr std::uint32_t Wlan_Invalid_Parameter = 87;
inline constexpr std::uint32_t Wlan_Insufficient_Buffer = 122;
inline constexpr std::uint32_t Wlan_Not_Found = 1168;
inline constexpr std::uint32_t Wlan_Already_Exists = 2014;
inline constexpr std::uint32_t Wlan_Invalid_State = 4317;  // not started, or a profile that is no XML
inline constexpr std::uint32_t Cm_Buffer_Too_Small = 13010;
inline constexpr std::uint32_t Cm_Connection_Not_Found = 13011;
inline constexpr std::uint32_t Cm_Already_Acquired = 13016;
inline constexpr std::uint32_t Cm_Board_Unreachable = 13020;

struct Guid {
    std::array<std::uint8_t, 16> bytes{};
    friend bool operator==(const Guid&, const Guid&) = default;
};

inline constexpr std::size_t Ssid_Capacity = 32;

// A network name: up to 32 bytes, not necessarily text.
struct Wlan_Ssid {
    std::uint32_t Length = 0;
    std::array<std::uint8_t, Ssid_Capacity> Bytes{};

    std::string_view View() const {
        return {reinterpret_cast<const char*>(Bytes.data()),
                Length <= Ssid_Capacity ? Length : Ssid_Capacity};
    }
    friend bool operator==(const Wlan_Ssid& a, const Wlan_Ssid& b) { return a.View() == b.View(); }
};

// BSS types.
inline constexpr std::uint32_t Bss_Infrastructure = 1;
inline constexpr std::uint32_t Bss_Independent = 2;
inline constexpr std::uint32_t Bss_Any = 3;

// Authentication.
inline constexpr std::uint32_t Auth_Open = 1;
inline constexpr std::uint32_t Auth_Shared = 2;
inline constexpr std::uint32_t Auth_Wpa = 3;
inline constexpr std::uint32_t Auth_Wpa_Psk = 4;
inline constexpr std::uint32_t Auth_Wpa_None = 5;
inline constexpr std::uint32_t Auth_Wpa2 = 6;
inline constexpr std::uint32_t Auth_Wpa2_Psk = 7;

// Ciphers.
inline constexpr std::uint32_t Cipher_None = 0;
inline constexpr std::uint32_t Cipher_Tkip = 2;
inline constexpr std::uint32_t Cipher_Aes = 4;
inline constexpr std::uint32_t Cipher_Wep = 0x101;

// The namespaces of the platform's WLAN profile schema, version 1. A profile is recognised by
// the local names of its elements; the namespaces are written so that the text names its schema.
inline constexpr const char* Profile_Namespace = "urn:daq-platform:wlan:profile:v1";
inline constexpr const char* OneX_Namespace = "urn:daq-platform:wlan:onex:v1";
inline constexpr const char* Eap_Host_Config_Namespace = "urn:daq-platform:eap:host-config";
inline constexpr const char* Eap_Common_Namespace = "urn:daq-platform:eap:common";

}  // namespace platform::wlan
