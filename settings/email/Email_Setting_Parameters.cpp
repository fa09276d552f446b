/*
 * Gives a new e-mail record its default login password, looked up once per process, with a
 * built-in text as the fallback.
 */
#include "settings/email/Email_Setting_Parameters.h"

#include <string>

#include "settings/Record_Text.h"
#include "settings/email/Settings_Defaults.h"

namespace Param_Store {

Email_Setting_Parameters::Email_Setting_Parameters() {
    static const std::wstring password =
        Installed_Default(Email_Password_Key).value_or(std::wstring(Email_Password_Fallback));
    Put_Record_Text_Cut(Login_Password, password);
}

}  // namespace Param_Store
