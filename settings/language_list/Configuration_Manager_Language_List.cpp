// The installed display languages and the first start that builds every language's folders,
// message file and administrator.

#include "common/Named_Objects.h"
#include "platform/fs/File_System.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/Record_Text.h"
#include "settings/profiles/Storage_Roots.h"
#include "settings/users/Credentials.h"
#include "settings/users/User_Memory_Map_Manager.h"

namespace Param_Store {

namespace {

// The administrator a language entry names, as a user record; nothing when the entry names none
// that can be stored.
std::optional<User_Parameters> Administrator_Of(const Locale_Parameters& language) {
    if (!User_Name_Is_Valid(language.Admin_Name)) return std::nullopt;
    const auto password = Stored_Password(language.Admin_Password);
    if (!password) return std::nullopt;
    User_Parameters user;
    if (!Set_Record_Text(user.User_Name, language.Admin_Name) || !Set_Record_Text(user.Password, *password)) {
        return std::nullopt;
    }
    user.Role = 0;
    user.Eula_Flag = 1;
    return user;
}

}  // namespace

std::size_t Configuration_Manager::Installed_Language_Count() {
    // Only an installed list is read: a device before its first start gets no languages made here.
    if (Language_List().empty() &&
        platform::fs::Get_File_Attributes(std::wstring(Internal_Flash_Root) + L"Lang_Default.txt") !=
            platform::fs::Invalid_Attributes) {
        (void)Memory_Map_Manager{}.Read_Language_Data();
    }
    return Language_List().size();
}

std::vector<Locale_Parameters> Configuration_Manager::Initialize_Language_List() {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_Language_List");
    const bool first_start = Memory_Map_Manager{}.Read_Language_Data() == -1;
    User_Memory_Map_Manager users{std::wstring(named_objects::User_Memory)};
    (void)users.Initialize();

    std::wstring current_code;
    for (std::size_t i = 0; i < Language_List().size(); ++i) {
        const Locale_Parameters language = Language_List()[i];
        if (language.Current_Flag == L"1") {
            current_code = language.Language_Code;
            // The language the list makes current, which the registry learns only below (on a
            // first start it holds none yet).
            setCurrentPath(std::wstring(Internal_Flash_Root) + current_code + L"/Profiles");
        }
        if (!first_start) continue;
        const int index = static_cast<int>(i);
        (void)Set_Current_Language_ID(language.Language_Code);
        (void)Create_Config_Directory(language.Admin_Name, index);
        User_Parameter_List list;
        if (auto administrator = Administrator_Of(language)) {
            list.Records[0] = *administrator;
            list.Count = 1;
        } else {
            platform::trace::Debug_Output(L"settings: language " + language.Language_Code +
                                          L" has no administrator\r\n");
        }
        (void)users.Set_Memory_Map(list);
        (void)users.Write_User_Data();
        (void)Create_Config_Directory(std::wstring(Guest_User), index);
    }
    (void)Set_Current_Language_ID(current_code);
    return Language_List();
}

int Configuration_Manager::Save_New_Language(const Locale_Parameters& language) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Save_New_Language");
    // The code names the language's folder; the administrator becomes a user.
    if (!Is_Plain_Path_Component(language.Language_Code)) return User_Invalid_Input;
    if (!language.Admin_Name.empty() &&
        (!User_Name_Is_Valid(language.Admin_Name) ||
         !(Is_Password_Hash(language.Admin_Password) || Password_Is_Valid(language.Admin_Password)))) {
        return User_Invalid_Input;
    }
    if (Memory_Map_Manager{}.Write_Language_Data(language, true) != 0) return User_Invalid_Input;
    if (!language.Admin_Name.empty()) {
        User_Parameters administrator;
        (void)Set_Record_Text(administrator.User_Name, language.Admin_Name);
        (void)Set_Record_Text(administrator.Password, Language_List().back().Admin_Password);
        administrator.Role = 0;
        administrator.Eula_Flag = 1;
        (void)Save_User(administrator);
    }
    return 0;
}

}  // namespace Param_Store
