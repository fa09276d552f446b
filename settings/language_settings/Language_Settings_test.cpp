/*
 * Checks how the language and clock record is kept per user, and how choosing an installed
 * language differs from storing a record. Language_Settings_Set takes one of two paths by its
 * index: -1 stores the record, writes the user's file and wakes listeners, while the place of an
 * installed language moves the current mark in Lang_Default.txt and leaves the record alone. The
 * tests compare lists as text through Describe, compare files byte for byte, and use second
 * processes to see events and stored data from outside. Each test logs in a folder before it
 * touches the user's file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "settings/Configuration_Manager.h"
#include "settings/data_session/testing/Session_Records_Text.h"
#include "settings/registry/Registry_Values.h"
#include "settings/testing/Settings_Test_Support.h"
#include "settings/users/Credentials.h"

namespace Param_Store::testing {
namespace {

using Language_Settings_Test = Settings_Test;

const std::wstring Language_File = User_File(L"/LanguageConf.txt");

// No field is left at zero, so a field lost on the way through the area or the file shows up in a
// comparison. As a file line it reads 1;27;1;2016;1;13;45;1.
Language_Parameters Clock_Record() {
    Language_Parameters record;
    record.Language_Index = 1;
    record.Day = 27;
    record.Month = 1;
    record.Year = 2016;
    record.Clock_24_Hour = true;
    record.Hour = 13;
    record.Minute = 45;
    record.AM_PM = 1;
    return record;
}

// Count has to be set along with the record, as the lists compared here hold exactly one.
Language_Parameter_List As_List(const Language_Parameters& record) {
    Language_Parameter_List list;
    list.Records[0] = record;
    list.Count = 1;
    return list;
}

// If the key cannot be opened the result is empty, so a comparison with a code such as 0413 fails
// in place of ending the test run.
std::wstring Keyboard_Language() {
    auto key = platform::registry::Key::Open(platform::registry::Root::Classes_Root,
                                             registry_values::Western_Input_Key);
    std::wstring code;
    if (key) (void)key->Get_Text(registry_values::Default_Input_Language, code);
    return code;
}

TEST_F(Language_Settings_Test, MissingFileLeavesTheCallersListAndZerosInTheArea) {
    Log_In_Folder();
    Configuration_Manager manager;
    // The list starts with values no missing file could give, so the first check proves it was
    // left untouched and the later zeros prove it was overwritten.
    Language_Parameter_List list = As_List(Clock_Record());
    EXPECT_FALSE(manager.Initialize_Language(list));
    EXPECT_EQ(Describe(list), Describe(As_List(Clock_Record())));

    // The call still succeeds without a file: what it hands out is the area's record, here all
    // zeros.
    ASSERT_EQ(manager.Language_Settings_Get(list), 0);
    EXPECT_EQ(Describe(list), Describe(As_List(Language_Parameters())));
    EXPECT_EQ(Describe(manager.Initialize_Language(true)), Describe(As_List(Language_Parameters())));
}

TEST_F(Language_Settings_Test, StoredRecordIsAnnouncedWrittenAndReadByAnotherProcess) {
    Log_In_Folder();
    auto listener = Peer({"listen", "LanguageParamEvent", "11"});
    // Both lines must arrive before the record is stored; a listener not yet registered could miss
    // the event.
    ASSERT_EQ(Next_Line(listener), "registered 1");
    ASSERT_EQ(Next_Line(listener), "ready");
    {
        // The manager's scope ends before the file is read and the reading process starts, so
        // neither check leans on a live manager object here.
        Configuration_Manager manager;
        ASSERT_EQ(manager.Language_Settings_Set(Clock_Record(), -1), 0);
        EXPECT_EQ(Next_Line(listener), "woke");
        // One store gives one wake: nothing more may arrive within the quiet period.
        EXPECT_EQ(listener.Read_Line(Quiet_Period), std::nullopt);
        Language_Parameter_List list;
        ASSERT_EQ(manager.Language_Settings_Get(list), 0);
        EXPECT_EQ(Describe(list), Describe(As_List(Clock_Record())));
    }
    // Fields 3, 4 and 5 are the year, the 24-hour flag and the hour; no ";" after the last.
    EXPECT_EQ(File_Bytes(Language_File), "1;27;1;2016;1;13;45;1\r\n");

    auto reader = Session_Peer({"read", "language"});
    EXPECT_EQ(Next_Line(reader), "result 1");
    EXPECT_EQ(Next_Line(reader), Describe(As_List(Clock_Record())));
}

TEST_F(Language_Settings_Test, ReadsLinesOfOtherWriters) {
    Log_In_Folder();
    Language_Parameters flag;
    flag.Clock_24_Hour = true;
    flag.Year = 2020;
    Language_Parameters short_line;
    short_line.Language_Index = 3;
    short_line.Day = 4;

    // Each expected record sets only the fields its line gives; for "3;4" these are index 3 and
    // day 4, and the other six stay zero.
    const struct {
        const char* name;
        std::string text;
        Language_Parameters expected;
    } cases[] = {
        {"every field", "1;27;1;2016;1;13;45;1\r\n", Clock_Record()},
        {"any non-zero flag is the 24-hour clock", "0;0;0;2020;7;0;0;0\r\n", flag},
        {"missing fields stay zero, later lines are ignored", "3;4\r\n9;9;9;9;9;9;9;9\r\n", short_line},
        {"empty file", "", Language_Parameters()},
    };
    for (const auto& c : cases) {
        Put_File(Language_File, c.text);
        // A new manager and a new list for each case keep the values of the case before out of the
        // result.
        Configuration_Manager manager;
        Language_Parameter_List list;
        // An empty file still counts as read and gives true, unlike a missing one, which gives
        // false.
        EXPECT_TRUE(manager.Initialize_Language(list)) << c.name;
        EXPECT_EQ(Describe(list), Describe(As_List(c.expected))) << c.name;
    }
}

// A user's record the language page never stored (a new user's, those of the language the device
// was switched to) holds the device's language, not English; a stored one holds what was stored.
TEST_F(Language_Settings_Test, ARecordNeverStoredHoldsTheDevicesLanguage) {
    Log_In_Folder();
    Make_Folders(L"/NANDFlash");
    std::ofstream(root_.Path() / "NANDFlash" / "Lang_Default.txt", std::ios::binary)
        << "0409;English;kavri;X;0;\r\n040C;French;qz;X;0;\r\n0413;German;ywo;X;1;\r\n";
    // Confirms that all three lines were understood before their order is relied on below.
    ASSERT_EQ(Configuration_Manager::Installed_Language_Count(), 3u);
    ASSERT_EQ(Configuration_Manager::Set_Current_Language_ID(L"0413"), Registry_Success);
    Configuration_Manager manager;
    // The index is the place in the installed list counted from zero: 0413 stands on the third
    // line, so 2.
    EXPECT_EQ(manager.Initialize_Language(true).Records[0].Language_Index, 2);
    Put_File(Language_File, "1;27;1;2016;1;13;45;1\r\n");
    // The device's language is still 0413 here, so a 1 can only come from the file just written.
    EXPECT_EQ(manager.Initialize_Language(true).Records[0].Language_Index, 1);
}

TEST_F(Language_Settings_Test, IndexSwitchesTheInstalledLanguageAtTheNextStart) {
    Log_In_Folder();
    Make_Folders(L"/NANDFlash");
    // Stored passwords are kept as they are when the file is rewritten.
    const std::wstring hash_a = Hash_Password(L"brisk").value();
    const std::wstring hash_b = Hash_Password(L"qz").value();
    // The language file is written as bytes, so the wide hash characters are narrowed one by one
    // for the lines before and after the switch.
    const std::string a(hash_a.begin(), hash_a.end()), b(hash_b.begin(), hash_b.end());
    // English carries the mark at the start, so the switch has to clear one mark as well as set
    // another.
    std::ofstream(root_.Path() / "NANDFlash" / "Lang_Default.txt", std::ios::binary)
        << "0409;English;kavri;" + a + ";1;\r\n040C;French;qz;" + b + ";0;\r\n0413;German;ywo;X;0;\r\n";
    ASSERT_EQ(Configuration_Manager::Installed_Language_Count(), 3u);
    auto listener = Peer({"listen", "LanguageParamEvent", "11"});
    ASSERT_EQ(Next_Line(listener), "registered 1");
    ASSERT_EQ(Next_Line(listener), "ready");

    Configuration_Manager manager;
    ASSERT_EQ(manager.Language_Settings_Set(Clock_Record(), -1), 0);
    // Taking this wake off the listener now lets the quiet check further down speak for the
    // language switch alone.
    ASSERT_EQ(Next_Line(listener), "woke");
    const std::string clock_file = File_Bytes(Language_File);

    Language_Parameters ignored;
    // A year that differs from the stored 2016 would show up if the switch path stored its record
    // after all.
    ignored.Year = 1999;
    ASSERT_EQ(manager.Language_Settings_Set(ignored, 2), 0);
    // Index 2 is German, so only the third entry may be marked.
    const std::vector<std::wstring> marks = {L"0", L"0", L"1"};
    for (std::size_t i = 0; i < marks.size(); ++i)
        EXPECT_EQ(Configuration_Manager::Language_List()[i].Current_Flag, marks[i]);
    // Only the marks differ from the file first written: English goes from 1 to 0 and German from
    // 0 to 1, with both hashes unchanged.
    EXPECT_EQ(File_Bytes(L"/NANDFlash/Lang_Default.txt"),
              "0409;English;kavri;" + a + ";0;\r\n040C;French;qz;" + b + ";0;\r\n0413;German;ywo;X;1;\r\n");
    // The keyboard's language is the chosen one's (this process has no current language, so the
    // input-method step that follows writes under the other input method's key).
    EXPECT_EQ(Keyboard_Language(), L"0413");

    // The area, the clock file and the engine are left alone on this path.
    Language_Parameter_List list;
    ASSERT_EQ(manager.Language_Settings_Get(list), 0);
    EXPECT_EQ(Describe(list), Describe(As_List(Clock_Record())));
    EXPECT_EQ(File_Bytes(Language_File), clock_file);
    EXPECT_EQ(listener.Read_Line(Quiet_Period), std::nullopt);

    // An index no installed language has changes nothing: the device keeps a current language.
    for (int index : {3, -2}) {
        EXPECT_EQ(manager.Language_Settings_Set(ignored, index), -1) << index;
        EXPECT_EQ(Configuration_Manager::Language_List()[2].Current_Flag, L"1") << index;
    }
    EXPECT_EQ(File_Bytes(L"/NANDFlash/Lang_Default.txt"),
              "0409;English;kavri;" + a + ";0;\r\n040C;French;qz;" + b + ";0;\r\n0413;German;ywo;X;1;\r\n");
    EXPECT_EQ(Keyboard_Language(), L"0413");
}

}  // namespace
}  // namespace Param_Store::testing
