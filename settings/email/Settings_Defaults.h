#pragma once

// The defaults file installed with the settings library: "Param_Store.defaults" beside
// "Param_Store.dll". One "key=value" a line; the value is everything after the first "=" up to
// the line end, blanks included; lines starting with "#" and empty lines are ignored.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Param_Store {

inline constexpr std::string_view Settings_Defaults_File = "Param_Store.defaults";

// The value of a key in a defaults text (UTF-8); nothing when the key is not there.
std::optional<std::wstring> Defaults_Value(std::string_view text, std::string_view key);

// The value of a key in the installed defaults file, read once per process; nothing when the file
// or the key is missing.
std::optional<std::wstring> Installed_Default(std::string_view key);

// The folder the defaults file is looked for in: the one of the running program, which is the
// library's folder too (programs find the library beside themselves); when that folder has no
// defaults file (an application installed by a firmware package, which carries the program files
// only), the operating-system image's folder "\Windows\", which always has one.
std::filesystem::path Settings_Defaults_Folder();
// The first of the folders that holds the defaults file; the program's folder when none does.
std::filesystem::path Defaults_Folder_Of(const std::filesystem::path& program_folder,
                                         const std::filesystem::path& image_folder);

inline constexpr std::string_view Email_Password_Key = "email.login_password";
// The value the defaults file holds, for a device whose file is missing.
inline constexpr std::wstring_view Email_Password_Fallback = L"lanterns ";

}  // namespace Param_Store
