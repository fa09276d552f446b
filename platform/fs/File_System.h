#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/Clock.h"

// Files and folders of the device, named by device paths (see Device_Path.h). The operations do
// what the device's file calls do and report failures as the device does: false, and the reason
// in Last_Error() with the device's error numbers.
namespace platform::fs {

inline constexpr std::uint32_t Attribute_Read_Only = 0x01;
inline constexpr std::uint32_t Attribute_Directory = 0x10;
inline constexpr std::uint32_t Attribute_Archive = 0x20;  // every file
inline constexpr std::uint32_t Invalid_Attributes = 0xFFFFFFFF;

inline constexpr std::uint32_t Error_Success = 0;
inline constexpr std::uint32_t Error_File_Not_Found = 2;
inline constexpr std::uint32_t Error_Path_Not_Found = 3;
inline constexpr std::uint32_t Error_Access_Denied = 5;
inline constexpr std::uint32_t Error_Not_Same_Device = 17;
inline constexpr std::uint32_t Error_General_Failure = 31;
inline constexpr std::uint32_t Error_File_Exists = 80;
inline constexpr std::uint32_t Error_Invalid_Parameter = 87;
inline constexpr std::uint32_t Error_Disk_Full = 112;
inline constexpr std::uint32_t Error_Invalid_Name = 123;
inline constexpr std::uint32_t Error_Dir_Not_Empty = 145;
inline constexpr std::uint32_t Error_Already_Exists = 183;
inline constexpr std::uint32_t Error_Directory = 267;  // a folder was expected

// The reason of the calling thread's last failed file operation.
std::uint32_t Last_Error();
void Set_Last_Error(std::uint32_t error);

struct Find_Data {
    std::uint32_t attributes = 0;
    File_Time creation_time = 0;  // UTC on the device clock as it was then (Device_Time_Map)
    File_Time last_access_time = 0;
    File_Time last_write_time = 0;
    std::uint64_t size = 0;  // 0 for folders
    std::wstring name;
};

// The entries of a folder that match the last name of `pattern` ("\NANDFlash\*", "x\*.*",
// "DAQApp_*"; "*" any run of characters, "?" one, without regard to letter case, "*.*" every
// name), sorted by name, without "." and "..". A pattern without wildcards finds that one entry;
// one that ends with a separator finds the folder itself. Empty (and Last_Error set) when nothing
// matches or the folder does not exist.
std::vector<Find_Data> Find_Files(std::wstring_view pattern);
// True when Find_Files would find something; the first entry goes to `first`.
bool Find_First(std::wstring_view pattern, Find_Data* first = nullptr);

std::uint32_t Get_File_Attributes(std::wstring_view path);  // Invalid_Attributes when missing
// Only the read-only attribute can be changed; the others follow from what the entry is.
[[nodiscard]] bool Set_File_Attributes(std::wstring_view path, std::uint32_t attributes);
// Makes a file a runnable program, as an installation does: read, write and run for the owner,
// read and run for the others, never a set-id bit, whatever mode it had.
[[nodiscard]] bool Set_Program_File_Mode(std::wstring_view path);

// Creates one folder level; fails when the entry exists or its parent does not.
[[nodiscard]] bool Create_Directory(std::wstring_view path);
// Removes an empty folder.
[[nodiscard]] bool Remove_Directory(std::wstring_view path);
// Removes a folder with everything in it, read-only files included; a link inside is removed
// itself, never followed. True when nothing is left at the path (also when nothing was there).
[[nodiscard]] bool Delete_Tree(std::wstring_view path);
// Deletes a file; refuses a folder and a read-only file.
[[nodiscard]] bool Delete_File(std::wstring_view path);
// Copies a file with its last-write time and read-only attribute. With `fail_if_exists` an
// existing target is an error; otherwise it is replaced, unless it is read-only or a folder.
[[nodiscard]] bool Copy_File(std::wstring_view source, std::wstring_view target, bool fail_if_exists);
// Moves or renames a file or a folder; fails when the target exists (also an empty folder).
[[nodiscard]] bool Move_File(std::wstring_view source, std::wstring_view target);

[[nodiscard]] bool Get_File_Times(std::wstring_view path, File_Time* creation, File_Time* last_access,
                                  File_Time* last_write);

// Free and total bytes of the medium that holds `path`. The device root can give a medium a
// capacity of its own: "run/<medium>.capacity" ("run/NANDFlash.capacity"), the size in bytes as a
// decimal number. Without one the internal flash has the device's size (Internal_Flash_Bytes)
// and the removable media (SD card, USB stick: any size a person plugs in) are as large as the
// host file system that holds their folder. A sized medium is full when the files in its folder
// reach its size, as a device's flash chip is, however much room the host has.
[[nodiscard]] bool Get_Disk_Free_Space(std::wstring_view path, std::uint64_t* free_to_caller,
                                       std::uint64_t* total, std::uint64_t* total_free);

inline constexpr const char* Medium_Capacity_Suffix = ".capacity";
// The bytes left on the medium of a host path inside the device root when the medium is sized
// (as above); none when it is as large as the host's file system. Writes through Open_Stream
// stop there, as on a full card.
std::optional<std::uint64_t> Medium_Room(const std::filesystem::path& host);
// The device's internal flash, "\NANDFlash\": 1 GiB. The flash part of the device's board, which
// holds the operating system's image apart; the programs see this much for the settings, the
// installed application, its backup, a firmware package being installed and logs.
inline constexpr std::uint64_t Internal_Flash_Bytes = std::uint64_t{1} << 30;

// Wildcard match of one name as Find_Files does it.
bool Match_Pattern(std::wstring_view pattern, std::wstring_view name);

}  // namespace platform::fs
