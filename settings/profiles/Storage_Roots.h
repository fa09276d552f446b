#pragma once

// The folder tree of the profiles: the storage roots by medium and the pure path helpers the
// profile operations share.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Param_Store {

// Storage values of the data session record and their roots.
inline constexpr std::int32_t Storage_USB = 0;
inline constexpr std::int32_t Storage_SD_Card = 1;
inline constexpr std::int32_t Storage_Internal_Flash = 2;

inline constexpr wchar_t USB_Storage_Root[] = L"/Hard Disk/";
inline constexpr wchar_t SD_Card_Root[] = L"/SDMemory/";
inline constexpr wchar_t Internal_Flash_Root[] = L"/NANDFlash/";

inline constexpr std::wstring_view Guest_User = L"GUEST";
inline constexpr std::wstring_view Default_Language_Code = L"0409";

// The sub-folders of a user's folder, in the order they are created.
inline constexpr std::array<std::wstring_view, 6> User_Sub_Folders = {
    L"/Config", L"/Log", L"/System_Log", L"/Channel_Data", L"/Screen_Capture", L"/Diagnostics",
};

// The root a storage value names for the folder operations: 0 "/Hard Disk/", 1 "/SDMemory/", any
// other "/NANDFlash/".
const wchar_t* Storage_Root(std::int32_t storage);

// `path` up to and including the separator before its last component named `name` (exactly);
// the whole path when it has none. "/a/Logan/Log" cut at "Log" gives "/a/Logan/".
std::wstring Cut_At_Last_Component(std::wstring_view path, std::wstring_view name);

}  // namespace Param_Store
