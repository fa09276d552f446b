/*
 * Checks which state belongs to a Configuration_Manager object and which to the process or the
 * device. The settings path is set and read without an object, while the current user is asked for
 * again at each call, so a login made through Session_Record shows in objects that already exist.
 */
#include "settings/Configuration_Manager.h"
#include "settings/session/Session_Record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

using Configuration_Manager_Test = Settings_Test;

TEST_F(Configuration_Manager_Test, LibraryCarriesTheDevicesFileName) {
    EXPECT_TRUE(std::filesystem::exists(platform::testing::Own_Folder() / "Param_Store.dll"));
}

TEST_F(Configuration_Manager_Test, NewObjectIsTheGuest) {
    Configuration_Manager manager;
    // The name comes back twice, as the result and in the argument; the fallback text shows that
    // the argument is overwritten even when no user is logged in.
    std::wstring name = L"fallback";
    // No user in the registry: the object's own user, "GUEST" for a new object.
    EXPECT_EQ(manager.Get_Current_User_Path(name), L"GUEST");
    EXPECT_EQ(name, L"GUEST");
    EXPECT_FALSE(manager.Reset_Configuration_Manager());
}

TEST_F(Configuration_Manager_Test, StaticsBelongToTheProcess) {
    Configuration_Manager::setCurrentPath(L"/NANDFlash/0409/Profiles/kavri/Config");
    std::wstring path;
    Configuration_Manager::getCurrentPath(path);
    EXPECT_EQ(path, L"/NANDFlash/0409/Profiles/kavri/Config");

    std::wstring text = L"abc";
    EXPECT_TRUE(Configuration_Manager::ErrorLog(false, 3, text));
    EXPECT_EQ(text, L"abc\r\n");
}

TEST_F(Configuration_Manager_Test, CopiesAndAssignmentKeepTheUser) {
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"kavri"));
    Configuration_Manager first;
    std::wstring name;
    EXPECT_EQ(first.Get_Current_User_Path(name), L"kavri");

    // Copy and assignment are both made while kavri is current, so a name stored at that moment
    // would come back as kavri after anna's login.
    Configuration_Manager copy(first);
    Configuration_Manager assigned;
    assigned = first;
    // Every object reads the device's one current user, never a name it kept of its own.
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"anna"));
    for (auto* manager : {&first, &copy, &assigned}) {
        std::wstring got;
        EXPECT_EQ(manager->Get_Current_User_Path(got), L"anna");
        EXPECT_EQ(got, L"anna");
    }
}

}  // namespace
}  // namespace Param_Store::testing
