#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::fs {

// A device path ("\NANDFlash\0409\profiles", "/SDMemory/x.csv", "NANDFlash/..." relative, "\Hard Disk\")
// names a file under the device root. "\" and "/" both separate; each name is matched against what
// exists without regard to letter case, as the device's file system does, and a name that does not
// exist keeps the caller's spelling (so a new folder is created as the call spells it).
// Nothing: the path climbs above the device root with "..", names the platform's own folders
// ("registry", "run", "private"), which programs of the device reach only through their platform calls, or
// passes a link (a card or stick written on another system can hold any) that does not lead to an
// existing place inside the top-level folder the path starts in: "\SDMemory\lnk\x" with "lnk"
// leading to "/tmp" or to "\NANDFlash" is refused, one leading to "\SDMemory\Log" is followed.
std::optional<std::filesystem::path> Host_Path(std::wstring_view device_path);

// The device form of the place a device path names, every link followed and every existing name
// in its stored spelling ("sdmemory/LNK/a.csv" -> "\SDMemory\Log\a.csv"); what a check of a
// path against a list of names must look at. Nothing where Host_Path gives nothing.
std::optional<std::wstring> Resolved_Device_Path(std::wstring_view device_path);

// True when a host path inside the device root passes a link that leads out of its top-level
// folder (or is not inside the root at all): listings leave such entries out.
bool Leads_Out_Of_Storage_Root(const std::filesystem::path& host_path);

// The device form of a host path inside the device root: "\" followed by its names joined with
// "\" ("\Windows\KAVRIui.exe"; the root itself is "\"). Nothing for a path outside the root.
std::optional<std::wstring> Device_Path(const std::filesystem::path& host_path);

// True for the names of the device root's top-level folders that belong to the platform.
bool Is_Platform_Folder(std::string_view name);

inline constexpr bool Is_Separator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace platform::fs
