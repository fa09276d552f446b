#pragma once

// One firmware upgrade run, on a request of the touch-screen program: the package
// "KV_LOGMX_FW.zip" is copied from the source medium to the internal flash, unpacked and checked
// whole; then the new application folder takes the place of "\NANDFlash\DAQApp\" and the
// front end is programmed with the package's image. The outcome is the upgrade status (2, or a
// failure code from 3 to 9) and the event "FW_Upgrade".
//
// Every part of the package is checked before anything installed changes: a run that ends with a
// failure code leaves the application folder, the front end and "MSP_FW_TEMP_VERSION" as they
// were.

#include <cstdint>
#include <string_view>

#include "boot_launcher/bsl/Bsl_Link.h"
#include "platform/kernel/Named_Event.h"

namespace launcher {

inline constexpr std::wstring_view Package_File_Name = L"KV_LOGMX_FW.zip";
inline constexpr std::wstring_view Local_Package_Copy = L"\\NANDFlash\\KV_LOGMX_FW.zip";
inline constexpr std::wstring_view Application_Pattern = L"DAQApp_*";
inline constexpr std::wstring_view Front_End_Folder_Name = L"DAQMsp\\";
inline constexpr std::wstring_view Front_End_Image_Pattern = L"KVLOG_MSP430_*.txt";
// Around the write of the status 2.
inline constexpr std::uint32_t Status_Settle_Ms = 300;

// Runs one upgrade. The front end is reached through `host` ("FirmwareUpdateProgressChanged" too,
// through its Progress_Changed); `fw_upgrade` is set once, as the last step. Returns the status
// written at the end.
std::int32_t Run_Upgrade(Bsl_Host& host, platform::Named_Event& fw_upgrade);

}  // namespace launcher
