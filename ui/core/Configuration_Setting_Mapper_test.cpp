/*
 * Runs the mapper against the settings library on a device root of the test's own, through the
 * calls the pages make. The fixture opens one run per test and creates the mapper inside it, so
 * channels, users and logins left by one test do not reach the next. The tests change something
 * through the mapper and then fetch it again, because a fetch hands out a copy and several
 * operations return a fixed value even when the library refuses.
 */
#include "ui/core/Configuration_Setting_Mapper.h"

#include <gtest/gtest.h>

#include "settings/Record_Text.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/testing/Core_Test_Support.h"

namespace {

using Param_Store::Channel_Parameters;
using Param_Store::Configuration_Manager;

constexpr std::wstring_view User_Folder = L"/NANDFlash/0409/Profiles/kavri/Config";

class Mapper_Test : public core_test::Device_Root_Test {
protected:
    // The program's run: its mapper is this test's.
    Configuration_Setting_Mapper::Run run_;
    // run_ is a member, so it is constructed before this body, and the get_Instance call below
    // falls inside the new run and makes a fresh mapper.
    Mapper_Test() {
        // The mapper's start, as the program's first call makes it: it installs the languages
        // and their folders on this test's root, nobody logged in. The tests' settings folder is
        // set after it.
        (void)Configuration_Setting_Mapper::get_Instance();
        Make_Folders(User_Folder);
        Configuration_Manager::setCurrentPath(std::wstring(User_Folder));
    }

    // Fills type, number and name and leaves the rest at its defaults. Set_Record_Text takes a
    // name such as "a;b", so its refusal comes later, from the library.
    static Channel_Parameters Channel(std::wstring_view name, std::int32_t number) {
        Channel_Parameters record;
        record.Channel_Type = 1;
        record.Channel_Number = number;
        EXPECT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, name));
        return record;
    }

    // The 1 is the mapper's fixed result and says nothing about the index; the name returned is
    // what proves which channel sits there.
    static std::wstring Name_Of(int index) {
        Channel_Parameters record;
        EXPECT_EQ(Configuration_Setting_Mapper::get_Instance()->Get_Channel_Data(index, record), 1);
        return Param_Store::Record_Text(record.Channel_Name);
    }
};

TEST_F(Mapper_Test, ChannelsAreAddedWithMinusOneAndEditedByIndex) {
    auto* mapper = Configuration_Setting_Mapper::get_Instance();
    EXPECT_EQ(mapper, Configuration_Setting_Mapper::get_Instance());
    auto list = mapper->Initialize_Channel();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count, 0);
    // Appends A, B, C and D at positions 0 to 3, so index 3 below is the last channel.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mapper->Channel_Param_Set(Channel(std::wstring(1, static_cast<wchar_t>(L'A' + i)), i), -1),
                  0);
    }
    EXPECT_EQ(mapper->Channel_Param_Set(Channel(L"Edited", 3), 3), 0);
    EXPECT_EQ(Name_Of(3), L"Edited");
    // Refusals by the library still give 0: a text with ";" and an index beyond the list.
    EXPECT_EQ(mapper->Channel_Param_Set(Channel(L"a;b", 9), -1), 0);
    EXPECT_EQ(mapper->Channel_Param_Set(Channel(L"Far", 9), 17), 0);
    // Four appends, one edit in place and two refused calls leave 4; this count is what shows the
    // refusals, since both returned 0.
    EXPECT_EQ(mapper->Initialize_Channel()->Count, 4);
    EXPECT_EQ(Name_Of(0), L"A");

    EXPECT_EQ(mapper->Update_Channel_Group(1, {true, false, true}), 0);
    EXPECT_EQ(mapper->Update_Channel_Group(99, {true}), -1);  // the library's result passes through
    EXPECT_EQ(mapper->Channel_Param_Delete({0}), 0);
    EXPECT_EQ(mapper->Initialize_Channel()->Count, 3);
    // Deleting position 0 moves the later channels down by one: B goes from 1 to 0. Indexes held
    // from before a delete are stale.
    EXPECT_EQ(Name_Of(0), L"B");
}

TEST_F(Mapper_Test, RateChangesReachTheDataSessionList) {
    auto* mapper = Configuration_Setting_Mapper::get_Instance();
    auto list = mapper->Initialize_DataSession(0);
    ASSERT_EQ(list.Count, 1);
    EXPECT_EQ(mapper->Sampling_Rate_Set(5), 0);
    EXPECT_EQ(mapper->Logging_Rate_Set(7), 0);
    // The earlier list is a copy and still holds the old rates, so it has to be fetched again.
    list = mapper->Initialize_DataSession(0);
    EXPECT_EQ(list.Records[0].Sampling_Rate_Index, 5);
    EXPECT_EQ(list.Records[0].Logging_Rate_Index, 7);
    auto record = list.Records[0];
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.File_Name, L"bad;name"));
    EXPECT_EQ(mapper->Data_Session_Configuration_Set(record), -1);  // the library's refusal passes through
}

TEST_F(Mapper_Test, TheCurrentUserIsTheStoredOne) {
    auto* mapper = Configuration_Setting_Mapper::get_Instance();
    EXPECT_EQ(mapper->Get_Current_User_Path(), L"GUEST");
    Configuration_Setting_Mapper::Begin_Screen_Session(L"anna");
    EXPECT_EQ(mapper->Get_Current_User_Path(), L"anna");
    Configuration_Setting_Mapper::Begin_Screen_Log_Out();
    EXPECT_EQ(mapper->Get_Current_User_Path(), L"GUEST");
    // No PC has logged in during this test, so settling the current user leaves the guest.
    Configuration_Setting_Mapper::End_Screen_Session();
    EXPECT_EQ(mapper->Get_Current_User_Path(), L"GUEST");
}

TEST_F(Mapper_Test, OnlyTheLanguageMarkedAtTheStartIsSelected) {
    auto* mapper = Configuration_Setting_Mapper::get_Instance();  // a first start: nine languages
    ASSERT_EQ(mapper->Languages().size(), 9u);
    EXPECT_EQ(mapper->Is_Selected_Language(0), 1);
    // Positions run from 0 to 8: 1, 2 and 8 are installed but not current, while -1, 9 and 100 lie
    // outside the list. Both cases give 0.
    for (int index : {-1, 1, 2, 8, 9, 100}) EXPECT_EQ(mapper->Is_Selected_Language(index), 0) << index;
    // A change of language takes effect at the next start; the mapper keeps what it found.
    EXPECT_EQ(mapper->Language_Configuration_Set(Param_Store::Language_Parameters{}, 2), 0);
    EXPECT_EQ(mapper->Is_Selected_Language(0), 1);
    EXPECT_EQ(mapper->Is_Selected_Language(2), 0);
}

TEST_F(Mapper_Test, TheLanguagesMessageFileFillsTheTexts) {
    // The mapper's start (the fixture's) wrote every language's "Messages.txt".
    ASSERT_EQ(Load_Message_Table(L"/NANDFlash/0409/"), 0);
    EXPECT_EQ(Message_Text(L"1000"), L"500 Samples/Sec");
    EXPECT_EQ(Message_Text(L"1200"), L"English");
}

TEST_F(Mapper_Test, UsersLogInAndOutThroughTheMapper) {
    auto* mapper = Configuration_Setting_Mapper::get_Instance();
    auto users = mapper->Initialize_User();
    ASSERT_GE(users.Count, 1);
    EXPECT_EQ(mapper->Get_Current_User_Role(), -1);
    EXPECT_NE(mapper->User_Login(L"kavri", L"wrong"), 0);
    EXPECT_EQ(mapper->Get_Current_User_Role(), -1);
    ASSERT_EQ(mapper->User_Login(L"kavri", L"brisk"), 0);
    // The login sets the mapper's own user, from which the role comes; this call sets the device's
    // current user, from which the name comes. A screen login needs both.
    Configuration_Setting_Mapper::Begin_Screen_Session(L"kavri");
    EXPECT_EQ(mapper->Get_Current_User_Role(), 0);
    EXPECT_EQ(mapper->Get_Current_User_Path(), L"kavri");
    EXPECT_NE(mapper->Get_Log_Path().find(L"/Profiles/kavri/Log"), std::wstring::npos);
    EXPECT_EQ(mapper->ValidatePath(mapper->Get_Current_Path()), 1);

    Param_Store::User_Parameters user;
    ASSERT_TRUE(Param_Store::Set_Record_Text(user.User_Name, L"anna"));
    ASSERT_TRUE(Param_Store::Set_Record_Text(user.Password, L"secret1"));
    user.Role = 1;
    EXPECT_EQ(mapper->User_Param_Set(user), 0);
    EXPECT_NE(mapper->User_Param_Set(user), 0);  // the library's refusal passes through
    // One more than before: the second, refused add of the same name stored nothing.
    EXPECT_EQ(mapper->Initialize_User().Count, users.Count + 1);

    EXPECT_EQ(mapper->User_Logout(L"ignored"), 0);
    EXPECT_EQ(mapper->Get_Current_User_Role(), -1);
    EXPECT_EQ(mapper->User_Login(L"anna", L"secret1"), 0);
    Configuration_Setting_Mapper::Begin_Screen_Session(L"anna");
    EXPECT_EQ(mapper->Get_Current_User_Role(), 1);
}

TEST_F(Mapper_Test, PathsAreFoldersOnlyWhenTheyExist) {
    auto* mapper = Configuration_Setting_Mapper::get_Instance();
    EXPECT_EQ(mapper->ValidatePath(L"\\NANDFlash\\"), 1);
    EXPECT_EQ(mapper->ValidatePath(L"\\SDMemory\\"), 0);
    Write_File(L"\\NANDFlash\\file.txt", "x");
    // An existing file is not a folder, so ValidatePath gives 0 where Is_File_Exists gives 1 for
    // the same path.
    EXPECT_EQ(mapper->ValidatePath(L"\\NANDFlash\\file.txt"), 0);
    EXPECT_EQ(mapper->Is_File_Exists(L"\\NANDFlash\\file.txt"), 1);
    EXPECT_EQ(mapper->Is_File_Exists(L"\\NANDFlash\\none.txt"), 0);
}

}  // namespace
