#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/fs/Device_Path.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/session/Session_Record.h"
#include "settings/testing/Settings_File_Checks.h"
#include "settings/testing/Settings_Test_Support.h"
#include "settings/users/Credentials.h"

namespace Param_Store::testing {
namespace {

constexpr std::wstring_view User_File = L"/NANDFlash/0409/Profiles/UserConf.txt";

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    if (start < text.size()) parts.push_back(text.substr(start));
    return parts;
}

User_Parameters User(std::wstring_view name, std::wstring_view password, std::int32_t role = 1,
                     std::int32_t eula = 1) {
    User_Parameters user;
    Put_Record_Text_Cut(user.User_Name, name);
    Put_Record_Text_Cut(user.Password, password);
    user.Role = role;
    user.Eula_Flag = eula;
    return user;
}

std::vector<std::wstring> Names(const User_Parameter_List& list) {
    std::vector<std::wstring> names;
    for (std::int32_t i = 0; i < list.Count; ++i) names.push_back(Record_Text(list.Records[i].User_Name));
    return names;
}

std::wstring Registry_User() {
    auto key =
        platform::registry::Key::Open(platform::registry::Root::Local_Machine, registry_values::Device_Key);
    std::wstring name;
    if (key) (void)key->Get_Text(registry_values::Current_Path, name, registry_values::Current_Path_Bytes);
    return name;
}

// A device whose "0409" user list holds the built-in administrator.
class Users_Test : public Settings_Test {
protected:
    Users_Test() {
        Make_Folders(L"/NANDFlash");
        (void)manager_.Initialize_User(list_);
    }

    // Every line of the user file: the password field holds the stored form only.
    void Expect_No_Clear_Password(const std::vector<std::string>& clear_passwords) {
        for (const auto& line : Split(Read_File(User_File), "\r\n")) {
            const auto fields = Split(line, ";");
            ASSERT_EQ(fields.size(), 4u) << line;
            EXPECT_TRUE(Is_Password_Hash(platform::From_Utf8(fields[1]))) << line;
            for (const auto& clear : clear_passwords)
                EXPECT_EQ(line.find(";" + clear + ";"), std::string::npos);
        }
    }

    Configuration_Manager manager_;
    User_Parameter_List list_;
};

TEST_F(Users_Test, FirstStartCreatesTheBuiltInAdministrator) {
    ASSERT_EQ(Names(list_), std::vector<std::wstring>{L"kavri"});
    EXPECT_EQ(list_.Records[0].Role, 0);
    EXPECT_EQ(list_.Records[0].Eula_Flag, 1);
    EXPECT_TRUE(Verify_Password(L"brisk", Record_Text(list_.Records[0].Password)));

    const auto lines = Split(Read_File(User_File), "\r\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("kavri;$")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(";0;1")) << lines[0];
    Expect_No_Clear_Password({"brisk"});
    for (auto sub : {L"Config", L"Log", L"System_Log", L"Channel_Data", L"Screen_Capture", L"Diagnostics"}) {
        EXPECT_TRUE(Folder_Exists(L"/NANDFlash/0409/Profiles/kavri/" + std::wstring(sub)));
        EXPECT_TRUE(Folder_Exists(L"/NANDFlash/0409/Profiles/GUEST/" + std::wstring(sub)));
    }

    // The next start reads the file: the same list, no second administrator.
    Configuration_Manager later;
    User_Parameter_List read;
    EXPECT_TRUE(later.Initialize_User(read));
    EXPECT_EQ(Names(read), std::vector<std::wstring>{L"kavri"});
    EXPECT_EQ(Record_Text(read.Records[0].Password), Record_Text(list_.Records[0].Password));
}

TEST_F(Users_Test, LogInChecksNameAndPasswordAndRefusesEachWithItsStatus) {
    EXPECT_EQ(manager_.Save_User(User(L"tech01", L"s3cret")), 0);
    const auto folders_before = platform::fs::Find_Files(L"/NANDFlash/0409/Profiles/*");

    struct Case {
        std::wstring name;
        std::wstring password;
        int status;
    };
    const Case refused[] = {
        // clang-format off
        {L"kavri", L"wrong", User_Login_Refused},
        {L"kavri", L"Brisk", User_Login_Refused},
        {L"Kavri", L"brisk", User_Login_Refused},
        {L"kavri", L"", User_Login_Refused},
        {L"mallory", L"brisk", User_Login_Refused},
        {L"tech01", L"brisk", User_Login_Refused},
        {L"../kavri", L"brisk", User_Invalid_Input},
        {L"..", L"brisk", User_Invalid_Input},
        {L"a/b", L"brisk", User_Invalid_Input},
        {L"", L"brisk", User_Invalid_Input},
        // clang-format on
    };
    for (const auto& c : refused) {
        EXPECT_EQ(manager_.User_Login(c.name, c.password), c.status) << platform::To_Utf8(c.name);
        User_Parameters current;
        EXPECT_EQ(manager_.Get_Current_User_Info(current), 0);
        EXPECT_EQ(Record_Text(current.User_Name), L"GUEST");
        EXPECT_EQ(current.Role, -1);
    }
    // Nothing was created for the names typed, and nobody became the device's user.
    EXPECT_EQ(platform::fs::Find_Files(L"/NANDFlash/0409/Profiles/*").size(), folders_before.size());
    EXPECT_FALSE(Folder_Exists(L"/NANDFlash/0409/Profiles/mallory"));
    EXPECT_NE(Registry_User(), L"kavri");
    EXPECT_FALSE(Folder_Exists(L"/NANDFlash/0409/kavri"));

    ASSERT_EQ(manager_.User_Login(L"tech01", L"s3cret"), 0);
    User_Parameters current;
    EXPECT_EQ(manager_.Get_Current_User_Info(current), 0);
    EXPECT_EQ(Record_Text(current.User_Name), L"tech01");
    EXPECT_EQ(current.Role, 1);
    // The object keeps the stored form, never the password typed.
    EXPECT_TRUE(Is_Password_Hash(Record_Text(current.Password)));
    std::wstring settings;
    Configuration_Manager::getCurrentPath(settings);
    EXPECT_EQ(settings, L"/NANDFlash/0409/Profiles/tech01/Config");
    // The device's current user is the session's: the screen's log-in opens it next.
    EXPECT_NE(Registry_User(), L"tech01");
    ASSERT_TRUE(Session_Record::Screen_Session_Opened(L"tech01"));
    EXPECT_EQ(Registry_User(), L"tech01");

    // A failed attempt afterwards leaves the logged-in user as it was.
    EXPECT_EQ(manager_.User_Login(L"kavri", L"wrong"), User_Login_Refused);
    EXPECT_EQ(manager_.Get_Current_Path(), L"/NANDFlash/0409/Profiles/tech01/");
}

TEST_F(Users_Test, LogOutReturnsToGuestEverywhere) {
    ASSERT_EQ(manager_.User_Login(L"kavri", L"brisk"), 0);
    EXPECT_EQ(manager_.User_Logout(), 0);
    User_Parameters current;
    (void)manager_.Get_Current_User_Info(current);
    EXPECT_EQ(Record_Text(current.User_Name), L"GUEST");
    EXPECT_EQ(current.Role, -1);
    EXPECT_EQ(Registry_User(), L"GUEST");
    std::wstring settings;
    Configuration_Manager::getCurrentPath(settings);
    EXPECT_EQ(settings, L"/NANDFlash/0409/Profiles/GUEST/Config");
    // The guest, who never logs in, has a whole data session as a new user's first log-in gives
    // one: its logs name their rates.
    Data_Session_Parameter_List session;
    ASSERT_TRUE(Configuration_Manager{}.Initialize_DataSession(session, false));
    EXPECT_EQ(Record_Text(session.Records[0].Sampling_Rate_Name), L"125 Samples/Sec");
    EXPECT_EQ(Record_Text(session.Records[0].Logging_Rate_Name), L"125 Samples/Sec");
    // A failed log-in after the log-out does not bring the last user back.
    EXPECT_EQ(manager_.User_Login(L"kavri", L"nope"), User_Login_Refused);
    EXPECT_EQ(manager_.Get_Current_Path(), L"/NANDFlash/0409/Profiles/GUEST/");
}

TEST_F(Users_Test, SaveUserRefusesDuplicatesBadNamesAndAnEleventhUser) {
    // A name that differs from a user's only in letter case names the same profile folder on the
    // device, so it is taken as well.
    for (const wchar_t* taken : {L"kavri", L"KAVRI", L"Kavri", L"kAVRi"}) {
        EXPECT_EQ(manager_.Save_User(User(taken, L"other")), User_Name_Exists) << platform::To_Utf8(taken);
    }

    struct Case {
        std::wstring name;
        std::wstring password;
    };
    const Case invalid[] = {
        // clang-format off
        {L"../escape", L"pw"},
        {L"a\\b", L"pw"},
        {L"c:d", L"pw"},
        {L"semi;colon", L"pw"},
        {L"", L"pw"},
        {L"fine", L""},
        {L"fine", L"p;w"},
        {L"fine", std::wstring(32, L'p')},
        // clang-format on
    };
    for (const auto& c : invalid) {
        EXPECT_EQ(manager_.Save_User(User(c.name, c.password)), User_Invalid_Input)
            << platform::To_Utf8(c.name);
    }
    EXPECT_FALSE(Folder_Exists(L"/NANDFlash/0409/escape"));
    EXPECT_FALSE(Folder_Exists(L"/NANDFlash/0409/Profiles/fine"));

    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(manager_.Save_User(User(L"user" + std::to_wstring(i), L"pw" + std::to_wstring(i))), 0);
    User_Parameter_List list;
    (void)manager_.Users_List_Get(list);
    ASSERT_EQ(list.Count, 10);
    EXPECT_TRUE(Folder_Exists(L"/NANDFlash/0409/Profiles/user9/Config"));

    EXPECT_EQ(manager_.Save_User(User(L"eleventh", L"pw")), User_List_Full);
    // Full is not "name exists", also for a name that exists.
    EXPECT_EQ(manager_.Save_User(User(L"kavri", L"pw")), User_List_Full);
    (void)manager_.Users_List_Get(list);
    EXPECT_EQ(list.Count, 10);
    EXPECT_FALSE(Folder_Exists(L"/NANDFlash/0409/Profiles/eleventh"));
    EXPECT_EQ(manager_.User_Login(L"eleventh", L"pw"), User_Login_Refused);

    EXPECT_EQ(Split(Read_File(User_File), "\r\n").size(), 10u);
    Expect_No_Clear_Password({"brisk", "other", "pw2", "pw9"});
    EXPECT_EQ(manager_.User_Login(L"user9", L"pw9"), 0);
}

TEST_F(Users_Test, UsersStoredInOneProcessAreReadInAnother) {
    ASSERT_EQ(manager_.Save_User(User(L"operator", L"op", 1, 0)), 0);
    ASSERT_EQ(manager_.Save_User(User(L"山川花", L"山川花", 0, 7)), 0);
    auto peer = platform::testing::Child_Process("settings_users_peer", {"users"});
    EXPECT_EQ(Next_Line(peer), "read 1");
    EXPECT_EQ(Next_Line(peer), "kavri 0 1");
    EXPECT_EQ(Next_Line(peer), "operator 1 0");
    EXPECT_EQ(Next_Line(peer), "山川花 0 7");
    EXPECT_EQ(peer.Wait(), 0);
}

TEST_F(Users_Test, EditUserKeepsOrReplacesThePassword) {
    ASSERT_EQ(manager_.Save_User(User(L"bob", L"first", 1, 1)), 0);
    EXPECT_EQ(manager_.Edit_User(User(L"bob", L"", 0, 5)), 0);
    EXPECT_EQ(manager_.User_Eula_Flag_Get(User(L"bob", L"")), 5);
    EXPECT_EQ(manager_.User_Login(L"bob", L"first"), 0);
    User_Parameters current;
    (void)manager_.Get_Current_User_Info(current);
    EXPECT_EQ(current.Role, 0);

    EXPECT_EQ(manager_.Edit_User(User(L"bob", L"second", 1, 5)), 0);
    EXPECT_EQ(manager_.User_Login(L"bob", L"first"), User_Login_Refused);
    EXPECT_EQ(manager_.User_Login(L"bob", L"second"), 0);
    EXPECT_EQ(manager_.Edit_User(User(L"bob", L"bad;pw", 1, 5)), User_Invalid_Input);
    // No such user: nothing changes.
    EXPECT_EQ(manager_.Edit_User(User(L"nobody", L"pw", 0, 0)), 0);
    EXPECT_EQ(manager_.User_Eula_Flag_Get(User(L"nobody", L"")), -1);
    Expect_No_Clear_Password({"first", "second"});
}

TEST_F(Users_Test, DeleteRemovesPositionsOrEveryone) {
    for (auto name : {L"A", L"B", L"C"}) ASSERT_EQ(manager_.Save_User(User(name, L"pw")), 0);
    // kavri, A, B, C: positions 1 and 2 go; repeated and unknown positions are ignored.
    EXPECT_EQ(manager_.User_Delete({1, 2, 2, 7, -1}), 0);
    User_Parameter_List list;
    (void)manager_.Users_List_Get(list);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"kavri", L"C"}));
    EXPECT_EQ(Split(Read_File(User_File), "\r\n").size(), 2u);

    // Everyone is everyone but the built-in administrator.
    EXPECT_EQ(manager_.User_Delete({}), 0);
    (void)manager_.Users_List_Get(list);
    EXPECT_EQ(Names(list), std::vector<std::wstring>{L"kavri"});
    EXPECT_EQ(Split(Read_File(User_File), "\r\n").size(), 1u);
}

// Every language's built-in administrator (the language table's) is neither deleted nor given a
// password by another user, whatever the caller: the screen, the server and the library's own
// callers meet the same refusal, nothing changed. Only itself changes its password.
TEST_F(Users_Test, NoLanguagesBuiltInAdministratorIsDeletedOrGivenAPasswordByAnother) {
    // A list as a language's first start and later additions leave it: the table's administrators
    // of English, German and Japanese, an administrator added later and an ordinary user.
    for (const auto& [name, password, role] : {std::tuple{L"ywo", L"ywo", 0},
                                               {L"山川花", L"山川花", 0},
                                               {L"boss", L"bosspw", 0},
                                               {L"bob", L"bobpw", 1}}) {
        ASSERT_EQ(manager_.Save_User(User(name, password, role)), 0);
    }
    EXPECT_TRUE(Configuration_Manager::Is_Built_In_Administrator(L"YWO"));
    EXPECT_FALSE(Configuration_Manager::Is_Built_In_Administrator(L"boss"));
    const auto file_before = Read_File(User_File);
    ASSERT_EQ(manager_.User_Login(L"boss", L"bosspw"), 0);
    // kavri 0, ywo 1, 山川花 2, boss 3, bob 4.
    for (const wchar_t* administrator : {L"kavri", L"ywo", L"山川花"}) {
        SCOPED_TRACE(platform::To_Utf8(administrator));
        EXPECT_EQ(manager_.User_Change_Password(administrator, L"", L"taken"), User_Built_In_Administrator);
        EXPECT_EQ(manager_.User_Forgot_Password(L"boss", administrator, L"bosspw", L"taken"),
                  User_Built_In_Administrator);
        EXPECT_EQ(manager_.Edit_User(User(administrator, L"taken", 0)), User_Built_In_Administrator);
        EXPECT_EQ(manager_.Edit_User(User(administrator, L"", 1)), User_Built_In_Administrator);
    }
    // A delete that names one of them deletes nobody, bob beside them included.
    for (const std::vector<int>& positions : {std::vector<int>{0}, {1, 4}, {2}}) {
        EXPECT_EQ(manager_.User_Delete(positions), User_Built_In_Administrator);
    }
    EXPECT_EQ(Read_File(User_File), file_before);
    for (const wchar_t* administrator : {L"ywo", L"山川花"}) {
        EXPECT_EQ(manager_.User_Login(administrator, administrator), 0);
        const std::wstring folder = std::wstring(L"/NANDFlash/0409/Profiles/") + administrator + L"/Config";
        EXPECT_NE(Configuration_Manager::Directory_Exists(folder.c_str()), 0);
    }
    // Itself, with its old password: its own password changes.
    ASSERT_EQ(manager_.User_Login(L"ywo", L"ywo"), 0);
    EXPECT_EQ(manager_.User_Change_Password(L"ywo", L"wrong", L"mine"), User_Wrong_Password);
    EXPECT_EQ(manager_.User_Change_Password(L"ywo", L"ywo", L"mine"), 0);
    EXPECT_EQ(manager_.User_Login(L"ywo", L"mine"), 0);
    // The others go.
    EXPECT_EQ(manager_.User_Delete({3, 4}), 0);
    User_Parameter_List list;
    (void)manager_.Users_List_Get(list);
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"kavri", L"ywo", L"山川花"}));
}

TEST_F(Users_Test, ForgotPasswordNeedsAnAdministrator) {
    ASSERT_EQ(manager_.Save_User(User(L"bob", L"old")), 0);
    ASSERT_EQ(manager_.Save_User(User(L"eve", L"evil", 1)), 0);
    struct Case {
        std::wstring admin, user, admin_password;
        int status;
    };
    const Case cases[] = {
        // clang-format off
        {L"kavri", L"nobody", L"brisk", -1},
        {L"kavri", L"bob", L"wrong", -2},
        {L"eve", L"bob", L"evil", -2},  // right password, but not an administrator
        {L"kavri", L"nobody", L"wrong", -3},
        {L"ghost", L"nobody", L"x", -3},
        // clang-format on
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager_.User_Forgot_Password(c.admin, c.user, c.admin_password, L"new"), c.status)
            << platform::To_Utf8(c.admin) << " " << platform::To_Utf8(c.user);
        EXPECT_EQ(manager_.User_Login(L"bob", L"old"), 0);
    }
    EXPECT_EQ(manager_.User_Forgot_Password(L"kavri", L"bob", L"brisk", L"bad;pw"), User_Invalid_Input);
    EXPECT_EQ(manager_.User_Forgot_Password(L"kavri", L"bob", L"brisk", L"new"), 0);
    EXPECT_EQ(manager_.User_Login(L"bob", L"old"), User_Login_Refused);
    EXPECT_EQ(manager_.User_Login(L"bob", L"new"), 0);
    Expect_No_Clear_Password({"new", "old", "evil"});
}

TEST_F(Users_Test, ChangePasswordChangesOnlyTheNamedUser) {
    ASSERT_EQ(manager_.Save_User(User(L"bob", L"bobpw")), 0);
    ASSERT_EQ(manager_.Save_User(User(L"carol", L"carolpw")), 0);
    ASSERT_EQ(manager_.User_Login(L"bob", L"bobpw"), 0);

    // An ordinary user: the old password is checked, also for another user.
    EXPECT_EQ(manager_.User_Change_Password(L"carol", L"guess", L"taken"), User_Wrong_Password);
    EXPECT_EQ(manager_.User_Change_Password(L"bob", L"wrong", L"bob2"), User_Wrong_Password);
    EXPECT_EQ(manager_.User_Change_Password(L"nobody", L"x", L"y"), User_Not_Found);
    EXPECT_EQ(manager_.User_Change_Password(L"bob", L"bobpw", L"a;b"), User_Invalid_Input);
    // The named user only: the logged-in bob keeps his password when carol's changes.
    EXPECT_EQ(manager_.User_Change_Password(L"carol", L"carolpw", L"carol2"), 0);
    EXPECT_EQ(manager_.User_Login(L"bob", L"bobpw"), 0);
    EXPECT_EQ(manager_.User_Login(L"carol", L"carol2"), 0);

    // An empty name is the object's own user.
    ASSERT_EQ(manager_.User_Login(L"bob", L"bobpw"), 0);
    EXPECT_EQ(manager_.User_Change_Password(L"", L"bobpw", L"bob2"), 0);
    User_Parameters current;
    (void)manager_.Get_Current_User_Info(current);
    EXPECT_TRUE(Verify_Password(L"bob2", Record_Text(current.Password)));

    // A logged-in administrator resets another user without the old password, not their own.
    ASSERT_EQ(manager_.User_Login(L"kavri", L"brisk"), 0);
    EXPECT_EQ(manager_.User_Change_Password(L"bob", L"", L"reset"), 0);
    EXPECT_EQ(manager_.User_Change_Password(L"kavri", L"", L"mine"), User_Wrong_Password);
    EXPECT_EQ(manager_.User_Login(L"bob", L"reset"), 0);
    EXPECT_EQ(manager_.User_Login(L"carol", L"carol2"), 0);
    EXPECT_EQ(manager_.User_Login(L"kavri", L"brisk"), 0);
    Expect_No_Clear_Password({"bob2", "reset", "carol2", "brisk"});
}

TEST_F(Users_Test, ClearPasswordsOfAnOlderUserFileAreHashedOnReading) {
    auto host = platform::fs::Host_Path(User_File);
    ASSERT_TRUE(host);
    {
        std::ofstream file(*host, std::ios::binary | std::ios::trunc);
        file << "kavri;brisk;0;1\r\nold;secret;1;0\r\n";
    }
    Configuration_Manager later;
    User_Parameter_List list;
    EXPECT_TRUE(later.Initialize_User(list));
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"kavri", L"old"}));
    Expect_No_Clear_Password({"brisk", "secret"});
    EXPECT_EQ(later.User_Login(L"old", L"secret"), 0);
    EXPECT_EQ(later.User_Login(L"kavri", L"brisk"), 0);
}

TEST_F(Users_Test, LogInInOneProcessSelectsTheFoldersOfAnother) {
    // The session lives while a program holds it, as the device's programs do.
    (void)Session_Record::Read();
    // The programs load the language list at their start: the device has had its first start.
    ASSERT_EQ(manager_.Initialize_Language_List().size(), 9u);
    ASSERT_TRUE(manager_.Initialize_User(list_));
    ASSERT_EQ(manager_.Save_User(User(L"Logan", L"pw")), 0);
    auto peer = platform::testing::Child_Process("settings_users_peer", {"login", "Logan", "pw"});
    ASSERT_EQ(Next_Line(peer), "login 0");
    EXPECT_EQ(peer.Wait(), 0);

    // Reading the path moves nothing here; following the device does.
    Configuration_Manager other;
    std::wstring settings;
    Configuration_Manager::getCurrentPath(settings);
    const std::wstring before = settings;
    EXPECT_EQ(other.Get_Current_Path(), L"/NANDFlash/0409/Profiles/Logan/");
    Configuration_Manager::getCurrentPath(settings);
    EXPECT_EQ(settings, before);
    (void)other.Set_Current_User_Config_Path();
    Configuration_Manager::getCurrentPath(settings);
    EXPECT_EQ(settings, L"/NANDFlash/0409/Profiles/Logan/Config");

    // And back: this process logs in, another process follows.
    ASSERT_EQ(manager_.User_Login(L"kavri", L"brisk"), 0);
    ASSERT_TRUE(Session_Record::Screen_Session_Opened(L"kavri"));
    auto follower = platform::testing::Child_Process("settings_users_peer", {"current-path"});
    EXPECT_EQ(Next_Line(follower), "path /NANDFlash/0409/Profiles/kavri/");
    EXPECT_EQ(Next_Line(follower), "settings /NANDFlash/0409/Profiles");
    EXPECT_EQ(Next_Line(follower), "followed /NANDFlash/0409/Profiles/kavri/Config");

    // A refused log-in elsewhere changes nothing here.
    auto refused = platform::testing::Child_Process("settings_users_peer", {"login", "../kavri", "brisk"});
    EXPECT_EQ(Next_Line(refused), "login " + std::to_string(User_Invalid_Input));
    EXPECT_EQ(other.Get_Current_Path(), L"/NANDFlash/0409/Profiles/kavri/");
}

}  // namespace
}  // namespace Param_Store::testing

namespace Param_Store::testing {
namespace {

using Users_Without_Initialize_Test = Settings_Test;

TEST_F(Users_Without_Initialize_Test, SavingBeforeInitializeKeepsTheUsersOfTheFile) {
    Make_Folders(L"/NANDFlash/0409/Profiles");
    (void)Configuration_Manager::Set_Current_Language_ID(L"0409");
    const auto stored = Hash_Password(L"brisk");
    ASSERT_TRUE(stored);
    auto host = platform::fs::Host_Path(User_File);
    ASSERT_TRUE(host);
    {
        std::ofstream file(*host, std::ios::binary | std::ios::trunc);
        file << "kavri;" << platform::To_Utf8(*stored) << ";0;1\r\n";
    }
    // No process holds "UserMemory": it comes up empty.
    Configuration_Manager manager;
    EXPECT_EQ(manager.Save_User(User(L"tech01", L"pw")), 0);
    EXPECT_EQ(Split(Read_File(User_File), "\r\n").size(), 2u);
    EXPECT_EQ(manager.User_Login(L"kavri", L"brisk"), 0);
}

}  // namespace
}  // namespace Param_Store::testing
