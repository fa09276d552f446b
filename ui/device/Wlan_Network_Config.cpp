/*
 * Converts a network name between wide text and the length-and-bytes SSID record; the checks run
 * first, so a refused text leaves the caller's SSID as it was.
 */
#include "ui/device/Wlan_Network_Config.h"

#include <cstring>

#include "platform/fs/Wide_Text.h"

using platform::wlan::Ssid_Capacity;
using platform::wlan::Wlan_Bad_Length;
using platform::wlan::Wlan_Insufficient_Buffer;
using platform::wlan::Wlan_Invalid_Parameter;
using platform::wlan::Wlan_Success;

std::uint32_t Ssid_From_Text(std::wstring_view text, Wlan_Ssid& ssid) {
    if (text.empty()) return Wlan_Invalid_Parameter;
    std::string bytes = platform::To_Utf8(text);
    // A text that ends at an embedded terminator is taken up to it, as the device's conversion
    // of a terminated text does.
    if (auto end = bytes.find('\0'); end != std::string::npos) bytes.resize(end);
    // The limit counts UTF-8 bytes, not characters: 20 letters "ä" make 40 bytes and are refused.
    if (bytes.empty() || bytes.size() > Ssid_Capacity) return Wlan_Bad_Length;
    // Starting from a fresh record keeps bytes of a longer earlier name from staying behind the
    // new one.
    ssid = Wlan_Ssid{};
    ssid.Length = static_cast<std::uint32_t>(bytes.size());
    std::memcpy(ssid.Bytes.data(), bytes.data(), bytes.size());
    return Wlan_Success;
}

std::uint32_t Ssid_To_Text(const Wlan_Ssid& ssid, std::wstring& text, std::size_t max_chars) {
    if (ssid.Length > Ssid_Capacity) return Wlan_Invalid_Parameter;
    std::wstring converted = platform::From_Utf8(ssid.View());
    if (converted.size() > max_chars) {
        text.clear();
        return Wlan_Insufficient_Buffer;
    }
    text = std::move(converted);
    return Wlan_Success;
}
