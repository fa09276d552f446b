/*
 * Checks how Configuration_Manager moves the screen options between a caller's list, the shared
 * area and a one-line text file. Each test calls Log_In_Folder before it builds a manager, then
 * loads with Initialize_ScreenOption or stores with Screen_Option_Set. Lists are compared through
 * their Describe text, against expectations built by Chosen_Options and As_List.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/Configuration_Manager.h"
#include "settings/data_session/testing/Session_Records_Text.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

using Screen_Options_Test = Settings_Test;

const std::wstring Screen_Option_File = User_File(L"/ScreenOptionConf.txt");

// Every field differs from its default, so a value that is lost or reset on the way shows up in a
// comparison.
Screen_Option_Parameters Chosen_Options() {
    Screen_Option_Parameters record;
    record.Screen_Timeout = 3;
    record.Background_Colour = 2;
    record.Grid_Colour = 4;
    record.Slide_Show_Time = 1;
    record.Key_Sound = 2;
    record.Spare_1 = 6;
    record.Spare_2 = 7;
    record.Brightness = 80;
    record.Contrast = 5;
    return record;
}

// A new list has Count 0, so the count must be set along with the record to match a loaded list.
Screen_Option_Parameter_List As_List(const Screen_Option_Parameters& record) {
    Screen_Option_Parameter_List list;
    list.Records[0] = record;
    list.Count = 1;
    return list;
}

TEST_F(Screen_Options_Test, MissingFileClearsTheColoursAndLeavesTheDefaultsInTheArea) {
    Log_In_Folder();
    Configuration_Manager manager;
    // The list starts filled, which tells fields that the failed load clears (the two colours, 2
    // and 4 to 0) from those it leaves alone, such as Brightness at 80.
    Screen_Option_Parameter_List list = As_List(Chosen_Options());
    EXPECT_FALSE(manager.Initialize_ScreenOption(list));
    Screen_Option_Parameters expected = Chosen_Options();
    expected.Background_Colour = 0;
    expected.Grid_Colour = 0;
    EXPECT_EQ(Describe(list), Describe(As_List(expected)));

    ASSERT_EQ(manager.Screen_Option_Get(list), 0);
    EXPECT_EQ(Describe(list), Describe(As_List(Screen_Option_Parameters())));
    // Pins the number itself: the comparison above takes its expectation from the same class
    // defaults and would follow a change to them.
    EXPECT_EQ(list.Records[0].Brightness, 100);
}

TEST_F(Screen_Options_Test, StoredOptionsAreWrittenAndReadByAnotherProcess) {
    Log_In_Folder();
    {
        Configuration_Manager manager;
        ASSERT_EQ(manager.Screen_Option_Set(Chosen_Options()), 0);
    }
    // Brightness and contrast are fields 7 and 8, with no ";" after the last.
    EXPECT_EQ(File_Bytes(Screen_Option_File), "3;2;4;1;2;6;7;80;5\r\n");

    auto reader = Session_Peer({"read", "screen-option"});
    EXPECT_EQ(Next_Line(reader), "result 1");
    EXPECT_EQ(Next_Line(reader), Describe(As_List(Chosen_Options())));
}

TEST_F(Screen_Options_Test, ReadsLinesOfOtherWriters) {
    Log_In_Folder();
    // The four fields not set here stay at 0, 0, 100 and 0, which is what a five-value line must
    // load as.
    Screen_Option_Parameters five_fields;
    five_fields.Screen_Timeout = 1;
    five_fields.Background_Colour = 2;
    five_fields.Grid_Colour = 3;
    five_fields.Slide_Show_Time = 4;
    five_fields.Key_Sound = 5;

    const struct {
        const char* name;
        std::string text;
        Screen_Option_Parameters expected;
    } cases[] = {
        {"every field", "3;2;4;1;2;6;7;80;5\r\n", Chosen_Options()},
        {"five fields keep the rest at the defaults", "1;2;3;4;5\r\n", five_fields},
        {"later lines are ignored", "3;2;4;1;2;6;7;80;5\r\n0;0;0;0;0;0;0;0;0\r\n", Chosen_Options()},
    };
    for (const auto& c : cases) {
        Put_File(Screen_Option_File, c.text);
        Configuration_Manager manager;
        // Fresh on each pass, so no value of the previous case can satisfy this one.
        Screen_Option_Parameter_List list;
        EXPECT_TRUE(manager.Initialize_ScreenOption(list)) << c.name;
        EXPECT_EQ(Describe(list), Describe(As_List(c.expected))) << c.name;
    }
}

TEST_F(Screen_Options_Test, ChangesAreNotAnnounced) {
    Log_In_Folder();
    // Watching starts before the load and the store, so an announcement by either would be caught.
    auto watcher = Watch_Every_Kind();
    Configuration_Manager manager;
    Screen_Option_Parameter_List list;
    (void)manager.Initialize_ScreenOption(list);
    ASSERT_EQ(manager.Screen_Option_Set(Chosen_Options()), 0);
    EXPECT_EQ(Lines_Within(*watcher, Quiet_Period), std::vector<std::string>{});
}

}  // namespace
}  // namespace Param_Store::testing
