#pragma once

#include <string>
#include <string_view>

namespace platform {

// Program logic holds text as std::wstring (UTF-32 on Linux); the host file system takes UTF-8 and
// the registry and shared records keep UTF-16. Malformed input becomes U+FFFD, never a failure:
// a name the device cannot spell must still be listable and deletable.
std::string To_Utf8(std::wstring_view text);
std::wstring From_Utf8(std::string_view text);
std::u16string To_Utf16(std::wstring_view text);
std::wstring From_Utf16(std::u16string_view text);

// Letter case as the device's file system and registry compare it: ASCII letters only.
wchar_t Fold_Case(wchar_t c);
bool Equal_No_Case(std::wstring_view a, std::wstring_view b);
bool Equal_No_Case(std::string_view a, std::string_view b);

}  // namespace platform
