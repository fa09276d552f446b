#pragma once

#include <string>

namespace Param_Store {

// One installed display language, as a line of "Lang_Default.txt" holds it.
class Locale_Parameters {
public:
    std::wstring Language_Code;   // four hexadecimal digits, upper case: "0409"
    std::wstring Language_Name;   // "English"
    std::wstring Admin_Name;      // the administrator created for the language at first start
    std::wstring Admin_Password;  // that administrator's password, as stored
    std::wstring Current_Flag;    // "1" for the current language, "0" for the others
};

}  // namespace Param_Store
