// Log-in, guest, lock, log-out, password resets and changes, the users toolbar, the battery
// pop-up, the home help paging and the About page's upgrade, driven by touches on the page with
// the real settings library on a device root of its own.

#include <gtest/gtest.h>

#include <cstring>

#include "common/Named_Objects.h"
#include "common/User_Credential_Message.h"
#include "platform/fs/File_System.h"
#include "platform/kernel/Named_Event.h"
#include "platform/render/Input_Router.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Waiting.h"
#include "settings/Record_Text.h"
#include "ui/core/Message_Texts.h"
#include "ui/device/DeviceSettings_About.h"
#include "ui/device/UserManagement.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"

namespace mainpage_login_test {

using namespace platform::xaml;
using namespace std::chrono_literals;
using home_test::Loaded_Home_Page;

constexpr const wchar_t* Admin = L"kavri";
constexpr const wchar_t* Admin_Password = L"brisk";

class Login : public Loaded_Home_Page {
protected:
    Queue_Handle credentials;

    void SetUp() override {
        Loaded_Home_Page::SetUp();
        credentials =
            Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::MSGQ_USERCRED);
        ASSERT_TRUE(credentials);
    }

    Test_Driver Driver() const { return Test_Driver(page); }

    // The home page's element of that name as the screen shows it, read through the driver.
    template <class T = Element>
    std::shared_ptr<T> Seen(std::wstring_view name) const {
        const auto element = Driver().Find_As<T>(name);
        EXPECT_TRUE(element) << "no element " << platform::To_Utf8(name);
        return element;
    }
    using Loaded_Home_Page::Shown;
    bool Shown(std::wstring_view name) const { return Shown(Driver().Find(name)); }
    std::wstring Text_Of(std::wstring_view name) const { return Seen<TextBox>(name)->Get_Text(); }
    std::wstring Password_Of(std::wstring_view name) const { return Seen<PasswordBox>(name)->Get_Password(); }
    std::wstring Caption_Of(std::wstring_view name) const { return Seen<Button>(name)->Get_Content(); }
    bool Enabled(std::wstring_view name) const { return Seen(name)->Get_Is_Enabled(); }

    // A touch on the information pop-up closes it and empties its text.
    void Dismiss_Info() {
        if (Shown(L"Home_Info")) {
            ASSERT_TRUE(Driver().Click(L"Home_InfoMessage"));
        }
    }

    // The log-in screen's Login pressed, as a user logs in from the start screen.
    void Log_In_As(std::wstring_view name, std::wstring_view password) {
        ASSERT_NO_FATAL_FAILURE(Type_Login(name, password));
        ASSERT_TRUE(Driver().Click(L"Login"));
        ASSERT_FALSE(Shown(L"LoginScreen"));
    }

    // The users page as an administrator opens it: Settings on the home toolbar, the device
    // settings, then their User Mgmt. tab.
    UserManagement* Open_Users_Page() {
        EXPECT_TRUE(home_testing::Open_Device_Settings_On(page, L"DeviceSettings_UserManagement"));
        return dynamic_cast<UserManagement*>(page->Sub<::UserManagement>().get());
    }

    // The users page left by its Back, then opened again by its tab.
    UserManagement* Reopen_Users_Page() {
        EXPECT_TRUE(Driver().Click(L"User_Back"));
        EXPECT_TRUE(Driver().Set_Checked(L"DeviceSettings_UserManagement", true));
        return dynamic_cast<UserManagement*>(page->Sub<::UserManagement>().get());
    }

    // Checks (or clears) the user's row as a touch on its box does.
    void Check_Row(std::wstring_view name, bool checked = true) {
        for (std::size_t i = 0; i < (*page->Users().m_pUserCollection)->Size(); ++i) {
            const auto row = (*page->Users().m_pUserCollection)->Get_Bag(i);
            if (row->Get_Text(L"UserName") == name) {
                (void)row->Set_Value(L"UserSelected", Bag_Value(checked));
                return;
            }
        }
        ADD_FAILURE() << "no row " << platform::To_Utf8(name);
    }

    void Type_Login(std::wstring_view name, std::wstring_view password) {
        ASSERT_TRUE(Driver().Retype(L"Login_Username", name));
        ASSERT_TRUE(Driver().Retype(L"Login_Password", password));
    }

    // The credential messages the server would read now, in order.
    std::vector<std::u16string> Sent_Credentials() {
        std::vector<std::u16string> texts;
        User_Credential_Message message{};
        while (Message_Queue_Manager::get_Instance()->Read_Buffer_NoWait(credentials, &message,
                                                                         sizeof message)) {
            texts.emplace_back(message.text);
        }
        return texts;
    }

    // The administrator's reset form filled in as a user types it.
    void Type_Reset(std::wstring_view admin, std::wstring_view admin_password, std::wstring_view password,
                    std::wstring_view confirm) {
        ASSERT_TRUE(Driver().Retype(L"AdminUserName", admin));
        ASSERT_TRUE(Driver().Retype(L"AdminPassword", admin_password));
        ASSERT_TRUE(Driver().Retype(L"NewUserPassword", password));
        ASSERT_TRUE(Driver().Retype(L"NewConfirmUserPassword", confirm));
    }

    void Add_User(const wchar_t* name, const wchar_t* password, int role) {
        Param_Store::User_Parameters user;
        Param_Store::Put_Record_Text_Cut(user.User_Name, name);
        Param_Store::Put_Record_Text_Cut(user.Password, password);
        user.Role = role;
        ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->User_Param_Set(user), 0);
        auto row = std::make_shared<UserData>();
        (void)row->Initialize(name, L"", role == 0 ? L"Admin" : L"Normal");
        (*page->Users().m_pUserCollection)->Append(std::move(row));
    }
};

TEST_F(Login, WrongOrEmptyEntriesRefuseAndSendNothingTheRightOnesOpenTheSessionAndTellTheServer) {
    struct Case {
        const wchar_t* name;
        const wchar_t* password;
        const wchar_t* message;
    };
    const Case refused[] = {
        {L"", Admin_Password, L"15051"},
        {Admin, L"", L"15051"},
        {Admin, L"wrong", L"15060"},
        {L"nobody", Admin_Password, L"15060"},
    };
    for (const Case& c : refused) {
        Type_Login(c.name, c.password);
        ASSERT_TRUE(Driver().Click(L"Login"));
        EXPECT_EQ(Info_Text(), Message_Text(c.message)) << platform::To_Utf8(c.name);
        EXPECT_TRUE(Shown(L"LoginScreen"));
        EXPECT_EQ(page->Session().isSessionActive.load(), 0);
        EXPECT_EQ(Text_Of(L"Login_Username"), c.name) << "the name stays";
        EXPECT_EQ(Password_Of(L"Login_Password"), c.password) << "the password stays";
    }
    EXPECT_TRUE(Sent_Credentials().empty());

    Type_Login(Admin, Admin_Password);
    ASSERT_TRUE(Driver().Click(L"Login"));
    EXPECT_FALSE(Shown(L"LoginScreen"));
    EXPECT_EQ(Caption_Of(L"Status_Login"), Admin);
    EXPECT_EQ(page->Session().isSessionActive.load(), 1);
    EXPECT_EQ(page->Session().isGuestSession.load(), 0);
    EXPECT_FALSE(Enabled(L"Login_Username"));
    EXPECT_EQ(Configuration_Setting_Mapper::get_Instance()->Get_Current_User_Path(), Admin);
    EXPECT_EQ(Sent_Credentials(), (std::vector<std::u16string>{u"kavri", u"brisk"}));

    // The built-in administrator's options offer no password change of his own.
    ASSERT_TRUE(Driver().Click(L"Status_Login"));
    EXPECT_TRUE(Shown(L"Home_LoginOptions"));
    EXPECT_FALSE(Enabled(L"ChangePassword"));
    ASSERT_TRUE(Driver().Click(L"Status_Login"));
    EXPECT_FALSE(Shown(L"Home_LoginOptions")) << "the button toggles its pop-up";

    // A lock keeps the session: only the password is asked again, guest entry does nothing.
    ASSERT_TRUE(Driver().Click(L"Status_Login"));
    ASSERT_TRUE(Driver().Click(L"LockDataLogger"));
    EXPECT_TRUE(Shown(L"LoginScreen"));
    EXPECT_EQ(Password_Of(L"Login_Password"), L"");
    EXPECT_EQ(Text_Of(L"Login_Username"), Admin);
    ASSERT_TRUE(Driver().Click(L"CancelLogin"));
    EXPECT_TRUE(Shown(L"LoginScreen"));
    EXPECT_EQ(page->Session().isGuestSession.load(), 0);
    // A wrong password on the lock screen: refused, the box keeps it, the screen still locked.
    ASSERT_TRUE(Driver().Type(L"Login_Password", L"wrong"));
    ASSERT_TRUE(Driver().Click(L"Login"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15060"));
    EXPECT_EQ(Password_Of(L"Login_Password"), L"wrong");
    EXPECT_EQ(Text_Of(L"Login_Username"), Admin);
    EXPECT_TRUE(Shown(L"LoginScreen"));
    ASSERT_TRUE(Driver().Retype(L"Login_Password", Admin_Password));
    ASSERT_TRUE(Driver().Click(L"Login"));
    EXPECT_FALSE(Shown(L"LoginScreen"));
    EXPECT_EQ(Sent_Credentials().size(), 2u);

    // Log-out ends the session and sends nothing.
    ASSERT_TRUE(Driver().Click(L"Status_Login"));
    ASSERT_TRUE(Driver().Click(L"Logout"));
    EXPECT_TRUE(Shown(L"LoginScreen"));
    EXPECT_EQ(page->Session().isSessionActive.load(), 0);
    EXPECT_TRUE(Enabled(L"Login_Username"));
    EXPECT_EQ(Text_Of(L"Login_Username"), L"");
    // The status bar's button is back to its icon over the "Login" caption, not the caption twice.
    EXPECT_TRUE(std::dynamic_pointer_cast<Path>(Seen<Button>(L"Status_Login")->Get_Content_Element()));
    EXPECT_EQ(Caption_Of(L"Status_Login"), L"");
    EXPECT_EQ(Seen<Button>(L"Status_Login")->Get_Tag(), Message_Text(L"HOME_TBI_140"));
    EXPECT_TRUE(Sent_Credentials().empty());
}

// After the screen was locked and the password given again, the home screen takes the very
// next touch: nothing stands over it once the log-in screen has gone.
// A PC's link (CONN 1) ends whatever session the screen holds, a locked one included: the PC then
// holds the device with its own account, as after any log-out.
TEST_F(Login, APCTakingOverEndsTheScreensSessionLockedOrNot) {
    struct Case {
        const char* what;
        bool guest;
        bool lock;
    };
    const Case cases[] = {
        {"logged in", false, false},
        {"logged in and locked", false, true},
        {"guest", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.guest) {
            ASSERT_TRUE(Driver().Click(L"CancelLogin"));
        } else {
            Type_Login(Admin, Admin_Password);
            ASSERT_TRUE(Driver().Click(L"Login"));
        }
        ASSERT_FALSE(Shown(L"LoginScreen"));
        if (c.lock) {
            ASSERT_TRUE(Driver().Click(L"Status_Login"));
            ASSERT_TRUE(Driver().Click(L"LockDataLogger"));
            ASSERT_TRUE(Shown(L"LoginScreen"));
            ASSERT_EQ(page->Session().isSessionActive.load(), 1);
        }
        page->Show_Connection_State(2);
        EXPECT_TRUE(Shown(L"LoginScreen"));
        EXPECT_EQ(page->Session().isSessionActive.load(), 0);
        EXPECT_EQ(page->Session().isGuestSession.load(), 0);
        EXPECT_TRUE(Enabled(L"Login_Username")) << "a new log-in may name any user";
        page->Show_Connection_State(0);
    }
}

TEST_F(Login, TheFirstTouchAfterAnUnlockReachesTheHomeScreen) {
    platform::render::Renderer screen{800, 480, nullptr};
    platform::render::Input_Router touch(screen, page);
    const auto tap = [&](const std::shared_ptr<Element>& element) {
        screen.Render(*page);
        const auto* node = screen.Get_Layout().Find(element.get());
        ASSERT_TRUE(node);
        const Point middle{node->bounds.x + node->bounds.width / 2, node->bounds.y + node->bounds.height / 2};
        touch.Pointer_Down(middle);
        touch.Pointer_Up(middle);
    };
    Type_Login(Admin, Admin_Password);
    ASSERT_TRUE(Driver().Click(L"Login"));
    // The log-in that opens the session shows the loading screen for its count.
    ASSERT_TRUE(Eventually([&] { return Shown(L"LoadingScreen"); }));
    ASSERT_TRUE(Eventually([&] { return !Shown(L"LoadingScreen"); }));
    ASSERT_TRUE(Driver().Click(L"Status_Login"));
    ASSERT_TRUE(Driver().Click(L"LockDataLogger"));
    ASSERT_TRUE(Shown(L"LoginScreen"));
    ASSERT_TRUE(Driver().Type(L"Login_Password", Admin_Password));
    ASSERT_NO_FATAL_FAILURE(tap(Seen(L"Login")));
    ASSERT_FALSE(Shown(L"LoginScreen"));

    // The page's threads hand their changes over meanwhile; none covers the screen.
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(std::chrono::milliseconds(500), [&] {
        Driver().Run_Pending();
        return Shown(L"LoadingScreen");
    })) << "a loading screen over the home screen";
    ASSERT_NO_FATAL_FAILURE(tap(Seen(L"Home_Help")));
    EXPECT_TRUE(Shown(L"Home_HelpScreen")) << "the first touch opened the help";
}

TEST_F(Login, AGuestKeepsTheGuestMarkUntilLogOut) {
    // A name typed and then "Login as Guest" touched: the box keeps the name, closed to typing
    // while the guest's session lasts.
    ASSERT_TRUE(Driver().Type(L"Login_Username", Admin));
    ASSERT_TRUE(Driver().Click(L"CancelLogin"));
    EXPECT_FALSE(Shown(L"LoginScreen"));
    EXPECT_EQ(Caption_Of(L"Status_Login"), L"Guest");
    EXPECT_EQ(page->Session().isSessionActive.load(), 1);
    EXPECT_EQ(page->Session().isGuestSession.load(), 1);
    EXPECT_TRUE(Sent_Credentials().empty());
    // The options offer the password change to everyone but the built-in administrator.
    ASSERT_TRUE(Driver().Click(L"Status_Login"));
    EXPECT_TRUE(Shown(L"Home_LoginOptions"));
    EXPECT_TRUE(Enabled(L"ChangePassword"));

    // The lock screen asks the password of the name the box holds.
    ASSERT_TRUE(Driver().Click(L"LockDataLogger"));
    EXPECT_FALSE(Driver().Type(L"Login_Username", L"x"));
    EXPECT_EQ(Text_Of(L"Login_Username"), Admin);
    ASSERT_TRUE(Driver().Type(L"Login_Password", Admin_Password));
    ASSERT_TRUE(Driver().Click(L"Login"));
    EXPECT_EQ(Caption_Of(L"Status_Login"), Admin);
    EXPECT_EQ(page->Session().isGuestSession.load(), 1);
}

TEST_F(Login, ForgottenPasswordsAreResetByAnAdministratorAfterTheChecksInTheirOrder) {
    Add_User(L"opera", L"tenor", 1);
    struct Forgot {
        const wchar_t* name;
        std::wstring message;
        bool pop_up;
    };
    const Forgot forgot[] = {
        {Admin, L"Password is in the manual.", false},
        {L"", Message_Text(L"15054"), false},
        {L"nobody", Message_Text(L"15060"), false},
        {L"Opera", Message_Text(L"15060"), false},
        {L"opera", L"", true},
    };
    for (const Forgot& f : forgot) {
        ASSERT_NO_FATAL_FAILURE(Dismiss_Info());
        ASSERT_TRUE(Driver().Retype(L"Login_Username", f.name));
        ASSERT_TRUE(Driver().Click(L"ForgotPassword"));
        EXPECT_EQ(Info_Text(), f.message) << platform::To_Utf8(f.name);
        EXPECT_EQ(Shown(L"AdminResetPassword"), f.pop_up) << platform::To_Utf8(f.name);
    }

    struct Reset {
        const wchar_t *admin, *admin_password, *password, *confirm, *message;
    };
    const Reset resets[] = {
        {L"", Admin_Password, L"alto", L"alto", L"15062"},
        {Admin, L"", L"alto", L"alto", L"15062"},
        {Admin, Admin_Password, L"", L"alto", L"15053"},
        {Admin, Admin_Password, L"alto", L"", L"15053"},
        {Admin, Admin_Password, L"alto", L"alti", L"15058"},
        {Admin, Admin_Password, L"alt", L"alt", L"15052"},
        {Admin, Admin_Password, L"sopranoalto", L"sopranoalto", L"15052"},
        {Admin, L"wrong", L"alto", L"alto", L"15063"},
        {L"opera", L"tenor", L"alto", L"alto", L"15063"},
    };
    for (const Reset& r : resets) {
        ASSERT_NO_FATAL_FAILURE(Type_Reset(r.admin, r.admin_password, r.password, r.confirm));
        ASSERT_TRUE(Driver().Click(L"AcceptChangePass"));
        EXPECT_EQ(Info_Text(), Message_Text(r.message)) << platform::To_Utf8(r.password);
        EXPECT_TRUE(Shown(L"AdminResetPassword"));
    }
    EXPECT_NE(Configuration_Setting_Mapper::get_Instance()->User_Login(L"opera", L"alto"), 0);

    // Ten characters are taken.
    ASSERT_NO_FATAL_FAILURE(Type_Reset(Admin, Admin_Password, L"sopranoalt", L"sopranoalt"));
    ASSERT_TRUE(Driver().Click(L"AcceptChangePass"));
    EXPECT_FALSE(Shown(L"AdminResetPassword"));
    EXPECT_EQ(Configuration_Setting_Mapper::get_Instance()->User_Login(L"opera", L"sopranoalt"), 0);
}

// A log-out touched while a log runs asks the stop question: No keeps the session and the log; Yes
// ends the log, then the session, and the log-in page says where the log was saved. Without a log
// the log-out asks nothing.
TEST_F(Login, ALogOutWhileLoggingAsksTheStopQuestionAndNoKeepsTheSessionAndTheLog) {
    Add_User(L"opera", L"tenor", 1);
    Type_Login(L"opera", L"tenor");
    ASSERT_TRUE(Driver().Click(L"Login"));
    ASSERT_FALSE(Shown(L"LoginScreen"));
    const std::wstring folder = Configuration_Setting_Mapper::get_Instance()->Get_Log_Path();
    Param_Store::Configuration_Manager settings;
    const auto logging = [&] { return settings.Get_Log_Mode() == Param_Store::LOGGING_MODE; };
    ASSERT_EQ(page->Set_Log_Mode(2), 0);
    page->Update_Log_Status(2);

    ASSERT_TRUE(Driver().Click(L"Status_Login"));
    ASSERT_TRUE(Driver().Click(L"Logout"));
    EXPECT_TRUE(Shown(L"SaveApplyCancelToolbar"));
    EXPECT_EQ(Seen<TextBlock>(L"SaveApplyText")->Get_Text(), Message_Text(L"15145"));
    EXPECT_FALSE(Shown(L"LoginScreen")) << "logged out unasked";
    ASSERT_TRUE(Driver().Click(L"Cancel"));
    EXPECT_FALSE(Shown(L"SaveApplyCancelToolbar"));
    EXPECT_FALSE(Shown(L"LoginScreen"));
    EXPECT_EQ(Caption_Of(L"Status_Login"), L"opera");
    EXPECT_TRUE(logging());

    ASSERT_TRUE(Driver().Click(L"Status_Login"));
    ASSERT_TRUE(Driver().Click(L"Logout"));
    ASSERT_EQ(Seen<TextBlock>(L"SaveApplyText")->Get_Text(), Message_Text(L"15145"));
    ASSERT_TRUE(Driver().Click(L"Apply"));
    EXPECT_TRUE(Shown(L"LoginScreen"));
    EXPECT_FALSE(logging());
    EXPECT_TRUE(Shown(L"Home_Info"));
    EXPECT_EQ(Info_Text(), L"Logged file saved at " + folder);

    // Free running: the log-out asks nothing.
    Type_Login(L"opera", L"tenor");
    ASSERT_TRUE(Driver().Click(L"Login"));
    ASSERT_FALSE(Shown(L"LoginScreen"));
    ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Status_Login", L"Logout"}));
    EXPECT_TRUE(Shown(L"LoginScreen"));
    EXPECT_FALSE(Shown(L"SaveApplyCancelToolbar"));
}

// A log the engine ended itself is told in words, with the folder of the log as it began, though
// the current user's folder may be another's by then.
TEST_F(Login, ALogTheEngineEndsIsToldInWordsWithItsFolder) {
    ASSERT_NO_FATAL_FAILURE(Log_In_As(Admin, Admin_Password));
    const std::wstring folder = Configuration_Setting_Mapper::get_Instance()->Get_Log_Path();
    page->Update_Log_Status(2);
    page->Update_Log_Status(0);
    page->Show_Log_Ended_By_Engine();
    EXPECT_TRUE(Shown(L"Home_Info"));
    EXPECT_EQ(Info_Text(), L"Logged file saved at " + folder);
}

TEST_F(Login, TheOwnPasswordIsCheckedInOrderAndAlwaysChangesTheLoggedInAccount) {
    Add_User(L"opera", L"tenor", 1);
    Add_User(L"boss", L"chief", 0);
    // The administrator checks "opera" on the users page, as for a reset, then logs out.
    ASSERT_NO_FATAL_FAILURE(Log_In_As(L"boss", L"chief"));
    auto* users = Open_Users_Page();
    ASSERT_NE(users, nullptr);
    Check_Row(L"opera");
    std::wstring selected;
    users->Get_Selected_User(selected, -1);
    ASSERT_EQ(selected, L"opera");
    ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Status_Login", L"Logout"}));
    EXPECT_EQ(users->Selected_User(), L"");

    Type_Login(L"boss", L"chief");
    ASSERT_TRUE(Driver().Click(L"Login"));
    ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Status_Login", L"ChangePassword"}));
    ASSERT_TRUE(page->Sub<::UserManagement>());
    EXPECT_EQ(page->Sub<::UserManagement>()->Get_Name(), L"UserMgt");
    EXPECT_EQ(Test_Driver(page->Sub<::UserManagement>()).State(L"View"), L"ChangePassword");
    EXPECT_TRUE(Shown(L"SubmitCancelToolbar"));

    struct Case {
        const wchar_t *old_password, *password, *confirm, *message;
    };
    const Case refused[] = {
        {L"", L"newer", L"newer", L"Please fill all the fields"},
        {L"chief", L"", L"newer", L"Please fill all the fields"},
        {L"wrong", L"new", L"other", L"Old password is incorrect"},
        {L"chief", L"new", L"other", L"Mismatch in password and confirm password"},
        {L"chief", L"new", L"new", L"User password must be between 4 to 10 characters long"},
        {L"chief", L"elevenchars", L"elevenchars", L"User password must be between 4 to 10 characters long"},
    };
    Test_Driver sub(page->Sub<::UserManagement>());
    for (const Case& c : refused) {
        users = dynamic_cast<UserManagement*>(page->Sub<::UserManagement>().get());
        const Password_Change_Record record{c.old_password, c.password, c.confirm};
        users->Load_Record(&record);
        ASSERT_TRUE(Driver().Click(L"Submit"));
        EXPECT_EQ(Info_Text(), c.message) << platform::To_Utf8(c.password);
        EXPECT_TRUE(page->Sub<::UserManagement>()) << "a refusal leaves the page open";
    }
    const Password_Change_Record chief{L"chief", L"bossy", L"bossy"};
    users->Load_Record(&chief);
    ASSERT_TRUE(Driver().Click(L"Submit"));
    EXPECT_FALSE(page->Sub<::UserManagement>());
    EXPECT_FALSE(Shown(L"SubmitCancelToolbar"));
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    EXPECT_EQ(mapper->User_Login(L"opera", L"tenor"), 0) << "the user chosen earlier keeps his password";
    EXPECT_EQ(mapper->User_Login(L"boss", L"bossy"), 0);
}

TEST_F(Login, TheUsersToolbarSetsThePageStatesAndRefusesToDeleteTheSingleLoggedInUser) {
    Add_User(L"opera", L"tenor", 1);
    Add_User(L"boss", L"chief", 0);
    Type_Login(L"boss", L"chief");
    ASSERT_TRUE(Driver().Click(L"Login"));
    auto* users = Open_Users_Page();
    ASSERT_NE(users, nullptr);

    ASSERT_TRUE(Driver().Click(L"User_Add"));
    EXPECT_EQ(Test_Driver(page->Sub<::UserManagement>()).State(L"View"), L"AddUser");
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 7);
    EXPECT_TRUE(Shown(L"Save"));
    EXPECT_FALSE(Shown(L"Apply"));
    EXPECT_EQ(users->Find<ComboBox>(L"RoleList")->Get_Selected_Index(), 0);
    EXPECT_EQ(users->Find<ComboBox>(L"RoleList")->Get_Item_Text(0), L"Admin");
    EXPECT_EQ(users->Find<ComboBox>(L"RoleList")->Get_Item_Text(1), L"Normal");
    EXPECT_TRUE(Shown(users->Find<Grid>(L"HelpScreen_AddUser")));

    // The form left by its Cancel: the users toolbar again.
    ASSERT_TRUE(Driver().Click(L"Cancel"));
    EXPECT_FALSE(Shown(L"SaveApplyCancelToolbar"));
    Check_Row(L"opera");
    ASSERT_EQ(page->Users().m_pUserCollection->Selection().i32Checked_Count.load(), 1);
    // The event thread enables the toolbar's buttons for the rows checked.
    ASSERT_TRUE(Eventually([&] { return Driver().Click(L"User_ChangePassword"); }));
    EXPECT_EQ(Test_Driver(page->Sub<::UserManagement>()).State(L"View"), L"ChangePasswordAdmin");
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 8);
    EXPECT_EQ(users->Selected_User(), L"opera");
    // Apply stores the new password of the user the page holds; the administrator needs none of
    // the user's.
    const Password_Change_Record newer{
        .Old_Password = L"", .New_Password = L"newer1", .Confirm_Password = L"newer1"};
    users->Load_Record(&newer);
    ASSERT_TRUE(Driver().Click(L"Apply"));
    EXPECT_EQ(Test_Driver(page->Sub<::UserManagement>()).State(L"View"), L"Users");
    {
        Param_Store::Configuration_Manager other;
        EXPECT_EQ(other.User_Login(L"opera", L"newer1"), 0);
    }
    EXPECT_FALSE(Shown(L"SaveApplyCancelToolbar"));
    Check_Row(L"opera", false);
    Check_Row(L"boss");
    ASSERT_TRUE(Eventually([&] { return Driver().Click(L"User_DeleteUser"); }));
    EXPECT_EQ(Info_Text(), Message_Text(L"15064"));
    EXPECT_FALSE(Shown(L"DeleteCancelToolbar"));
    // With two checked, the question comes even though one of them is logged in.
    Check_Row(L"opera");
    ASSERT_TRUE(Eventually([&] { return Driver().Click(L"User_DeleteUser"); }));
    EXPECT_TRUE(Shown(L"DeleteCancelToolbar"));
    EXPECT_EQ(Seen<TextBlock>(L"DeleteText")->Get_Text(), Message_Text(L"15065"));
    EXPECT_EQ(page->Delete_Asked().deleteContext.load(), 7);
    EXPECT_FALSE(users->Find<ListBox>(L"UserList")->Get_Is_Enabled());
}

TEST(User_List_Scroll, AFirstStepAgainstTheLastDirectionJumpsAScreen) {
    struct Step {
        bool down;
        int row;
    };
    const Step steps[] = {{true, 5},  {true, 6},  {true, 7},  {true, 7}, {false, 2},
                          {false, 1}, {false, 0}, {false, 0}, {true, 5}, {false, 0}};
    Scroll_State state;
    for (const Step& s : steps) EXPECT_EQ(Step_User_List_Scroll(state, 8, s.down), s.row);
}

TEST(Battery_Popup, TextsByChargeStateAdapterAndTimeLeft) {
    struct Case {
        int charge, on_battery, level;
        float seconds;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, 0, 100, 0.0F, L"Battery Status: Fully Charged"},
        {1, 0, 100, 0.0F, L"Battery Status: Charging\nBattery Level: 100%"},
        {0, 0, 80, 0.0F, L"Battery Status: Charging\nBattery Level: 80%"},
        {2, 1, 97, 0.0F, L"Battery Status: Fully Charged"},
        {0, 1, 60, 9.99F * 3600.0F,
         L"Battery Status: Discharging\nBattery Level: 60%\n9 Hrs 59 Mins on battery"},
        {0, 1, 60, 36000.0F,
         L"Battery Status: Discharging\nBattery Level: 60%\nCalculating remaining time..."},
        {0, 0, 101, 0.0F, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Battery_Popup_Text(c.charge, c.on_battery, c.level, c.seconds), c.text)
            << c.charge << " " << c.level;
    }
}

TEST_F(Login, HelpPagesWrapBothWaysAndTheBatteryPopUpShowsOnATouch) {
    // The home help, from the toolbar a log-in leaves, opens on its overview, the last of its pages.
    ASSERT_NO_FATAL_FAILURE(Log_In_As(Admin, Admin_Password));
    ASSERT_TRUE(Driver().Click(L"Home_Help"));
    for (int press = 0; press < 5; ++press) ASSERT_TRUE(Driver().Click(L"Back_ScrollDown"));
    EXPECT_EQ(page->View().Home_Help_Page(), 4);
    EXPECT_TRUE(Shown(L"HelpScreen_Home"));
    ASSERT_TRUE(Driver().Click(L"Back_ScrollUp"));
    EXPECT_EQ(page->View().Home_Help_Page(), 3);
    EXPECT_TRUE(Shown(L"HelpScreen_Digital"));
    EXPECT_FALSE(Shown(L"HelpScreen_Home"));

    home_test::Settings_State_Steps::Battery_Published(*page, 1, 1, 0, 42);
    ASSERT_TRUE(Driver().Click(L"Status_Battery"));
    EXPECT_EQ(Info_Text(), L"Battery Status: Charging\nBattery Level: 42%");
}

class About_Upgrade : public Login {};

TEST_F(About_Upgrade, TheMediumIsStoredTheMissingOneNamedAndThePresentOneStartsTheBootLauncher) {
    // The upgrade's help without an About page: its bar is not there to be touched.
    EXPECT_FALSE(Driver().Click(L"Upgrade_Help")) << "no About page yet: nothing";
    EXPECT_FALSE(Shown(L"BackToolbar"));
    ASSERT_NO_FATAL_FAILURE(Log_In_As(Admin, Admin_Password));
    home_test::Settings_State_Steps::Model_Reported(*page, 4);
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_IMX_Firmware_Version(105),
              Param_Store::Registry_Success);
    // The About page as the device settings' About tab opens it.
    ASSERT_TRUE(home_testing::Open_Device_Settings_On(page, L"DeviceSettings_About"));
    auto* about = dynamic_cast<DeviceSettings_About*>(page->Sub<::DeviceSettings_About>().get());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->Get_Name(), L"DeviceSettings_Abt");
    EXPECT_EQ(about->Find<TextBlock>(L"Model_Number")->Get_Text(), Message_Text(L"ABT_TEXT_501") + L"2-EW");
    EXPECT_EQ(about->Find<TextBlock>(L"FW_Version_Number")->Get_Text(), L"I105M0");
    EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), 10);

    Test_Driver sub(page->Sub<::DeviceSettings_About>());
    ASSERT_TRUE(sub.Click(L"Firmware_Upgrade"));
    // The button is gone with the information; its handler run again changes nothing.
    Routed_Event_Args args;
    (void)about->Firmware_Upgrade_Click(about->Find<Button>(L"Firmware_Upgrade").get(), &args);
    EXPECT_TRUE(Shown(about->Find<Grid>(L"grid1")));
    EXPECT_FALSE(Shown(about->Find<Grid>(L"grid")));
    EXPECT_TRUE(Shown(L"UpgradeToolbar"));
    EXPECT_FALSE(Shown(L"BackToolbar")) << "the Back bar would cover the upgrade bar";
    EXPECT_FALSE(Enabled(L"Status_Login"));
    EXPECT_FALSE(Enabled(L"Alarm4"));

    auto start = platform::Named_Event::Create_Or_Open(named_objects::Start_Upgrade);
    ASSERT_TRUE(start);
    ASSERT_TRUE(sub.Click(L"USB_Memory"));
    ASSERT_TRUE(Driver().Click(L"Upgrade"));
    EXPECT_EQ(Info_Text(), L"USB device not detected!");
    std::wstring source;
    (void)Param_Store::Configuration_Manager::Get_Firmware_Source_Location(source);
    EXPECT_EQ(source, L"\\Hard Disk\\");
    EXPECT_TRUE(Enabled(L"Upgrade"));
    EXPECT_EQ(start.Wait(0), platform::Wait_Result::Timed_Out) << "no upgrade without its medium";

    Make_Folders(L"\\SDMemory");
    ASSERT_TRUE(sub.Click(L"SD_Memory"));
    ASSERT_TRUE(Driver().Click(L"Upgrade"));
    (void)Param_Store::Configuration_Manager::Get_Firmware_Source_Location(source);
    EXPECT_EQ(source, L"\\SDMemory\\");
    EXPECT_EQ(start.Wait(0), platform::Wait_Result::Signalled);
    EXPECT_EQ(start.Wait(0), platform::Wait_Result::Timed_Out) << "set once";
    EXPECT_FALSE(Enabled(L"Upgrade"));
    EXPECT_FALSE(Shown(L"CancelUpgrade"));
    EXPECT_EQ(about->Find<TextBlock>(L"percentageLabel")->Get_Text(), L"0%");
    EXPECT_NE(about->Find<TextBlock>(L"RestartWarning")->Get_Text().find(L"Upgrade in Progress"),
              std::wstring::npos);

    // After a failure the page's own Cancel returns to the information, every text emptied.
    // The boot launcher stores its failure and wakes the page's event thread.
    about->Show_Upgrade_Progress(40, nullptr);
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_Firmware_Upgrade_Status(4),
              Param_Store::Registry_Success);
    (void)page->Signal_Home_Event(Slot_FW_Upgrade);
    ASSERT_TRUE(Eventually([&] { return Shown(L"CancelUpgrade"); }));
    ASSERT_TRUE(Driver().Click(L"CancelUpgrade"));
    EXPECT_FALSE(Shown(L"UpgradeToolbar"));
    EXPECT_TRUE(Shown(L"DeviceSettingsToolbar"));
    EXPECT_TRUE(Shown(about->Find<Grid>(L"grid")));
    EXPECT_EQ(about->Find<TextBlock>(L"RestartFailure")->Get_Text(), L"");
    EXPECT_EQ(about->Find<TextBlock>(L"RestartWarning")->Get_Text(), L"");
    EXPECT_EQ(about->Find<ProgressBar>(L"firmwareUpgradeProgress")->Get_Value(), 0.0);
    EXPECT_EQ(about->Find<TextBlock>(L"percentageLabel")->Get_Text(), L"0%");
    EXPECT_TRUE(Enabled(L"Status_Login"));
    EXPECT_TRUE(Enabled(L"Alarm1"));
}

TEST(About_Texts, ModelSuffixesAndVersions) {
    const std::pair<int, const wchar_t*> models[] = {
        {1, L"1"}, {2, L"2"}, {3, L"1-EW"}, {4, L"2-EW"}, {0, L"0"}};
    for (const auto& [model, suffix] : models) EXPECT_EQ(About_Model_Suffix(model), suffix) << model;
    EXPECT_EQ(About_Version_Text(105, 12), L"I105M12");
    EXPECT_EQ(About_Version_Text(105, 0), L"I105M0");
}

}  // namespace mainpage_login_test

namespace mainpage_login_test {

TEST_F(Login, TheUsersPageSelectsAllRowsTakesTheFirstCheckedFromAnIndexAndFiltersItsBoxes) {
    for (const wchar_t* name : {L"opera", L"tenor", L"basso", L"alto"}) Add_User(name, L"sing", 1);
    Type_Login(Admin, Admin_Password);
    ASSERT_TRUE(Driver().Click(L"Login"));
    auto* users = Open_Users_Page();
    ASSERT_NE(users, nullptr);
    Test_Driver sub(page->Sub<::UserManagement>());

    // One touch on the box checks all five rows; another clears them.
    ASSERT_TRUE(sub.Click(L"multiUserSelect"));
    EXPECT_EQ(users->Get_Select_All_State(), 1);
    EXPECT_EQ(page->Users().m_pUserCollection->Selection().i32Checked_Count.load(), 5);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_TRUE((*page->Users().m_pUserCollection)->Get_Bag(i)->Get_Bool(L"UserSelected"));
    ASSERT_TRUE(sub.Click(L"multiUserSelect"));
    EXPECT_EQ(users->Get_Select_All_State(), 0);
    EXPECT_EQ(page->Users().m_pUserCollection->Selection().i32Checked_Count.load(), 0);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FALSE((*page->Users().m_pUserCollection)->Get_Bag(i)->Get_Bool(L"UserSelected"));

    // From index 2 with only row 0 checked, the earlier choice stays; from -1 row 0 is taken.
    Check_Row(L"kavri");
    std::wstring name = L"x";
    users->Get_Selected_User(name, 2);
    EXPECT_EQ(name, L"");
    users->Get_Selected_User(name, -1);
    EXPECT_EQ(name, L"kavri");
    users->Get_Selected_User(name, 2);
    EXPECT_EQ(name, L"kavri");

    // The user list never holds a password, not even its stored form.
    for (std::size_t i = 0; i < (*page->Users().m_pUserCollection)->Size(); ++i) {
        EXPECT_EQ((*page->Users().m_pUserCollection)->Get_Bag(i)->Get_Text(L"Password"), L"");
    }

    ASSERT_TRUE(Driver().Click(L"User_Add"));
    (void)sub.Type(L"UserName", L"ab;c/d");
    EXPECT_EQ(users->Find<TextBox>(L"UserName")->Get_Text(), L"abcd");
    (void)sub.Type(L"Password", L"pa;ss`");
    EXPECT_EQ(users->Find<PasswordBox>(L"Password")->Get_Password(), L"pass");
    EXPECT_TRUE(sub.Select(L"RoleList", 1));
    EXPECT_EQ(users->Clear_New_User_Fields(), 0);
    EXPECT_EQ(users->Find<TextBox>(L"UserName")->Get_Text(), L"");
    EXPECT_EQ(users->Find<PasswordBox>(L"Password")->Get_Password(), L"");
    EXPECT_EQ(users->Find<ComboBox>(L"RoleList")->Get_Selected_Index(), 0);
    // The own password form, which the built-in administrator is not offered: another user logs
    // in and opens it from the status bar.
    ASSERT_TRUE(Driver().Click(L"Status_Login"));
    ASSERT_TRUE(Driver().Click(L"Logout"));
    Type_Login(L"opera", L"sing");
    ASSERT_TRUE(Driver().Click(L"Login"));
    ASSERT_TRUE(Driver().Click(L"Status_Login"));
    ASSERT_TRUE(Driver().Click(L"ChangePassword"));
    Test_Driver form(page->Sub<::UserManagement>());
    ASSERT_EQ(form.State(L"View"), L"ChangePassword");
    for (const wchar_t* box : {L"OldPassword", L"NewChangePassword", L"ConfirmChangePassword"}) {
        (void)form.Type(box, L"a~b\\c");
        EXPECT_EQ(form.Find_As<PasswordBox>(box)->Get_Password(), L"abc") << platform::To_Utf8(box);
    }
}

}  // namespace mainpage_login_test

namespace mainpage_login_test {

TEST_F(Login, DeleteTakesExactlyTheCheckedAccountsAndNeverTheLoggedInOne) {
    for (const wchar_t* name : {L"opera", L"tenor", L"basso"}) Add_User(name, L"sing", 1);
    Type_Login(L"opera", L"sing");
    ASSERT_TRUE(Driver().Click(L"Login"));
    const auto names = [] {
        Param_Store::User_Parameter_List list =
            Configuration_Setting_Mapper::get_Instance()->Initialize_User();
        std::vector<std::wstring> found;
        for (int i = 0; i < list.Count; ++i)
            found.push_back(Param_Store::Record_Text(list.Records[i].User_Name));
        return found;
    };
    const auto before = names();
    ASSERT_EQ(before, (std::vector<std::wstring>{L"kavri", L"opera", L"tenor", L"basso"}));

    page->Delete_Checked_Users();
    EXPECT_EQ(names(), before) << "nothing checked deletes nothing";

    Check_Row(L"opera");
    Check_Row(L"basso");
    page->Delete_Checked_Users();
    EXPECT_EQ(Info_Text(), Message_Text(L"15064"));
    EXPECT_EQ(names(), before);

    Check_Row(L"opera", false);
    page->Delete_Checked_Users();
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"kavri", L"opera", L"tenor"}));
    ASSERT_EQ((*page->Users().m_pUserCollection)->Size(), 3u);
    EXPECT_EQ((*page->Users().m_pUserCollection)->Get_Bag(2)->Get_Text(L"UserName"), L"tenor");
    EXPECT_EQ(page->Users().m_pUserCollection->Selection().i32Checked_Count.load(), 0);

    // The configuration files of the checked user go; the others' stay. Only an administrator
    // reaches the users page: opera logs out and the administrator logs in.
    ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Status_Login", L"Logout"}));
    Type_Login(Admin, Admin_Password);
    ASSERT_TRUE(Driver().Click(L"Login"));
    auto* users = Open_Users_Page();
    ASSERT_NE(users, nullptr);
    for (const wchar_t* name : {L"tenor", L"opera"}) {
        const std::wstring folder = std::wstring(L"/NANDFlash/0409/profiles/") + name + L"/Config";
        Make_Folders(folder);
        Write_File(folder + L"/ChannelConf.txt", "x");
    }
    Check_Row(L"tenor");
    page->Delete_Checked_User_Files();
    EXPECT_EQ(Read_File(L"/NANDFlash/0409/profiles/tenor/Config/ChannelConf.txt"), "<missing>");
    EXPECT_EQ(Read_File(L"/NANDFlash/0409/profiles/opera/Config/ChannelConf.txt"), "x");
}

// Accounts change behind the page: a PC adds and deletes them. Each opening lists the stored
// accounts, and a deletion takes the checked accounts by their names, wherever the list has them
// by then.
TEST_F(Login, TheUsersPageListsTheStoredAccountsAndDeletesTheCheckedOnesByName) {
    ASSERT_NO_FATAL_FAILURE(Log_In_As(Admin, Admin_Password));
    const auto stored = [] {
        Param_Store::User_Parameter_List list;
        (void)Param_Store::Configuration_Manager().Users_List_Get(list);
        std::vector<std::wstring> found;
        for (int i = 0; i < list.Count; ++i)
            found.push_back(Param_Store::Record_Text(list.Records[i].User_Name));
        return found;
    };
    const auto rows = [&] {
        std::vector<std::wstring> found;
        for (std::size_t i = 0; i < (*page->Users().m_pUserCollection)->Size(); ++i)
            found.push_back((*page->Users().m_pUserCollection)->Get_Bag(i)->Get_Text(L"UserName"));
        return found;
    };
    const auto pc_adds = [](const wchar_t* name) {
        Param_Store::User_Parameters user;
        Param_Store::Put_Record_Text_Cut(user.User_Name, name);
        Param_Store::Put_Record_Text_Cut(user.Password, L"pcpass1");
        user.Role = 1;
        Param_Store::Configuration_Manager pc;
        ASSERT_EQ(pc.Save_User(user), 0);
    };
    ASSERT_NO_FATAL_FAILURE(pc_adds(L"carla"));
    ASSERT_NO_FATAL_FAILURE(pc_adds(L"dora"));
    ASSERT_TRUE(Open_Users_Page());
    EXPECT_EQ(rows(), stored());
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"kavri", L"carla", L"dora"}));

    // The PC deletes carla while the page shows her; the operator deletes dora.
    {
        Param_Store::Configuration_Manager pc;
        ASSERT_EQ(pc.User_Delete({1}), 0);
    }
    Check_Row(L"dora");
    page->Delete_Checked_Users();
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"kavri"}));

    // Opened again: the list as stored, nothing checked.
    ASSERT_NO_FATAL_FAILURE(pc_adds(L"emma"));
    ASSERT_TRUE(Reopen_Users_Page());
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"kavri", L"emma"}));
    EXPECT_EQ(page->Users().m_pUserCollection->Selection().i32Checked_Count.load(), 0);
}

TEST_F(Login, TheUserListsScrollButtonsBringTheSteppedRowIntoView) {
    ASSERT_NO_FATAL_FAILURE(Log_In_As(Admin, Admin_Password));
    for (int i = 0; i < 9; ++i) Add_User((L"user" + std::to_wstring(i)).c_str(), L"sing", 1);
    ASSERT_TRUE(Open_Users_Page());
    const auto list = page->Sub<::UserManagement>()->Find<ListBox>(L"UserList");
    ASSERT_TRUE(list);
    const int n = static_cast<int>(list->Item_Count());
    ASSERT_GE(n, 9);
    platform::render::Renderer screen(800, 480, nullptr);
    screen.Render(*page);
    const auto in_view = [&](int row) { return Drawn_In_View(screen, *list, static_cast<std::size_t>(row)); };
    ASSERT_FALSE(in_view(n - 1)) << "the rows do not all fit";
    struct Step {
        const wchar_t* button;
        int row;
    };
    const Step steps[] = {{L"User_ScrollDown", 5}, {L"User_ScrollDown", 6}, {L"User_ScrollUp", 1},
                          {L"User_ScrollUp", 0},   {L"User_ScrollUp", 0},   {L"User_ScrollDown", 5}};
    for (const Step& s : steps) {
        ASSERT_TRUE(Driver().Click(s.button));
        screen.Render(*page);
        EXPECT_EQ(page->List_Scroll_States().userListScroll.row, s.row) << platform::To_Utf8(s.button);
        EXPECT_TRUE(in_view(s.row)) << s.row;
        // Scrolled out of view, never hidden: every row stays there to be scrolled back to.
        EXPECT_TRUE(Shown(list->Get_Item(0)));
    }
}

// The status bar's button shows the icon over its caption, then a guest's name alone, then the
// icon again: every frame drawn on the one before is the frame drawn whole, with nothing of the
// text or the caption it showed before left over.
TEST_F(Login, TheStatusBarsLogInButtonShowsOnlyWhatItHoldsNow) {
    platform::render::Renderer renderer(800, 480, nullptr);
    const auto same_as_whole = [&](const char* when) {
        renderer.Render(*page);
        platform::render::Renderer whole(800, 480, nullptr);
        whole.Render(*page);
        int rows = 0;
        for (int y = 0; y < 480; ++y) {
            const auto* a = reinterpret_cast<const std::uint8_t*>(renderer.Pixels()) +
                            static_cast<std::ptrdiff_t>(y) * renderer.Stride();
            const auto* b = reinterpret_cast<const std::uint8_t*>(whole.Pixels()) +
                            static_cast<std::ptrdiff_t>(y) * whole.Stride();
            rows += std::memcmp(a, b, 800 * 4) != 0 ? 1 : 0;
        }
        EXPECT_EQ(rows, 0) << "rows that differ " << when;
    };
    same_as_whole("before anyone logs in");
    ASSERT_TRUE(Driver().Click(L"CancelLogin"));
    same_as_whole("with the guest");
    ASSERT_TRUE(Driver().Click(L"Status_Login"));
    ASSERT_TRUE(Driver().Click(L"Logout"));
    same_as_whole("after the log-out");
}

}  // namespace mainpage_login_test
