#include "settings/Configuration_Manager.h"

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
    ASSERT_EQ(Configuration_Manager::Set_Current_User_Path(L"kavri"), 0);
    Configuration_Manager first;
    std::wstring name;
    (void)first.Get_Current_User_Path(name);  // the object takes the registry's user
    ASSERT_EQ(Configuration_Manager::Set_Current_User_Path(L""), 0);

    Configuration_Manager copy(first);
    Configuration_Manager assigned;
    assigned = first;
    for (auto* manager : {&copy, &assigned}) {
        std::wstring got;
        EXPECT_EQ(manager->Get_Current_User_Path(got), L"kavri");
    }
}

}  // namespace
}  // namespace Param_Store::testing
