// Fuzz target: arbitrary bytes as a stored WLAN profile. Whatever the text holds, the parser
// keeps the SSID within 32 bytes and the key within its capacity, and a profile it accepted
// builds again into one that parses to the same network name, BSS type and security.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <string_view>

#include "platform/fs/Wide_Text.h"
#include "ui/device/Wlan_Profile_Xml.h"

namespace {

// A broken promise names its line before the fuzzer keeps the input.
void Check(bool condition, std::source_location where = std::source_location::current()) {
    if (condition) return;
    std::fprintf(stderr, "check failed at %s:%u\n", where.file_name(), static_cast<unsigned>(where.line()));
    std::abort();
}

bool Known(std::uint32_t value, std::initializer_list<std::uint32_t> known) {
    for (auto k : known) {
        if (k == value) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::wstring text = platform::From_Utf8({reinterpret_cast<const char*>(data), size});
    Wlan_Network_Config first;
    if (Wlan_Profile_Xml(&first, false, &text) != 0) return 0;
    Check(first.Ssid.Length <= 32);
    Check(first.Key_Text.size() <= Wlan_Key_Capacity);
    Check(first.Key_Length == 0);

    std::wstring built;
    std::uint32_t result = Wlan_Profile_Xml(&first, true, &built);
    // A key index has one digit in the profile; a pass phrase's profile carries none.
    if (first.Key_Index > 9 && (first.Flags & Wlan_Flag_Pass_Phrase) == 0) {
        Check(result == 87);
        return 0;
    }
    Check(result == 0);
    Wlan_Network_Config second;
    // A profile without a network name builds one with an empty name, which no parse accepts.
    if (first.Ssid.Length == 0) {
        Check(Wlan_Profile_Xml(&second, false, &built) == 87);
        return 0;
    }
    Check(Wlan_Profile_Xml(&second, false, &built) == 0);
    Check(second.Ssid == first.Ssid);
    if (Known(first.Bss_Type, {1, 2})) Check(second.Bss_Type == first.Bss_Type);
    if (Known(first.Authentication, {1, 2, 3, 4, 6, 7})) Check(second.Authentication == first.Authentication);
    if (Known(first.Cipher, {0, 0x101, 2, 4})) Check(second.Cipher == first.Cipher);
    Check((second.Flags & Wlan_Flag_Ssid_Broadcast) == (first.Flags & Wlan_Flag_Ssid_Broadcast));
    if (first.Use_OneX == 1)
        Check(second.Eap_Blob == first.Eap_Blob && second.Eap_Method_Type == first.Eap_Method_Type);
    return 0;
}
