#pragma once

// The nine languages a new device offers, in the order of the translation table's blocks, so that
// the position of a built-in language is its block. The codes and names stand as the table has
// them ("0413" is German, "0407" is named "Spain"). Each language's administrator name and
// password are not here: they are the library's defaults "language.<code>.admin_name" and
// "language.<code>.admin_password".

#include <array>
#include <string>
#include <string_view>

namespace Param_Store {

struct Built_In_Language {
    std::wstring_view code;
    std::wstring_view name;
    std::wstring_view current_mark;
};

inline constexpr std::array<Built_In_Language, 9> Built_In_Languages = {{
    {L"0409", L"English", L"1"},
    {L"040C", L"French", L"0"},
    {L"0410", L"Italian", L"0"},
    {L"0413", L"German", L"0"},
    {L"0407", L"Spain", L"0"},
    {L"0416", L"Portuguese", L"0"},
    {L"0411", L"Japanese", L"0"},
    {L"0412", L"Korean", L"0"},
    {L"0804", L"Simplified Chinese", L"0"},
}};

inline constexpr std::string_view Admin_Name_Key = ".admin_name";
inline constexpr std::string_view Admin_Password_Key = ".admin_password";

// The defaults key of a language's administrator name or password: "language.0409.admin_name".
inline std::string Language_Default_Key(std::wstring_view code, std::string_view field) {
    std::string key = "language.";
    for (wchar_t c : code) key.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return key + std::string(field);
}

}  // namespace Param_Store
