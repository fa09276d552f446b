#pragma once

// The defaults installed with the settings library: "Param_Store.defaults" beside
// "Param_Store.dll", one "key=value" a line, UTF-8. They hold what must not be written into the
// code, such as the built-in administrators' names and passwords.

#include <optional>
#include <string>
#include <string_view>

namespace Param_Store {

inline constexpr std::wstring_view Library_Defaults_File = L"Param_Store.defaults";

// The value of `key`, or nothing when the file or the key is missing. The file is read at each
// call: it is small, and only a first start or a lost user list asks.
[[nodiscard]] std::optional<std::wstring> Library_Default(std::wstring_view key);

// The value of `key` in the text of a defaults file: the first line "key=value" whose key matches
// exactly; the value runs to the line end ("\r\n" or "\n"), blanks kept.
[[nodiscard]] std::optional<std::wstring> Find_Default(std::string_view text, std::wstring_view key);

}  // namespace Param_Store
