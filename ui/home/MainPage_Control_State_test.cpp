// The home page's controls in the state the operator finds them in, driven by touches: the
// language page in the language the device runs in and with its clock, the own-password change
// opened over the device settings, the storage icon after a data session is saved, and the
// status bar after a log-out.

#include <gtest/gtest.h>

#include <string>

#include "platform/clock/Clock.h"
#include "settings/Record_Text.h"
#include "ui/app/testing/Page_Look_Test_Support.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"

namespace mainpage_control_state_test {

using namespace home_test;

class Home_Control_State : public Loaded_Home_Page {
protected:
    std::unique_ptr<Test_Driver> driver;

    void SetUp() override {
        Loaded_Home_Page::SetUp();
        if (HasFatalFailure()) return;
        driver = std::make_unique<Test_Driver>(page);
    }

    void TearDown() override {
        driver.reset();
        Loaded_Home_Page::TearDown();
    }

    // The device started again in the language of that index of the installed list.
    void Restart_In_Language(int index) {
        driver.reset();
        page_look::Switch_Language(index);
        ASSERT_NO_FATAL_FAILURE(Load());
        driver = std::make_unique<Test_Driver>(page);
    }

    // A user of the normal role (0: an administrator) stored beside the built-in administrator,
    // then logged in on the log-in screen.
    void Log_In_As_New_User(std::wstring_view name, std::wstring_view password, int role = 1) {
        Param_Store::User_Parameters user;
        ASSERT_TRUE(Param_Store::Set_Record_Text(user.User_Name, name));
        ASSERT_TRUE(Param_Store::Set_Record_Text(user.Password, password));
        user.Role = role;
        ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->User_Param_Set(user), 0);
        ASSERT_TRUE(driver->Type(L"Login_Username", name));
        ASSERT_TRUE(driver->Type(L"Login_Password", password));
        ASSERT_TRUE(driver->Click(L"Login"));
        ASSERT_FALSE(Shown(driver->Find(L"LoginScreen"))) << platform::To_Utf8(Info_Text());
        driver->Run_Pending();
    }

    void Open_Device_Settings() {
        ASSERT_TRUE(driver->Click(L"Home_Settings"));
        ASSERT_TRUE(driver->Click(L"DeviceSetting"));
        ASSERT_TRUE(page->Sub<::DeviceSettings_Language>());
    }

    int Selected(std::wstring_view name) const {
        const auto list = Test_Driver(page->Sub<::DeviceSettings_Language>()).Find_As<Items_Control>(name);
        return list ? list->Get_Selected_Index() : -2;
    }
};

// A user who never saved the general settings has no language record: the page shows the language
// the device runs in and the device's clock, asks nothing, and a save keeps the date.
TEST_F(Home_Control_State, TheLanguagePageShowsTheDevicesLanguageAndClockToAUserWithoutARecord) {
    struct Case {
        int language;
        const char* name;
    };
    for (const Case& c : {Case{0, "English"}, Case{1, "French"}, Case{3, "German"}, Case{4, "Spanish"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Restart_In_Language(c.language));
        ASSERT_NO_FATAL_FAILURE(Log_In_As_New_User(L"opera" + std::to_wstring(c.language), L"pass1"));
        ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->Initialize_Language().Count, 0)
            << "no record stored";
        const platform::System_Time before = platform::Get_Local_Time();
        ASSERT_NO_FATAL_FAILURE(Open_Device_Settings());
        const platform::System_Time after = platform::Get_Local_Time();

        EXPECT_EQ(Selected(L"Language"), c.language);
        EXPECT_FALSE(Shown(driver->Find(L"SaveApplyCancelToolbar"))) << "no restart is asked for";
        EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), -1);
        EXPECT_FALSE(Shown(page->Sub<::DeviceSettings_Language>()->Find_Name(L"Restart_Warning")));
        EXPECT_EQ(Selected(L"Day"), after.wDay - 1);
        EXPECT_EQ(Selected(L"Month"), after.wMonth - 1);
        EXPECT_EQ(Selected(L"Year"), 0) << "this year";
        const bool twelve = page->Time_Format() == 0;
        const int hour_24 = after.wHour;
        const int hour_shown = twelve ? (hour_24 % 12 == 0 ? 11 : hour_24 % 12 - 1) : hour_24;
        EXPECT_EQ(Selected(L"Time_Hour"), hour_shown);
        const int minute = Selected(L"Time_Minute");
        EXPECT_TRUE(minute == before.wMinute || minute == after.wMinute) << minute;

        // One field changed and saved: the clock keeps today's date.
        ASSERT_TRUE(
            Test_Driver(page->Sub<::DeviceSettings_Language>()).Select(L"Time_Minute", (minute + 30) % 60));
        ASSERT_TRUE(driver->Click(L"DeviceSettings_Save"));
        const platform::System_Time saved = platform::Get_Local_Time();
        EXPECT_EQ(saved.wYear, after.wYear);
        EXPECT_EQ(saved.wMonth, after.wMonth);
        EXPECT_EQ(saved.wDay, after.wDay);
        const auto stored = Configuration_Setting_Mapper::get_Instance()->Initialize_Language();
        ASSERT_EQ(stored.Count, 1);
        EXPECT_EQ(stored.Records[0].Language_Index, c.language);
        ASSERT_TRUE(driver->Click(L"DeviceSettingsBack"));
        // Leave the clock as it was for the next language.
        ASSERT_TRUE(platform::Set_Local_Time(after));
    }
}

// Change Password from the status bar while the device settings are open shows its form, and
// the form changes the password.
TEST_F(Home_Control_State, ChangePasswordOverTheDeviceSettingsShowsItsFormAndChangesThePassword) {
    ASSERT_NO_FATAL_FAILURE(Log_In_As_New_User(L"opera", L"pass1"));
    ASSERT_NO_FATAL_FAILURE(Open_Device_Settings());
    ASSERT_TRUE(driver->Click(L"Status_Login"));
    ASSERT_TRUE(driver->Click(L"ChangePassword"));
    EXPECT_TRUE(Shown(driver->Find(L"SubmitCancelToolbar")));
    EXPECT_FALSE(Shown(driver->Find(L"DeviceSettingsToolbar")));
    EXPECT_FALSE(page->Sub<::DeviceSettings_Language>() &&
                 page->Sub<::DeviceSettings_Language>()->Is_Effectively_Visible())
        << "the language page is gone";
    ASSERT_TRUE(driver->Type(L"OldPassword", L"pass1"));
    ASSERT_TRUE(driver->Type(L"NewChangePassword", L"pass2"));
    ASSERT_TRUE(driver->Type(L"ConfirmChangePassword", L"pass2"));
    ASSERT_TRUE(driver->Click(L"Submit"));
    EXPECT_FALSE(Shown(driver->Find(L"SubmitCancelToolbar")));
    EXPECT_TRUE(Configuration_Setting_Mapper::get_Instance()->Is_Current_User_Password(L"pass2"));
}

// The storage icon follows the medium the data session is saved with.
TEST_F(Home_Control_State, TheStorageIconFollowsTheMediumTheDataSessionIsSavedWith) {
    Make_Folders(L"/SDMemory");  // a card in its slot
    ASSERT_NO_FATAL_FAILURE(Log_In_As_New_User(L"opera", L"pass1"));
    struct Case {
        int medium;
        const wchar_t* state;
    };
    for (const Case& c : {Case{2, L"InternalMemory1"}, Case{1, L"SDMemory1"}, Case{2, L"InternalMemory1"}}) {
        ASSERT_TRUE(driver->Click(L"Home_Settings"));
        ASSERT_TRUE(driver->Click(L"DataSessionSetting"));
        ASSERT_TRUE(page->Sub<::DataSessionSettings>());
        ASSERT_TRUE(Test_Driver(page->Sub<::DataSessionSettings>()).Select(L"FileLocation", c.medium));
        ASSERT_TRUE(driver->Click(L"Save"));
        EXPECT_EQ(driver->State(L"Memory"), c.state) << c.medium;
    }
}

// The eleventh user is refused in the language the device runs in.
TEST_F(Home_Control_State, AFullUserListIsRefusedInTheDevicesLanguage) {
    struct Case {
        int language;
        const wchar_t* text;
    };
    // clang-format off
    const Case cases[] = {
        {1, L"Impossible d'ajouter plus de dix utilisateurs."},
        {3, L"Es können nicht mehr als zehn Benutzer hinzugefügt werden."},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_NO_FATAL_FAILURE(Restart_In_Language(c.language));
        ASSERT_NO_FATAL_FAILURE(Log_In_As_New_User(L"chief" + std::to_wstring(c.language), L"pass1", 0));
        Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
        for (int i = mapper->Initialize_User().Count; i < 10; ++i) {
            Param_Store::User_Parameters user;
            ASSERT_TRUE(Param_Store::Set_Record_Text(user.User_Name, L"user" + std::to_wstring(i)));
            ASSERT_TRUE(Param_Store::Set_Record_Text(user.Password, L"pass1"));
            user.Role = 1;
            ASSERT_EQ(mapper->User_Param_Set(user), 0);
        }
        ASSERT_NO_FATAL_FAILURE(Open_Device_Settings());
        ASSERT_TRUE(driver->Set_Checked(L"DeviceSettings_UserManagement", true));
        ASSERT_TRUE(driver->Click(L"User_Add"));
        ASSERT_TRUE(driver->Type(L"UserName", L"eleven"));
        ASSERT_TRUE(driver->Type(L"Password", L"pass1"));
        ASSERT_TRUE(driver->Type(L"ConfirmPassword", L"pass1"));
        ASSERT_TRUE(driver->Click(L"Save"));
        EXPECT_EQ(Info_Text(), c.text);
        EXPECT_EQ(mapper->Initialize_User().Count, 10);
    }
}

}  // namespace mainpage_control_state_test
