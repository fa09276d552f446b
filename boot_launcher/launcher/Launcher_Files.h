#pragma once

// The folders, program files and upgrade statuses of the boot launcher, and the folder, file and
// process operations that the boot start and the package installation share. Folder texts end
// with a backslash and are compared exactly, letter case included.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {

namespace folders {
inline constexpr std::wstring_view Application = L"\\NANDFlash\\DAQApp\\";
inline constexpr std::wstring_view Backup = L"\\NANDFlash\\BACKUP\\";
inline constexpr std::wstring_view Unpacked_Package = L"\\NANDFlash\\KV_LOGMX_FW\\";
inline constexpr std::wstring_view Development = L"\\Release\\";
inline constexpr std::wstring_view System_Image = L"\\Windows\\";
inline constexpr std::wstring_view SD_Card = L"\\SDMemory\\";
inline constexpr std::wstring_view Internal_Flash = L"\\NANDFlash\\";
// Where a new backup is gathered before it replaces the old one, and where a folder being
// replaced waits until its successor is in place.
inline constexpr std::wstring_view Backup_Staging = L"\\NANDFlash\\BACKUP_NEW\\";
inline constexpr std::wstring_view Backup_Previous = L"\\NANDFlash\\BACKUP_OLD\\";
inline constexpr std::wstring_view Application_Previous = L"\\NANDFlash\\DAQApp_OLD\\";
}  // namespace folders

inline constexpr std::wstring_view User_Interface_Program = L"KAVRIui.exe";

// The files of a complete application folder, in the order they are tested.
inline constexpr std::array<std::wstring_view, 7> Program_File_Names{
    L"KAVRIui.exe",     L"AcqEngine.exe", L"SampleStore.exe",  L"Diagnostics.exe",
    L"Param_Store.dll", L"server.exe",    L"BootLauncher.exe",
};

// The programs a fall-back ends, in this order; the touch-screen program is not among them.
inline constexpr std::array<std::wstring_view, 4> Worker_Program_Names{
    L"AcqEngine.exe",
    L"SampleStore.exe",
    L"Diagnostics.exe",
    L"server.exe",
};

// "FirmWare_Upgrade_Status": every value the launcher writes (0 is the touch-screen program's).
namespace upgrade_status {
inline constexpr std::int32_t Front_End_Programming = -1;
inline constexpr std::int32_t Verification_Failed =
    -2;  // verification under way, or the new application failed
inline constexpr std::int32_t Verification_Done = 1;
inline constexpr std::int32_t Installed = 2;  // to be verified at the next boot
inline constexpr std::int32_t No_Package = 3;
inline constexpr std::int32_t Copy_Error = 4;
inline constexpr std::int32_t No_Front_End_Firmware = 5;
inline constexpr std::int32_t No_Application_Firmware = 6;
inline constexpr std::int32_t Application_Unusable = 7;
inline constexpr std::int32_t Application_Files_Missing = 8;
inline constexpr std::int32_t Front_End_Unusable = 9;
// Not one of the device's codes: the package, or what its items declare, does not fit the
// internal flash beside its reserve; refused before it is copied or unpacked. (12 stays a code
// that names no cause.)
inline constexpr std::int32_t Package_Too_Large = 13;
// Not the device's codes either: refusals that name what is wrong with the package, where 8
// ("IMX files missing") would send the operator looking for files that are there.
inline constexpr std::int32_t Items_Outside_Folder = 14;  // an item named outside KV_LOGMX_FW
inline constexpr std::int32_t Has_Links = 15;             // an item that is a symbolic link
inline constexpr std::int32_t Item_Not_Unpacked = 16;     // an item's data fail their check (CRC, size)
// Not the device's code either: the front end's loader erased its program and then did not take
// the new one whole; the front end holds no working firmware until an upgrade programs it.
inline constexpr std::int32_t Front_End_Not_Programmed = 17;
}  // namespace upgrade_status

// True when a file or folder of that path exists; a folder path may end with a backslash.
[[nodiscard]] bool Entry_Exists(std::wstring_view path);

// True when every name of Program_File_Names exists in the folder.
[[nodiscard]] bool All_Program_Files_Present(std::wstring_view folder);

// Deletes the folder with everything below it, deepest first. A failure to delete an entry (a
// read-only file) leaves it, and with it its folders, and the deletion goes on. True when the
// folder itself was removed.
bool Delete_Folder_Tree(std::wstring_view folder);

// Copies the entries directly inside the source folder into the destination folder (created when
// missing, one level), replacing files of the same name. The first entry that cannot be copied (a
// sub-folder) ends the copy.
void Copy_Folder_Files(std::wstring_view source, std::wstring_view destination);

[[nodiscard]] bool Is_Dot_Entry(std::wstring_view name);

// Puts the source folder in place of the target folder: an existing target is first renamed to
// `previous`, which is deleted once the source has moved in, or renamed back when the move
// fails. A left-over `previous` is removed first. True when the source is now the target.
[[nodiscard]] bool Replace_Folder(std::wstring_view source, std::wstring_view target,
                                  std::wstring_view previous);

// Whether a process of this executable file name runs; the name is compared exactly.
[[nodiscard]] bool Is_Process_Running(std::wstring_view exe_name);

// Ends the first running process of that executable file name (compared exactly). True when one
// was found, whether or not it could be ended.
bool End_Process(std::wstring_view exe_name);

// The path without the backslash that ends a folder text.
std::wstring_view Without_Trailing_Separator(std::wstring_view path);

}  // namespace launcher
