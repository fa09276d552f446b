#pragma once

// The device registry values that every program shares through the settings library: current
// user, current language, firmware versions, upgrade state and package folder.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Param_Store {

// Result of the registry operations: 0, or the platform's generic failure when a key could not
// be opened or a value not read or written. A 32-bit value, negative as on the device.
using Registry_Status = std::int32_t;
inline constexpr Registry_Status Registry_Success = 0;
inline constexpr Registry_Status Registry_Generic_Failure = static_cast<std::int32_t>(0x80004005u);

namespace registry_values {

// Under the local-machine root.
inline constexpr std::wstring_view Device_Key = L"Software\\Microsoft\\Windows\\DAQ";

// The device's current user, written by the session record alone (settings/session/Session_Record.h).
inline constexpr std::wstring_view Current_Path = L"Current_Path";
inline constexpr std::wstring_view Current_Lang_ID = L"Current_Lang_ID";
inline constexpr std::wstring_view Firmware_Source_Loc = L"FirmWare_Source_Loc";
inline constexpr std::wstring_view MSP_FW_Version = L"MSP_FW_VERSION";
inline constexpr std::wstring_view IMX_FW_Version = L"IMX_FW_VERSION";
inline constexpr std::wstring_view IMX_FW_Temp_Version = L"IMX_FW_TEMP_VERSION";
inline constexpr std::wstring_view MSP_FW_Temp_Version = L"MSP_FW_TEMP_VERSION";
inline constexpr std::wstring_view Firmware_Upgrade_Status = L"FirmWare_Upgrade_Status";

// Bytes written and read for the text values. A user name has up to 32 characters; with its
// terminator that is 66 bytes (a 50-byte value would cut longer names).
inline constexpr std::size_t Current_Path_Bytes = 66;
inline constexpr std::size_t Current_Lang_ID_Bytes = 100;
inline constexpr std::size_t Firmware_Source_Loc_Bytes = 50;

// The on-screen keyboard's input methods and the values it reads.
inline constexpr std::wstring_view Western_Input_Method = L"{498EFF0E-5A69-43fc-BE06-726BB90FAA5F}";
inline constexpr std::wstring_view Asian_Input_Method = L"{A523DFC7-1A7E-4af6-991A-510E75847828}";
inline constexpr std::wstring_view Western_Input_Key =
    L"CLSID\\{498EFF0E-5A69-43fc-BE06-726BB90FAA5F}";  // classes root
inline constexpr std::wstring_view Asian_Input_Key =
    L"CLSID\\{A523DFC7-1A7E-4af6-991A-510E75847828}";  // current user
inline constexpr std::wstring_view Default_Input_Method_Key =
    L"ControlPanel\\Sip\\DefaultIm";  // current user
inline constexpr std::wstring_view Default_Input_Language = L"DefaultInputLanguage";

// Languages whose keyboard is the western input method; every other language takes the other.
inline constexpr std::wstring_view Western_Input_Languages[] = {L"0409", L"040C", L"0410", L"0407", L"0413"};

}  // namespace registry_values
}  // namespace Param_Store
