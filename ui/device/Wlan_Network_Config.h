#pragma once

// The configuration of one WiFi network as the communication page's WLAN support keeps it: built
// from a network in range or from a stored connection's profile, and turned into a profile when
// the network is stored.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wlan/Wlan_Types.h"

using platform::wlan::Wlan_Ssid;

// Bits of `Wlan_Network_Config::Flags`.
inline constexpr std::uint32_t Wlan_Flag_Key_Material = 0x0001;  // a key is given
inline constexpr std::uint32_t Wlan_Flag_Pass_Phrase = 0x0002;   // clear: a network key
inline constexpr std::uint32_t Wlan_Flag_Key_Protected = 0x0004;
inline constexpr std::uint32_t Wlan_Flag_Ssid_Broadcast = 0x4000;

// Longest key text, in characters.
inline constexpr std::size_t Wlan_Key_Capacity = 1024;

struct Wlan_Network_Config {
    std::uint32_t Record_Length = 0;  // unused here: 0 in records built from scans and profiles
    std::uint32_t Flags = 0;
    Wlan_Ssid Ssid;
    std::uint32_t Cipher = 0;
    std::uint32_t Bss_Type = 0;
    std::uint32_t Key_Index = 0;
    std::uint32_t Key_Length = 0;  // characters of the key text
    std::wstring Key_Text;         // at most Wlan_Key_Capacity characters
    std::uint32_t Authentication = 0;
    std::uint32_t Use_OneX = 0;
    std::uint8_t Eap_Method_Type = 0;
    std::uint32_t Eap_Vendor_Id = 0;
    std::uint32_t Eap_Vendor_Type = 0;
    std::uint32_t Eap_Author_Id = 0;
    // The EAP configuration blob; its length is the blob's size. A copy of the record owns its
    // own blob.
    std::vector<std::uint8_t> Eap_Blob;

    friend bool operator==(const Wlan_Network_Config&, const Wlan_Network_Config&) = default;
};

// The SSID of a wide text, in the system code page (UTF-8): 87 for an empty text, 24 when it
// does not fit 32 bytes; 0 with `ssid` set.
[[nodiscard]] std::uint32_t Ssid_From_Text(std::wstring_view text, Wlan_Ssid& ssid);

// The text of an SSID: 87 when its length is above 32; 122 when the text has more than
// `max_chars` characters (`text` then holds nothing); 0 with `text` set.
[[nodiscard]] std::uint32_t Ssid_To_Text(const Wlan_Ssid& ssid, std::wstring& text,
                                         std::size_t max_chars = platform::wlan::Ssid_Capacity);
