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

inline constexpr std::wstring_view Current_Path = L"Current_Path";
// The user of the touch screen's session: a user's name, "GUEST" for a guest session, empty while
// the screen shows its log-in page with no session. Written by the touch-screen program only; a
// PC session ends on it.
inline constexpr std::wstring_view Screen_User = L"Screen_User";
// Counts the sessions opened on the touch screen (a log-in or a guest session; an unlock is
// none): a PC's log-in made before the count moved has been ended by a log-in on the screen.
inline constexpr std::wstring_view Screen_Session = L"Screen_Session";
// Counts the sessions the touch screen has ended, each once the screen has loaded the guest's
// configuration: from then on the device's current user is settled again without the screen (a
// PC's log-in that still lasts becomes current).
inline constexpr std::wstring_view Screen_Session_Ended = L"Screen_Session_Ended";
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
