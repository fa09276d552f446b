// The log-in screen with a refused log-in, the user management page in its four views and the
// About page, as the home page shows them: captions in every language, nothing cut, finger-sized
// targets, and their reference pictures.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/testing/Waiting.h"
#include "settings/Record_Text.h"
#include "settings/users/User_Parameters.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/device/DeviceSettings_About.h"
#include "ui/device/UserManagement.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/Home_Page_Look_Test.h"
#include "ui/home/testing/MainPage_Test_Support.h"

namespace user_pages_look_test {

using namespace platform::xaml;
using page_look::Expect_Reference_Picture;

// The user page's views with the home toolbar that goes with each.
struct View_Case {
    const wchar_t* state;
    const char* picture;
};
const View_Case Views[] = {
    {L"Users", "UserManagement_Users"},
    {L"AddUser", "UserManagement_AddUser"},
    {L"ChangePasswordAdmin", "UserManagement_ChangePasswordAdmin"},
    {L"ChangePassword", "UserManagement_ChangePassword"},
};

class User_Pages_Look : public home_testing::Home_Page_Look_Test {
protected:
    static constexpr std::wstring_view Password = L"pass1";

    void SetUp() override {
        Home_Page_Look_Test::SetUp();
        if (HasFatalFailure()) return;
        Freeze_Clock();
    }

    // Three accounts besides the built-in administrator, as the users tab lists them, stored in
    // the language set now (each language keeps its own accounts).
    static void Store_Accounts() {
        const std::pair<const wchar_t*, std::int32_t> accounts[] = {
            {L"operator1", 1}, {L"shiftlead", 0}, {L"visitor", 1}};
        for (const auto& [name, role] : accounts) {
            Param_Store::User_Parameters user;
            ASSERT_TRUE(Param_Store::Set_Record_Text(user.User_Name, name));
            ASSERT_TRUE(Param_Store::Set_Record_Text(user.Password, Password));
            user.Role = role;
            const int stored = Configuration_Setting_Mapper::get_Instance()->User_Param_Set(user);
            ASSERT_TRUE(stored == 0 || stored == Param_Store::User_Name_Exists) << stored;
        }
    }

    // The users page in the view named by its state, as a user reaches it: an administrator's
    // Users tab of the device settings, then Add User, or Change pass on a checked account; the
    // own password from the status bar's log-in menu of an ordinary user.
    std::shared_ptr<UserManagement> Open_Users(const wchar_t* state) {
        const std::wstring_view view = state;
        Store_Accounts();
        Log_In_As(view == L"ChangePassword" ? L"operator1" : L"shiftlead", Password);
        if (HasFatalFailure()) return nullptr;
        Test_Driver driver(page);
        if (view == L"ChangePassword") {
            EXPECT_TRUE(driver.Click(L"Status_Login"));
            EXPECT_TRUE(driver.Click(L"ChangePassword"));
        } else {
            EXPECT_TRUE(home_testing::Open_Device_Settings_On(page, L"DeviceSettings_UserManagement"));
        }
        if (view == L"AddUser") {
            EXPECT_TRUE(driver.Click(L"User_Add"));
        }
        if (view == L"ChangePasswordAdmin") {
            home_testing::Check_Row(page, L"UserList", L"UserName", L"operator1");
            EXPECT_TRUE(platform::testing::Eventually([&] {
                driver.Run_Pending();
                return driver.Find(L"User_ChangePassword")->Get_Is_Enabled();
            })) << "Change pass stays disabled";
            EXPECT_TRUE(driver.Click(L"User_ChangePassword"));
        }
        auto users = page->Sub<::UserManagement>();
        EXPECT_TRUE(users);
        if (users) {
            EXPECT_EQ(Test_Driver(users).State(L"View"), std::wstring(view));
        }
        return users;
    }

    // A log-in with a wrong password, as the user makes it: the refusal shown over the log-in screen.
    void Refuse_Log_In() {
        Test_Driver driver(page);
        ASSERT_TRUE(driver.Type(L"Login_Username", L"kavri"));
        ASSERT_TRUE(driver.Type(L"Login_Password", L"wrong"));
        ASSERT_TRUE(driver.Click(L"Login"));
    }

    std::wstring Info_Text() const {
        return Test_Driver(page).Read(L"Home_InfoMessage", "Text").value_or(L"<none>");
    }

    // The look check takes a text under an opaque pop-up for hidden on purpose; the refusal must
    // leave every field and button of the log-in card to be seen and touched.
    void Expect_Log_In_Card_Uncovered() {
        renderer.Render(*page);
        auto& layout = renderer.Get_Layout();
        const auto* info = layout.Find(Test_Driver(page).Find(L"Home_Info").get());
        ASSERT_TRUE(info && info->visible);
        for (const wchar_t* name : {L"Username_Label", L"Login_Username", L"Passowrd_Label",
                                    L"Login_Password", L"ForgotPassword", L"Login", L"CancelLogin"}) {
            const auto* node = layout.Find(page->Find_Name(name).get());
            ASSERT_TRUE(node) << Narrow(name);
            const auto both = node->bounds.Intersect(info->bounds);
            EXPECT_FALSE(both.width > 0 && both.height > 0) << Narrow(name) << " lies under the refusal";
        }
    }

    // The About page as an administrator reaches it: the About tab of the device settings, and
    // its Firmware Upgrade for the upgrade view.
    std::shared_ptr<DeviceSettings_About> Open_About(bool upgrade_view) {
        Store_Accounts();
        Log_In_As(L"shiftlead", Password);
        if (HasFatalFailure()) return nullptr;
        home_test::Settings_State_Steps::Model_Reported(*page, 3);
        EXPECT_TRUE(home_testing::Open_Device_Settings_On(page, L"DeviceSettings_About"));
        auto about = page->Sub<::DeviceSettings_About>();
        EXPECT_TRUE(about);
        if (about && upgrade_view) {
            EXPECT_TRUE(Test_Driver(page).Click(L"Firmware_Upgrade"));
        }
        return about;
    }
};

TEST_F(User_Pages_Look, CaptionsComeFromTheLanguageAndFitInEveryLanguage) {
    for (int language = 0; language < page_look::Language_Count; ++language) {
        SCOPED_TRACE(Narrow(page_look::Language_Codes[language]));
        page_look::Switch_Language(language);
        const auto texts = page_look::Read_Language_Messages(language);
        for (const View_Case& view : Views) {
            SCOPED_TRACE(Narrow(view.state));
            Load_Home();
            const auto users = Open_Users(view.state);
            ASSERT_TRUE(users);
            const std::pair<const char*, const wchar_t*> captions[] = {
                // clang-format off
                {"USR_TEXT_100", L"textBlock3"},
                {"COMM_TEXT_105", L"textBlock4"},
                {"USR_TEXT_100", L"Username_Label"},
                {"USR_TEXT_102", L"Role_Label"},
                {"USR_TEXT_101", L"textBlock5"},
                {"USR_TEXT_101", L"textBlock2"},
                {"USR_TEXT_102", L"textBlock6"},
                {"USR_TEXT_103", L"textBlock"},
                {"USR_TEXT_104", L"textBlock1"},
                // clang-format on
            };
            for (const auto& [id, name] : captions) {
                ASSERT_TRUE(texts.contains(id)) << id;
                EXPECT_EQ(users->Find<TextBlock>(name)->Get_Text(), texts.at(id)) << id;
            }
            EXPECT_EQ(users->Find<ComboBox>(L"RoleList")->Get_Item_Text(0), texts.at("2000"));
            EXPECT_EQ(users->Find<ComboBox>(L"RoleList")->Get_Item_Text(1), texts.at("2001"));
            page_look::Expect_Look(renderer, *page, "UserManagement " + Narrow(view.state), language,
                                   users.get());
        }
        Load_Home();
        ASSERT_NO_FATAL_FAILURE(Refuse_Log_In());
        ASSERT_EQ(Info_Text(), Message_Text(L"15060"));
        page_look::Expect_Look(renderer, *page, "MainPage LoginRefused", language);
        Expect_Log_In_Card_Uncovered();
        for (const bool upgrade : {false, true}) {
            Load_Home();
            const auto about = Open_About(upgrade);
            ASSERT_TRUE(about);
            EXPECT_EQ(about->Find<TextBlock>(L"textBlock")->Get_Text(), texts.at("ABT_TEXT_500"));
            EXPECT_EQ(about->Find<Button>(L"Firmware_Upgrade")->Get_Content(), texts.at("ABT_CONTENT_501"));
            EXPECT_EQ(about->Find<TextBlock>(L"Model_Number")->Get_Text(),
                      texts.at("ABT_TEXT_501") + L"1-EW");
            page_look::Expect_Look(
                renderer, *page,
                upgrade ? "DeviceSettings_About Upgrade" : "DeviceSettings_About Information", language,
                about.get());
        }
    }
}

TEST_F(User_Pages_Look, EveryTouchTargetIsFingerSized) {
    for (const View_Case& view : Views) {
        Load_Home();
        ASSERT_TRUE(Open_Users(view.state));
        EXPECT_EQ(page_look::Small_Touch_Targets(renderer, *page), std::vector<std::string>{})
            << Narrow(view.state);
    }
    for (const bool upgrade : {false, true}) {
        Load_Home();
        ASSERT_TRUE(Open_About(upgrade));
        EXPECT_EQ(page_look::Small_Touch_Targets(renderer, *page), std::vector<std::string>{}) << upgrade;
    }
}

TEST_F(User_Pages_Look, TheUsersPageInEachViewMatchesItsReferencePicture) {
    for (const View_Case& view : Views) {
        SCOPED_TRACE(view.picture);
        Load_Home();
        ASSERT_TRUE(Open_Users(view.state));
        renderer.Render(*page);
        Expect_Reference_Picture(renderer, view.picture);
    }
}

// Both themes reach the labels of the account and password forms, whose style carries the white
// theme's text colour.
TEST_F(User_Pages_Look, TheFormLabelsFollowTheTheme) {
    Load_Home();
    const auto users = Open_Users(L"ChangePassword");
    ASSERT_TRUE(users);
    page_look::Expect_Theme_Brushes(app, *users, L"UserManagement",
                                    {L"textBlock", L"textBlock1", L"textBlock2", L"textBlock3", L"textBlock4",
                                     L"textBlock5", L"textBlock6"});
}

TEST_F(User_Pages_Look, TheAboutPageMatchesItsReferencePictures) {
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_IMX_Firmware_Version(105),
              Param_Store::Registry_Success);
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_MSP_Firmware_Version(12),
              Param_Store::Registry_Success);
    for (const bool upgrade : {false, true}) {
        Load_Home();
        ASSERT_TRUE(Open_About(upgrade));
        renderer.Render(*page);
        Expect_Reference_Picture(renderer, upgrade ? "DeviceSettings_About_Upgrade" : "DeviceSettings_About");
    }
}

TEST_F(User_Pages_Look, TheAboutPageInOtherLanguagesAndThemesMatchesItsReferencePictures) {
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_IMX_Firmware_Version(105),
              Param_Store::Registry_Success);
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_MSP_Firmware_Version(12),
              Param_Store::Registry_Success);
    for (const page_look::Picture_Variant& variant : page_look::Picture_Variants) {
        page_look::Switch_Language(variant.language);
        for (const bool upgrade : {false, true}) {
            Load_Home();
            ASSERT_TRUE(Open_About(upgrade));
            page_look::Set_Theme(*page, variant.theme);
            renderer.Render(*page);
            Expect_Reference_Picture(
                renderer, std::string(upgrade ? "DeviceSettings_About_Upgrade_" : "DeviceSettings_About_") +
                              variant.suffix);
        }
    }
}

TEST_F(User_Pages_Look, TheRefusedLogInMatchesItsReferencePicture) {
    Load_Home();
    ASSERT_NO_FATAL_FAILURE(Refuse_Log_In());
    ASSERT_EQ(Info_Text(), Message_Text(L"15060"));
    renderer.Render(*page);
    Expect_Reference_Picture(renderer, "MainPage_Login_Refused");
}

// The refusal clear of the card where the captions are longer and in the black theme.
TEST_F(User_Pages_Look, TheRefusedLogInInOtherLanguagesAndThemesMatchesItsReferencePictures) {
    for (const page_look::Picture_Variant& variant : page_look::Picture_Variants) {
        page_look::Switch_Language(variant.language);
        Load_Home();
        ASSERT_NO_FATAL_FAILURE(Refuse_Log_In());
        page_look::Set_Theme(*page, variant.theme);
        renderer.Render(*page);
        Expect_Reference_Picture(renderer, std::string("MainPage_Login_Refused_") + variant.suffix);
    }
}

}  // namespace user_pages_look_test
