// The user page's two forms on the home page: the new-user form and the change-password form show
// the record they are given and give back what they show, and what the operator types there
// reaches the record through the home page's input filters.

#include "ui/device/UserManagement.h"

#include <gtest/gtest.h>

#include "ui/device/testing/Device_Page_Test_Support.h"

namespace device_test {
namespace {

class User_Page : public Device_Page_Test {
protected:
    // The users page is the administrator's.
    void Open_Session() override { Open_Administrators_Session(); }

    std::shared_ptr<UserManagement> users;
    std::unique_ptr<Test_Driver> driver;

    void SetUp() override {
        Device_Page_Test::SetUp();
        if (HasFatalFailure()) return;
        users = Open_Page<UserManagement>();
        ASSERT_TRUE(users);
        driver = std::make_unique<Test_Driver>(users);
    }

    // The new-user form as its elements show it.
    New_User_Record Shown_New_User() const {
        return {Text(*driver, L"UserName"), Text(*driver, L"Password", "Password"),
                Text(*driver, L"ConfirmPassword", "Password"), Index(*driver, L"RoleList")};
    }

    Password_Change_Record Shown_Password_Change() const {
        return {Text(*driver, L"OldPassword", "Password"), Text(*driver, L"NewChangePassword", "Password"),
                Text(*driver, L"ConfirmChangePassword", "Password")};
    }
};

std::string Describe(const New_User_Record& record) {
    return platform::To_Utf8(record.User_Name + L"/" + record.Password + L"/" + record.Confirm_Password) +
           "/" + std::to_string(record.Role);
}

std::string Describe(const Password_Change_Record& record) {
    return platform::To_Utf8(record.Old_Password + L"/" + record.New_Password + L"/" +
                             record.Confirm_Password);
}

TEST_F(User_Page, TheNewUserFormShowsAndCollectsItsRecord) {
    struct Case {
        New_User_Record loaded;
        New_User_Record collected;  // what the form keeps of it
    };
    const Case cases[] = {
        {{L"", L"", L"", 0}, {L"", L"", L"", 0}},
        {{L"operator", L"secret", L"secret", 1}, {L"operator", L"secret", L"secret", 1}},
        {{L"Zoë Ünal", L"pass word", L"other", 0}, {L"Zoë Ünal", L"pass word", L"other", 0}},
        // The home page's filters take out what a name or password may not hold: leading blanks of
        // a name (not of a password) and the characters a folder name cannot carry.
        {{L"  lead", L" blank", L" blank", 1}, {L"lead", L" blank", L" blank", 1}},
        {{L"a;b/c\\d~e`f", L"p;w/d", L"p;w/d", 0}, {L"abcdef", L"pwd", L"pwd", 0}},
    };
    for (const Case& c : cases) {
        users->Load_Record(&c.loaded);
        EXPECT_EQ(Shown_New_User(), c.collected) << Describe(c.loaded);
        EXPECT_EQ(users->Collect_Record(New_User_Record{}), c.collected) << Describe(c.loaded);
    }
}

TEST_F(User_Page, ARoleTheListDoesNotHoldKeepsTheEarlierChoice) {
    const New_User_Record chosen{L"operator", L"secret", L"secret", 1};
    users->Load_Record(&chosen);
    for (const int role : {2, 7}) {
        const New_User_Record outside{L"operator", L"secret", L"secret", role};
        users->Load_Record(&outside);
        EXPECT_EQ(users->Collect_Record(New_User_Record{}).Role, 1) << role;
        EXPECT_EQ(Index(*driver, L"RoleList"), 1) << role;
    }
    EXPECT_EQ(users->Clear_New_User_Fields(), 0);
    EXPECT_EQ(users->Collect_Record(New_User_Record{}), (New_User_Record{L"", L"", L"", 0}));
}

TEST_F(User_Page, ThePasswordChangeFormShowsAndCollectsItsRecord) {
    struct Case {
        Password_Change_Record loaded;
        Password_Change_Record collected;
    };
    const Case cases[] = {
        {{L"", L"", L""}, {L"", L"", L""}},
        {{L"old", L"newer", L"newer"}, {L"old", L"newer", L"newer"}},
        {{L"ä ö", L"x;y", L"x y"}, {L"ä ö", L"xy", L"x y"}},
    };
    for (const Case& c : cases) {
        users->Load_Record(&c.loaded);
        EXPECT_EQ(Shown_Password_Change(), c.collected) << Describe(c.loaded);
        EXPECT_EQ(users->Collect_Record(Password_Change_Record{}), c.collected) << Describe(c.loaded);
    }
}

TEST_F(User_Page, WhatIsTypedAndChosenIsWhatTheFormsCollect) {
    users->Load_Record(static_cast<const New_User_Record*>(nullptr));
    users->Load_Record(static_cast<const Password_Change_Record*>(nullptr));
    // Add on the users toolbar opens the new-user form.
    ASSERT_TRUE(Test_Driver(page).Click(L"User_Add"));
    // A character the filter takes out counts as refused by the box.
    EXPECT_FALSE(driver->Type(L"UserName", L" new;user"));
    EXPECT_FALSE(driver->Type(L"Password", L"se/cret"));
    ASSERT_TRUE(driver->Type(L"ConfirmPassword", L"secret"));
    ASSERT_TRUE(driver->Select(L"RoleList", 1));
    EXPECT_EQ(users->Collect_Record(New_User_Record{}),
              (New_User_Record{L"newuser", L"secret", L"secret", 1}));

    // The own password form, which the built-in administrator is not offered: another user logs
    // in and opens it from the status bar.
    Param_Store::User_Parameters user;
    Param_Store::Put_Record_Text_Cut(user.User_Name, L"opera");
    Param_Store::Put_Record_Text_Cut(user.Password, L"sing");
    user.Role = 1;
    ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->User_Param_Set(user), 0);
    Test_Driver home(page);
    ASSERT_TRUE(home.Click(L"Status_Login"));
    ASSERT_TRUE(home.Click(L"Logout"));
    ASSERT_TRUE(home.Retype(L"Login_Username", L"opera"));
    ASSERT_TRUE(home.Retype(L"Login_Password", L"sing"));
    ASSERT_TRUE(home.Click(L"Login"));
    ASSERT_TRUE(home.Click(L"Status_Login"));
    ASSERT_TRUE(home.Click(L"ChangePassword"));
    users = page->Sub<UserManagement>();
    ASSERT_TRUE(users);
    driver = std::make_unique<Test_Driver>(users);
    ASSERT_EQ(driver->State(L"View"), L"ChangePassword");
    ASSERT_TRUE(driver->Type(L"OldPassword", L"old one"));
    EXPECT_FALSE(driver->Type(L"NewChangePassword", L"new`one"));
    ASSERT_TRUE(driver->Type(L"ConfirmChangePassword", L"newone"));
    EXPECT_EQ(users->Collect_Record(Password_Change_Record{}),
              (Password_Change_Record{L"old one", L"newone", L"newone"}));
}

}  // namespace
}  // namespace device_test
