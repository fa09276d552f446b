#pragma once

// One firmware upgrade run, on a request of the touch-screen program: the package
// "KV_LOGMX_FW.zip" is copied from the source medium to the internal flash, unpacked and checked
// whole; then the new application folder takes the place of "\NANDFlash\DAQApp\" and the
// front end is programmed with the package's image. The outcome is the upgrade status (2, or a
// failure code from 3 to 9) and the event "FW_Upgrade".
//
// Every part of the package is checked before anything installed changes: every item lies in
// "KV_LOGMX_FW\", the package's staging folder, and its sizes fit the flash; the items unpack to
// their sizes and checksums; the application and the front-end image are there. A run that ends
// with a failure code leaves every file outside the staging folder, the front end and
// "MSP_FW_TEMP_VERSION" as they were, and removes the staging folder.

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
inline constexpr std::wstring_view Staging_Folder_Name = L"KV_LOGMX_FW";
// What the package, copied and unpacked, leaves free on the internal flash at least: the programs
// go on rewriting their settings (about 0.2 MB for the nine languages of a fresh device, each file
// replaced whole through a temporary copy) and writing a log while the upgrade runs and after it.
// At the settings library's 8 bytes a sample that is a quarter of an hour of 20 channels at the
// fastest rate (8 ms), and more than a day of them at one sample a second.
inline constexpr std::uint64_t Flash_Reserve_Bytes = 16 * 1024 * 1024;
// Around the write of the status 2.
inline constexpr std::uint32_t Status_Settle_Ms = 300;

// Runs one upgrade. The front end is reached through `host` ("FirmwareUpdateProgressChanged" too,
// through its Progress_Changed); `fw_upgrade` is set once, as the last step. Returns the status
// written at the end.
std::int32_t Run_Upgrade(Bsl_Host& host, platform::Named_Event& fw_upgrade);

}  // namespace launcher
