// One user's settings never reach another user: a user without a file of a kind reads that kind's
// defaults, whatever the previous user left in the shared area, and no settings file is written
// outside a user's settings folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/Settings_File_Codec.h"
#include "settings/testing/Settings_File_Checks.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

constexpr std::wstring_view Alice_Folder = L"/NANDFlash/0409/Profiles/alice/Config";
constexpr std::wstring_view Bob_Folder = L"/NANDFlash/0409/Profiles/bob/Config";

// One settings kind: how the first user changes it away from its defaults, and whether the kind,
// read again from the current user's file (as the server does at every request and the screen at
// a log-in), holds its defaults in the shared area that the other programs read.
struct Kind_Case {
    const char* kind;
    std::function<void(Configuration_Manager&)> set_non_default;
    // True when the kind, read as the current user, holds its defaults.
    std::function<bool(Configuration_Manager&)> reads_defaults;
};

const Kind_Case Kind_Cases[] = {
    {"e-mail",
     [](Configuration_Manager& m) {
         Email_Setting_Parameters record;
         Put_Record_Text_Cut(record.SMTP_Server, L"smtp.alice.test");
         Put_Record_Text_Cut(record.Login_Password, L"alice-secret");
         Put_Record_Text_Cut(record.Port, L"2525");
         ASSERT_EQ(m.Email_Settings_Set(record), 0);
     },
     [](Configuration_Manager& m) {
         Email_Setting_Parameter_List list;
         (void)m.Initialize_EmailSetting(list, true);
         (void)m.Email_Settings_Get(list);
         // The e-mail kind's new area: count 0 and every text empty.
         return list.Count == 0 && Record_Text(list.Records[0].SMTP_Server).empty() &&
                Record_Text(list.Records[0].Login_Password).empty() &&
                Record_Text(list.Records[0].Port).empty();
     }},
    {"screen options",
     [](Configuration_Manager& m) {
         Screen_Option_Parameter_List list;
         (void)m.Initialize_ScreenOption(list);
         Screen_Option_Parameters record;
         record.Screen_Timeout = 5;
         record.Brightness = 40;
         ASSERT_EQ(m.Screen_Option_Set(record), 0);
     },
     [](Configuration_Manager& m) {
         Screen_Option_Parameter_List list;
         (void)m.Initialize_ScreenOption(list);
         (void)m.Screen_Option_Get(list);
         const Screen_Option_Parameters defaults;
         return list.Count == 1 && list.Records[0].Screen_Timeout == defaults.Screen_Timeout &&
                list.Records[0].Brightness == defaults.Brightness;
     }},
    {"language and clock",
     [](Configuration_Manager& m) {
         Language_Parameter_List list;
         (void)m.Initialize_Language(list);
         Language_Parameters record;
         record.Clock_24_Hour = !Language_Parameters{}.Clock_24_Hour;
         ASSERT_EQ(m.Language_Settings_Set(record, -1), 0);
     },
     [](Configuration_Manager& m) {
         Language_Parameter_List list;
         (void)m.Initialize_Language(list);
         (void)m.Language_Settings_Get(list);
         return list.Count == 1 && list.Records[0].Clock_24_Hour == Language_Parameters{}.Clock_24_Hour;
     }},
    {"communication",
     [](Configuration_Manager& m) {
         Communication_Parameter_List list;
         (void)m.Initialize_Communication(list);
         Communication_Parameters record;
         Put_Record_Text_Cut(record.WiFi_Key, L"alice-wifi-key");
         Put_Record_Text_Cut(record.IP_Address[0], L"10.1.2.3");
         ASSERT_EQ(m.Communication_Configuration_Set(record), 0);
     },
     [](Configuration_Manager& m) {
         Communication_Parameter_List list;
         (void)m.Initialize_Communication(list);
         (void)m.Communication_Configuration_Get(list);
         const Communication_Parameters defaults;
         return list.Count == 1 && Record_Text(list.Records[0].WiFi_Key) == Record_Text(defaults.WiFi_Key) &&
                Record_Text(list.Records[0].IP_Address[0]) == Record_Text(defaults.IP_Address[0]);
     }},
    {"data session",
     [](Configuration_Manager& m) {
         Data_Session_Parameter_List list;
         (void)m.Initialize_DataSession(list, false);
         Data_Session_Parameters record;
         record.Sampling_Rate_Index = Data_Session_Parameters{}.Sampling_Rate_Index + 3;
         record.Logging_Mode = Data_Session_Parameters{}.Logging_Mode + 1;
         ASSERT_EQ(m.Data_Session_Set(record), 0);
     },
     [](Configuration_Manager& m) {
         (void)m.Initialize_Data_Session(true);
         Data_Session_Parameter_List list;
         (void)m.Data_Session_Get(list);
         const Data_Session_Parameters defaults;
         return list.Count == 1 && list.Records[0].Sampling_Rate_Index == defaults.Sampling_Rate_Index &&
                list.Records[0].Logging_Mode == defaults.Logging_Mode;
     }},
    {"trigger",
     [](Configuration_Manager& m) {
         (void)m.Initialize_Trigger(true);
         Trigger_Parameters record;
         record.Event_Type[0] = 2;
         record.Repeat = true;
         ASSERT_EQ(m.Trigger_Settings_Set(record), 0);
     },
     [](Configuration_Manager& m) {
         (void)m.Initialize_Trigger(true);
         Trigger_Parameter_List list;
         (void)m.Trigger_Settings_Get(list);
         return list.Count == 1 && list.Records[0].Event_Type[0] == 0 && !list.Records[0].Repeat;
     }},
    {"channels",
     [](Configuration_Manager& m) {
         (void)m.Initialize_Channel(true);
         Channel_Parameters record;
         Put_Record_Text_Cut(record.Channel_Name, L"AliceOven");
         record.Channel_Type = 1;
         ASSERT_EQ(m.Channel_Settings_Set(record), 0);
     },
     [](Configuration_Manager& m) {
         auto list = m.Initialize_Channel(true);
         return list && list->Count == 0;
     }},
};

class User_Settings_Isolation : public Settings_Test {
protected:
    void SetUp() override {
        Make_Folders(Alice_Folder);
        Make_Folders(Bob_Folder);
        ASSERT_EQ(Configuration_Manager::Set_Current_Language_ID(L"0409"), Registry_Success);
    }
};

// The first user saves every kind; the second user, whose folder holds no file, reads the
// defaults of every kind, through the same shared areas, and the first user's files are untouched.
TEST_F(User_Settings_Isolation, AUserWithoutFilesReadsEveryKindsDefaults) {
    for (const Kind_Case& c : Kind_Cases) {
        SCOPED_TRACE(c.kind);
        Configuration_Manager alice;
        Configuration_Manager::setCurrentPath(std::wstring(Alice_Folder));
        c.set_non_default(alice);
        ASSERT_FALSE(c.reads_defaults(alice)) << "the first user's change did not hold";

        Configuration_Manager bob;
        Configuration_Manager::setCurrentPath(std::wstring(Bob_Folder));
        EXPECT_TRUE(c.reads_defaults(bob));

        Configuration_Manager::setCurrentPath(std::wstring(Alice_Folder));
        EXPECT_FALSE(c.reads_defaults(alice)) << "the first user's file was lost";
    }
    EXPECT_TRUE(platform::fs::Find_Files(std::wstring(Bob_Folder) + L"/*.*").empty());
}

// Point of the fault: the administrator's mail password stays in the area; a user without an
// e-mail file who saves another field must not write that password into a file of his own.
TEST_F(User_Settings_Isolation, AnotherUsersMailPasswordNeverReachesAFile) {
    Configuration_Manager admin;
    Configuration_Manager::setCurrentPath(std::wstring(Alice_Folder));
    Email_Setting_Parameter_List list;
    (void)admin.Initialize_EmailSetting(list, true);
    Put_Record_Text_Cut(list.Records[0].Login_Password, L"admin-mail-pw");
    ASSERT_EQ(admin.Email_Settings_Set(list.Records[0]), 0);

    Configuration_Manager guest;
    Configuration_Manager::setCurrentPath(std::wstring(Bob_Folder));
    (void)guest.Initialize_EmailSetting(list, true);
    Put_Record_Text_Cut(list.Records[0].SMTP_Server, L"smtp.other.test");
    ASSERT_EQ(guest.Email_Settings_Set(list.Records[0]), 0);

    const std::string guest_file = Read_File(std::wstring(Bob_Folder) + L"/EmailSettingConf.txt");
    EXPECT_NE(guest_file.find("smtp.other.test"), std::string::npos) << guest_file;
    EXPECT_EQ(guest_file.find("admin-mail-pw"), std::string::npos) << guest_file;
}

// A process that does not know its user (the engine, at its start) has no e-mail file to read: it
// leaves the area, which the mail client reads, as the user's programs filled it.
TEST_F(User_Settings_Isolation, AProcessWithoutAUserLeavesTheMailArea) {
    Configuration_Manager screen;
    Configuration_Manager::setCurrentPath(std::wstring(Alice_Folder));
    Email_Setting_Parameter_List list;
    (void)screen.Initialize_EmailSetting(list, true);
    Put_Record_Text_Cut(list.Records[0].SMTP_Server, L"smtp.alice.test");
    ASSERT_EQ(screen.Email_Settings_Set(list.Records[0]), 0);

    Configuration_Manager engine;
    Configuration_Manager::setCurrentPath(L"");
    EXPECT_FALSE(engine.Initialize_EmailSetting(list, true));
    EXPECT_EQ(Record_Text(list.Records[0].SMTP_Server), L"smtp.alice.test");
}

// A process that does not know its user, or a folder that is no user's, writes no settings file:
// before, such writes landed at the device root or in the profiles folder.
TEST_F(User_Settings_Isolation, SettingsOutsideAUsersFolderAreRefused) {
    const struct {
        const char* what;
        std::wstring folder;
    } cases[] = {
        {"no folder", L""},
        {"the profiles folder", L"/NANDFlash/0409/Profiles"},
        {"a folder without a language", L"/NANDFlash//Profiles/GUEST/Config"},
        {"a name that leaves the profiles", L"/NANDFlash/0409/Profiles/../Config"},
        {"a user without a profile folder", L"/NANDFlash/0409/Profiles/ghost/Config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Configuration_Manager m;
        Configuration_Manager::setCurrentPath(c.folder);
        Screen_Option_Parameter_List screens;
        (void)m.Initialize_ScreenOption(screens);
        Screen_Option_Parameters record;
        record.Brightness = 55;
        (void)m.Screen_Option_Set(record);
        Email_Setting_Parameters mail;
        (void)m.Email_Settings_Set(mail);
        for (const auto& entry : std::filesystem::directory_iterator(root_.Path())) {
            EXPECT_FALSE(entry.is_regular_file()) << entry.path();
        }
        EXPECT_TRUE(platform::fs::Find_Files(L"/NANDFlash/*.txt").empty());
        EXPECT_TRUE(platform::fs::Find_Files(L"/NANDFlash/0409/Profiles/*.txt").empty());
        EXPECT_EQ(platform::fs::Get_File_Attributes(L"/NANDFlash/0409/Profiles/ghost"),
                  platform::fs::Invalid_Attributes);
    }
}

TEST(User_Settings_Folder_Test, OnlyAUsersConfigFolderIsOne) {
    const struct {
        std::wstring_view folder;
        bool is_one;
    } cases[] = {
        {L"/NANDFlash/0409/Profiles/GUEST/Config", true},
        {L"\\NANDFlash\\040C\\profiles\\anna\\config", true},
        {L"/NANDFlash/0409/Profiles/anna/Config/", true},
        {L"", false},
        {L"/", false},
        {L"/NANDFlash/0409/Profiles", false},
        {L"/NANDFlash/0409/Profiles/Config", false},
        {L"/NANDFlash//Profiles/GUEST/Config", false},
        {L"/NANDFlash/0409/Profiles/../Config", false},
        {L"/SDMemory/0409/Profiles/anna/Config", false},
        {L"/NANDFlash/0409/Profiles/anna/Log", false},
        {L"NANDFlash/0409/Profiles/anna/Config", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Is_User_Settings_Folder(c.folder), c.is_one) << platform::To_Utf8(c.folder);
    }
}

// The guest's folder is the one written while nobody is logged in: no account may have it.
TEST_F(User_Settings_Isolation, GuestIsReservedInAnyLetterCase) {
    Configuration_Manager m;
    User_Parameter_List users;
    (void)m.Initialize_User(users);
    for (const wchar_t* name : {L"guest", L"Guest", L"GUEST", L"gUeSt"}) {
        User_Parameters user;
        Put_Record_Text_Cut(user.User_Name, name);
        Put_Record_Text_Cut(user.Password, L"pw12");
        EXPECT_EQ(m.Save_User(user), User_Name_Exists) << platform::To_Utf8(name);
    }
    User_Parameters user;
    Put_Record_Text_Cut(user.User_Name, L"guests");
    Put_Record_Text_Cut(user.Password, L"pw12");
    EXPECT_EQ(m.Save_User(user), User_Success);
}

}  // namespace
}  // namespace Param_Store::testing
