#pragma once

// The nine languages a new device offers, in the order of the translation table's blocks, so that
// the position of a built-in language is its block. The codes and names stand as the table has
// them ("0413" is German, "0407" is named "Spain"). Each language's administrator name and
// password are not here: they are the library's defaults "Admin_Name_<code>" and
// "Admin_Password_<code>".

#include <array>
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

inline constexpr std::wstring_view Admin_Name_Key = L"Admin_Name_";
inline constexpr std::wstring_view Admin_Password_Key = L"Admin_Password_";

}  // namespace Param_Store
