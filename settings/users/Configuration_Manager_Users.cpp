// The user accounts of the current language and the log-in of this object's user.

#include <algorithm>
#include <optional>

#include "common/Named_Objects.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Lazy_Manager.h"
#include "settings/Record_Text.h"
#include "settings/email/Settings_Defaults.h"
#include "settings/language_list/Built_In_Languages.h"
#include "settings/profiles/Storage_Roots.h"
#include "settings/users/Credentials.h"
#include "settings/users/User_Memory_Map_Manager.h"

namespace Param_Store {

namespace {

// The device's built-in administrator is that of the first built-in language.
constexpr std::string_view Built_In_Admin_Name_Key = "language.0409.admin_name";
constexpr std::string_view Built_In_Admin_Password_Key = "language.0409.admin_password";

// The first user named exactly `name` (letter case counts); -1 when there is none.
int Find_User(const User_Parameter_List& list, std::wstring_view name) {
    for (std::int32_t i = 0; i < list.Count; ++i) {
        if (Record_Text(list.Records[i].User_Name) == name) return i;
    }
    return -1;
}

// True when a user's name equals `name` but for letter case (the two would share one profile
// folder, since the device's file system does not tell them apart) or looks the same on the
// screen (User_Name_Skeleton: "kаvri" with a Cyrillic "а" beside "kavri").
bool Name_Taken(const User_Parameter_List& list, std::wstring_view name) {
    const std::wstring skeleton = User_Name_Skeleton(name);
    for (std::int32_t i = 0; i < list.Count; ++i) {
        const std::wstring other = Record_Text(list.Records[i].User_Name);
        if (platform::Equal_No_Case(other, name) || User_Name_Skeleton(other) == skeleton) return true;
    }
    return false;
}

// The stored form of a password given with a record: kept when it already is one, hashed when
// typed. User_Invalid_Input or User_Hash_Failed when neither.
std::int32_t Stored_Form(const std::wstring& given, std::wstring& stored) {
    if (Is_Password_Hash(given)) {
        stored = given;
        return User_Success;
    }
    if (!Password_Is_Valid(given)) return User_Invalid_Input;
    auto hashed = Hash_Password(given);
    if (!hashed) return User_Hash_Failed;
    stored = *hashed;
    return User_Success;
}

// Removes the settings folder ("Config") of the user's folder of the current language on the
// internal flash, where every user's settings and sealed secrets lie: a later user of the same name
// (in any letter case: the device's file system does not tell them apart) starts with none of
// them. The user's logs and screen captures, on every medium, are measurement data and stay.
void Remove_Settings_Folder(const std::wstring& name) {
    if (!User_Name_Is_Valid(name) || platform::Equal_No_Case(name, Guest_User)) return;
    std::wstring code = Configuration_Manager::Current_Language_Code();
    if (code.empty()) code = Default_Language_Code;
    if (!Is_Plain_Path_Component(code)) return;
    const std::wstring folder = std::wstring(Internal_Flash_Root) + code + L"/profiles/" + name + L"/Config";
    if (platform::fs::Get_File_Attributes(folder) == platform::fs::Invalid_Attributes) return;
    if (!platform::fs::Delete_Tree(folder)) {
        platform::trace::Debug_Output(L"settings: a user's settings folder could not be removed: " + folder +
                                      L"\r\n");
    }
}

// The user's folders on the internal flash, also those a folder left by a former user of the name
// lacks (its settings folder went with that account).
void Make_User_Folders(Configuration_Manager& manager, const std::wstring& name) {
    if (manager.Create_Config_Directory(name, -1) != -1) return;
    std::wstring code = Configuration_Manager::Current_Language_Code();
    if (code.empty()) code = Default_Language_Code;
    const std::wstring folder = std::wstring(Internal_Flash_Root) + code + L"/profiles/" + name;
    for (auto sub_folder : User_Sub_Folders) {
        const std::wstring path = folder + std::wstring(sub_folder);
        if (Configuration_Manager::Directory_Exists(path.c_str()) == 0)
            (void)platform::fs::Create_Directory(path);
    }
}

// The stored user named `name` whose password is `password`; -1 when none is.
int Matching_User(const User_Parameter_List& list, const std::wstring& name, const std::wstring& password) {
    int matched = -1;
    for (std::int32_t i = 0; i < list.Count; ++i) {
        const auto& user = list.Records[i];
        if (Record_Text(user.User_Name) == name && Verify_Password(password, Record_Text(user.Password)))
            matched = i;
    }
    return matched;
}

}  // namespace

User_Memory_Map_Manager& Configuration_Manager::Users() {
    const bool made_now = !User_Manager;
    auto& users = Lazy_Manager(User_Manager, named_objects::User_Memory);
    if (made_now) {
        // An area that no process held comes up empty while the file keeps the users: a user
        // operation before Initialize_User must not write that empty list over the file.
        User_Parameter_List list;
        users.Get_Memory_Map(list);
        if (list.Count == 0) (void)users.Read_User_Data();
    }
    return users;
}

bool Configuration_Manager::Logged_In_As_Administrator(const User_Parameter_List& list) const {
    if (Login_Flag != 1 || Current_Role != 0) return false;
    const int index = Find_User(list, Current_User_Name);
    return index >= 0 && list.Records[index].Role == 0;
}

bool Configuration_Manager::Logged_In_As(std::wstring_view name) const {
    return Login_Flag == 1 && Current_User_Name == name;
}

bool Configuration_Manager::Is_Built_In_Administrator(std::wstring_view name) {
    if (name.empty()) return false;
    for (const auto& language : Built_In_Languages) {
        const auto administrator = Installed_Default(Language_Default_Key(language.code, Admin_Name_Key));
        if (administrator && Same_Name_But_Case(*administrator, name)) return true;
    }
    (void)Installed_Language_Count();
    for (const auto& language : Language_List()) {
        if (!language.Admin_Name.empty() && Same_Name_But_Case(language.Admin_Name, name)) return true;
    }
    return false;
}

bool Configuration_Manager::Initialize_User(User_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_User");
    auto& users = Users();
    if (users.Read_User_Data() == 0) {
        users.Get_Memory_Map(list);
        return true;
    }

    const auto name = Installed_Default(Built_In_Admin_Name_Key);
    const auto password = Installed_Default(Built_In_Admin_Password_Key);
    std::wstring stored;
    const std::int32_t slot = std::clamp<std::int32_t>(list.Count, 0, User_Parameter_List::Max_Users - 1);
    if (name && password && User_Name_Is_Valid(*name) && Stored_Form(*password, stored) == User_Success) {
        auto& administrator = list.Records[slot];
        (void)Set_Record_Text(administrator.User_Name, *name);
        (void)Set_Record_Text(administrator.Password, stored);
        administrator.Role = 0;
        (void)Create_Config_Directory(*name, -1);
        list.Count = slot + 1;
    } else {
        platform::trace::Debug_Output("Initialize_User: the library's defaults name no administrator\r\n");
        list.Count = slot;
    }
    (void)users.Set_Memory_Map(list);
    (void)users.Write_User_Data();
    (void)Create_Config_Directory(std::wstring(Guest_User), -1);
    return false;
}

int Configuration_Manager::Save_User(const User_Parameters& user) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Save_User");
    const std::wstring name = Record_Text(user.User_Name);
    const std::wstring given_password = Record_Text(user.Password);
    if (!User_Name_Is_Valid(name) ||
        !(Is_Password_Hash(given_password) || Password_Is_Valid(given_password))) {
        return User_Invalid_Input;
    }
    auto& users = Users();
    // Hashed before the list is held: a hash takes long by design, and every program's settings
    // wait while the mutex is held. The list read, checked and stored with its file is one access.
    std::wstring stored;
    const auto hashed = Stored_Form(given_password, stored);
    const auto hold = users.Hold();
    if (!hold) return -1;
    User_Parameter_List list;
    users.Get_Memory_Map(list);
    // A full list is its own refusal (-2), not the 0 of a stored user: the users page tells the
    // operator that no more users fit, and the server refuses the PC's new user, by this result.
    if (list.Count >= User_Parameter_List::Max_Users) return User_List_Full;
    // The guest's folder is the one a device without a logged-in user writes: no account may share it.
    if (Name_Taken(list, name) || User_Name_Skeleton(name) == User_Name_Skeleton(Guest_User))
        return User_Name_Exists;
    if (hashed != User_Success) return hashed;
    auto& added = list.Records[list.Count];
    added = user;
    (void)Set_Record_Text(added.Password, stored);
    ++list.Count;
    (void)users.Set_Memory_Map(list);
    // A folder of a former user of the name keeps its logs, never its settings (a file edited by
    // hand may have left them): a new user never starts with another's settings.
    Remove_Settings_Folder(name);
    Make_User_Folders(*this, name);
    (void)users.Write_User_Data();
    return User_Success;
}

int Configuration_Manager::Edit_User(const User_Parameters& user) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Edit_User");
    auto& users = Users();
    const std::wstring name = Record_Text(user.User_Name);
    // Refusals that need no hash are found before one is made; the list is held only after it.
    const auto refusal = [&](const User_Parameter_List& list) -> std::optional<int> {
        const int index = Find_User(list, name);
        if (index < 0) return User_Success;
        if (Is_Built_In_Administrator(name) && !Logged_In_As(name) &&
            (!Record_Text(user.Password).empty() || user.Role != list.Records[index].Role)) {
            return User_Built_In_Administrator;
        }
        return std::nullopt;
    };
    User_Parameter_List list;
    users.Get_Memory_Map(list);
    if (const auto refused = refusal(list)) return *refused;
    std::wstring stored;
    if (const std::wstring given = Record_Text(user.Password); !given.empty()) {
        if (const auto status = Stored_Form(given, stored); status != User_Success) return status;
    }
    // The list read, checked and stored with its file is one access.
    const auto hold = users.Hold();
    if (!hold) return -1;
    users.Get_Memory_Map(list);
    if (const auto refused = refusal(list)) return *refused;
    auto& edited = list.Records[Find_User(list, name)];
    if (!stored.empty()) (void)Set_Record_Text(edited.Password, stored);
    edited.Role = user.Role;
    edited.Eula_Flag = user.Eula_Flag;
    (void)users.Set_Memory_Map(list);
    (void)users.Write_User_Data();
    return User_Success;
}

int Configuration_Manager::User_Delete(const std::vector<int>& positions) {
    DAQ_TRACE_SCOPE("Configuration_Manager::User_Delete");
    auto& users = Users();
    // The list read, checked and stored with its file is one access.
    const auto hold = users.Hold();
    if (!hold) return -1;
    User_Parameter_List before;
    users.Get_Memory_Map(before);
    // Checked before anything goes: a delete that names a built-in administrator removes nobody.
    std::vector<int> removed = positions;
    std::vector<int> kept_administrators;
    for (std::int32_t i = 0; i < before.Count; ++i) {
        if (!Is_Built_In_Administrator(Record_Text(before.Records[i].User_Name))) continue;
        if (std::find(positions.begin(), positions.end(), i) != positions.end()) {
            platform::trace::Debug_Output("User_Delete: a built-in administrator is never deleted\r\n");
            return User_Built_In_Administrator;
        }
        kept_administrators.push_back(i);
    }
    if (positions.empty() && !kept_administrators.empty()) {
        // "Everyone" is everyone else.
        for (std::int32_t i = 0; i < before.Count; ++i) {
            if (std::find(kept_administrators.begin(), kept_administrators.end(), i) ==
                kept_administrators.end())
                removed.push_back(i);
        }
        if (removed.empty()) return User_Success;
    }
    const int result = users.Delete_User_Data(removed);
    // A deleted user's settings (the sealed mail password among them) go with the account; the
    // logs and screen captures stay where they are, whichever media are in.
    User_Parameter_List after;
    users.Get_Memory_Map(after);
    for (std::int32_t i = 0; i < before.Count; ++i) {
        const std::wstring name = Record_Text(before.Records[i].User_Name);
        if (!Name_Taken(after, name)) Remove_Settings_Folder(name);
    }
    return result;
}

int Configuration_Manager::Users_List_Get(User_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Users_List_Get");
    Users().Get_Memory_Map(list);
    return 0;
}

int Configuration_Manager::User_Eula_Flag_Get(User_Parameters user) {
    DAQ_TRACE_SCOPE("Configuration_Manager::User_Eula_Flag_Get");
    User_Parameter_List list;
    Users().Get_Memory_Map(list);
    const int index = Find_User(list, Record_Text(user.User_Name));
    return index < 0 ? -1 : list.Records[index].Eula_Flag;
}

int Configuration_Manager::Get_Current_User_Info(User_Parameters& user) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Get_Current_User_Info");
    Put_Record_Text_Cut(user.User_Name, Current_User_Name);
    Put_Record_Text_Cut(user.Password, Current_Password);
    user.Role = Current_Role;
    return 0;
}

int Configuration_Manager::User_Login(const std::wstring& name, const std::wstring& password) {
    DAQ_TRACE_SCOPE("Configuration_Manager::User_Login");
    if (!User_Name_Is_Valid(name)) return User_Invalid_Input;
    User_Parameter_List list;
    Users().Get_Memory_Map(list);
    const int matched = Matching_User(list, name, password);
    if (matched < 0) return User_Login_Refused;

    const auto& user = list.Records[matched];
    Login_Flag = 1;
    Current_User_Name = name;
    Current_Role = user.Role;
    Current_Password = Record_Text(user.Password);
    // The user's folders are made only for a name that proved to be a user's.
    Make_User_Folders(*this, name);
    std::wstring folder = Get_Default_User_Config_Path();
    (void)String_Replace(folder, std::wstring(Guest_User), name);
    setCurrentPath(folder);
    Give_New_User_A_Data_Session();
    return User_Success;
}

int Configuration_Manager::User_Login_Without_Device(const std::wstring& name, const std::wstring& password) {
    DAQ_TRACE_SCOPE("Configuration_Manager::User_Login_Without_Device");
    if (!User_Name_Is_Valid(name)) return User_Invalid_Input;
    User_Parameter_List list;
    Users().Get_Memory_Map(list);
    const int matched = Matching_User(list, name, password);
    if (matched < 0) return User_Login_Refused;
    Login_Flag = 1;
    Current_User_Name = name;
    Current_Role = list.Records[matched].Role;
    Current_Password = Record_Text(list.Records[matched].Password);
    Make_User_Folders(*this, name);
    return User_Success;
}

int Configuration_Manager::User_Logout() {
    DAQ_TRACE_SCOPE("Configuration_Manager::User_Logout");
    Forget_Login();
    (void)Set_Current_User_Config_Path();
    // The guest never logs in: its folder gets its whole data session here, as a new user's
    // first log-in does, so that its logs name their rate too.
    Give_New_User_A_Data_Session();
    return 0;
}

void Configuration_Manager::Forget_Login() {
    Login_Flag = 0;
    Current_User_Name = Guest_User;
    Current_Role = -1;
}

int Configuration_Manager::User_Forgot_Password(const std::wstring& admin_name, const std::wstring& user_name,
                                                const std::wstring& admin_password,
                                                const std::wstring& new_password) {
    DAQ_TRACE_SCOPE("Configuration_Manager::User_Forgot_Password");
    auto& users = Users();
    // Its password is in the manual: nobody else sets it, whoever vouches.
    if (Is_Built_In_Administrator(user_name)) return User_Built_In_Administrator;
    if (!Password_Is_Valid(new_password)) return User_Invalid_Input;
    const auto stored = Hash_Password(new_password);
    if (!stored) return User_Hash_Failed;
    return users.Forgot_Password_Check(admin_name, user_name, admin_password, *stored);
}

int Configuration_Manager::User_Change_Password(const std::wstring& user_name,
                                                const std::wstring& old_password,
                                                const std::wstring& new_password) {
    DAQ_TRACE_SCOPE("Configuration_Manager::User_Change_Password");
    auto& users = Users();
    const std::wstring name = user_name.empty() ? Current_User_Name : user_name;
    // The old password is checked and the new one hashed without the list held (each takes long by
    // design); the list is then held, and stored only when the user's password is still the one
    // checked: one changed meanwhile is checked again.
    for (;;) {
        User_Parameter_List list;
        users.Get_Memory_Map(list);
        const int index = Find_User(list, name);
        if (index < 0) return User_Not_Found;
        if (!Password_Is_Valid(new_password)) return User_Invalid_Input;
        if (Is_Built_In_Administrator(name) && !Logged_In_As(name)) return User_Built_In_Administrator;
        const std::wstring checked = Record_Text(list.Records[index].Password);
        const bool administrator_reset = name != Current_User_Name && Logged_In_As_Administrator(list);
        if (!administrator_reset && !Verify_Password(old_password, checked)) return User_Wrong_Password;
        const auto stored = Hash_Password(new_password);
        if (!stored) return User_Hash_Failed;

        const auto hold = users.Hold();
        if (!hold) return -1;
        users.Get_Memory_Map(list);
        const int now = Find_User(list, name);
        if (now < 0) return User_Not_Found;
        if (Record_Text(list.Records[now].Password) != checked ||
            administrator_reset != (name != Current_User_Name && Logged_In_As_Administrator(list)))
            continue;
        (void)Set_Record_Text(list.Records[now].Password, *stored);
        (void)users.Set_Memory_Map(list);
        (void)users.Write_User_Data();
        if (name == Current_User_Name && Login_Flag == 1) Current_Password = *stored;
        return User_Success;
    }
}

}  // namespace Param_Store
