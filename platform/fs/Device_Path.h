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
// Nothing: the path climbs above the device root with "..", or names the platform's own folders
// ("registry", "run"), which programs of the device reach only through their platform calls.
std::optional<std::filesystem::path> Host_Path(std::wstring_view device_path);

// The device form of a host path inside the device root: "\" followed by its names joined with
// "\" ("\Windows\KAVRIui.exe"; the root itself is "\"). Nothing for a path outside the root.
std::optional<std::wstring> Device_Path(const std::filesystem::path& host_path);

// True for the names of the device root's top-level folders that belong to the platform.
bool Is_Platform_Folder(std::string_view name);

inline constexpr bool Is_Separator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace platform::fs
