#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "common/Named_Objects.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/data_session/Data_Session_Memory_Map_Manager.h"
#include "settings/data_session/Session_Rates.h"
#include "settings/data_session/testing/Session_Records_Text.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

using Data_Session_Test = Settings_Test;

const std::wstring Data_Session_File = User_File(L"/DataSessionConf.txt");

Data_Session_Parameters Full_Session_Record() {
    Data_Session_Parameters record;
    record.Sampling_Rate_Index = 2;
    record.Logging_Rate_Index = 4;
    record.Logging_Mode = 1;
    record.File_Type = 1;
    record.Storage_Field = 2;
    record.File_Naming = 1;
    Put_Record_Text_Cut(record.File_Name, L"Kühlraum Nord");
    record.Memory_Wrap = true;
    record.File_Creation = 1;
    record.Selected_File = 2;
    Put_Record_Text_Cut(record.Sampling_Rate_Name, L"10 samples/sec");
    Put_Record_Text_Cut(record.Logging_Rate_Name, L"1 sample/min");
    record.External_Excitation = 1;
    record.Input_Filter = 2;
    return record;
}

Data_Session_Parameter_List As_List(const Data_Session_Parameters& record) {
    Data_Session_Parameter_List list;
    list.Records[0] = record;
    list.Count = 1;
    return list;
}

TEST_F(Data_Session_Test, MissingFileGivesTheDefaults) {
    Log_In_Folder();
    Configuration_Manager manager;
    EXPECT_EQ(manager.Logging_Rate_Get(), -1);  // no data session call made yet

    Data_Session_Parameter_List list;
    EXPECT_TRUE(manager.Initialize_DataSession(list, false));
    EXPECT_EQ(Describe(list), Describe(As_List(Data_Session_Parameters())));
    EXPECT_EQ(list.Records[0].Storage_Field, 1);
    EXPECT_EQ(Describe(manager.Initialize_Data_Session(true)), Describe(list));
    EXPECT_EQ(manager.Logging_Rate_Get(), 0);
    EXPECT_EQ(File_Bytes(Data_Session_File), "<missing>");
}

TEST_F(Data_Session_Test, RecordsRoundTripThroughTheFileIntoAnotherProcess) {
    Log_In_Folder();
    Data_Session_Parameters long_texts;
    Put_Record_Text_Cut(long_texts.File_Name, std::wstring(99, L'f'));
    Put_Record_Text_Cut(long_texts.Sampling_Rate_Name, std::wstring(49, L's'));
    Put_Record_Text_Cut(long_texts.Logging_Rate_Name, std::wstring(49, L'l'));
    Data_Session_Parameters empty_names = Full_Session_Record();
    Put_Record_Text_Cut(empty_names.Sampling_Rate_Name, L"");
    Put_Record_Text_Cut(empty_names.Logging_Rate_Name, L"");

    const struct {
        const char* name;
        Data_Session_Parameters record;
    } cases[] = {
        {"every field set", Full_Session_Record()},
        {"defaults with empty texts", Data_Session_Parameters()},
        {"empty rate names between other fields", empty_names},
        {"texts filling their fields", long_texts},
    };
    for (const auto& c : cases) {
        {
            Configuration_Manager manager;
            ASSERT_EQ(manager.Data_Session_Set(c.record), 0) << c.name;
        }
        Data_Session_Parameters expected = c.record;
        if (Record_Text(expected.File_Name).empty()) Put_Record_Text_Cut(expected.File_Name, L"temp_Log");
        auto peer = Session_Peer({"read", "data-session"});
        EXPECT_EQ(Next_Line(peer), "result 1") << c.name;
        EXPECT_EQ(Next_Line(peer), Describe(As_List(expected))) << c.name;
    }
}

TEST_F(Data_Session_Test, WritesOneLineWithEveryFieldInItsPlace) {
    Log_In_Folder();
    Configuration_Manager manager;
    Data_Session_Parameters record;
    Put_Record_Text_Cut(record.Sampling_Rate_Name, L"1 sample/sec");
    Put_Record_Text_Cut(record.Logging_Rate_Name, L"1 sample/min");
    ASSERT_EQ(manager.Data_Session_Set(record), 0);
    // The empty file name became "temp_Log", in the file and in the area.
    EXPECT_EQ(File_Bytes(Data_Session_File), "0;0;0;0;1;0;0;0;0;temp_Log;1 sample/sec;1 sample/min;0;0;\r\n");
    Data_Session_Parameter_List list;
    ASSERT_EQ(manager.Data_Session_Get(list), 0);
    EXPECT_EQ(Record_Text(list.Records[0].File_Name), L"temp_Log");

    // Empty rate names are written as "X", so the fields after them keep their places.
    record = Data_Session_Parameters();
    record.External_Excitation = 1;
    record.Input_Filter = 2;
    ASSERT_EQ(manager.Data_Session_Set(record), 0);
    EXPECT_EQ(File_Bytes(Data_Session_File), "0;0;0;0;1;0;0;0;0;temp_Log;X;X;1;2;\r\n");
}

TEST_F(Data_Session_Test, OneRateChangesAndTheRestStays) {
    Log_In_Folder();
    Configuration_Manager manager;
    ASSERT_EQ(manager.Data_Session_Set(Full_Session_Record()), 0);
    const std::string before = File_Bytes(Data_Session_File);
    ASSERT_EQ(before.substr(0, 4), "2;4;");

    // A rate changed by its index takes the rate list's name with it (the header of a log names
    // it); every other field stays.
    Data_Session_Parameters expected = Full_Session_Record();
    EXPECT_EQ(manager.Sampling_Rate_Set(3), 0);
    expected.Sampling_Rate_Index = 3;
    Put_Record_Text_Cut(expected.Sampling_Rate_Name, L"10 Samples/Sec");
    EXPECT_EQ(File_Bytes(Data_Session_File).substr(0, 4), "3;4;");
    EXPECT_EQ(manager.Logging_Rate_Set(7), 0);
    expected.Logging_Rate_Index = 7;
    Put_Record_Text_Cut(expected.Logging_Rate_Name, L"6 Samples/min");
    EXPECT_EQ(File_Bytes(Data_Session_File).substr(0, 4), "3;7;");
    EXPECT_EQ(manager.Logging_Rate_Get(), 7);

    Data_Session_Parameter_List list;
    ASSERT_EQ(manager.Data_Session_Get(list), 0);
    EXPECT_EQ(Describe(list), Describe(As_List(expected)));
    EXPECT_EQ(Describe(Configuration_Manager{}.Initialize_Data_Session(true)), Describe(As_List(expected)));
}

// A user's settings folder without a data session (the user's first log-in) is given the defaults,
// the rates named as the list names them in the device's language; a stored session is kept.
TEST_F(Data_Session_Test, AFirstLogInStoresAWholeSessionInTheDevicesLanguage) {
    struct Case {
        const wchar_t* language;
        const wchar_t* rate_name;
    };
    const Case cases[] = {
        {.language = L"0409", .rate_name = L"125 Samples/Sec"},
        {.language = L"040C", .rate_name = L"125 \u00E9chantillons / s"},
        {.language = L"", .rate_name = L"125 Samples/Sec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::To_Utf8(c.language));
        // A device of its own for each language; "" is one that was never given a language.
        platform::testing::Temp_Device_Root device;
        ASSERT_TRUE(platform::registry::Provision());
        if (*c.language != L'\0') {
            ASSERT_EQ(Configuration_Manager::Set_Current_Language_ID(c.language), Registry_Success);
        }
        Log_In_Folder();
        Configuration_Manager manager;
        manager.Give_New_User_A_Data_Session();
        Data_Session_Parameters expected;
        Put_Record_Text_Cut(expected.File_Name, L"temp_Log");
        Put_Record_Text_Cut(expected.Sampling_Rate_Name, c.rate_name);
        Put_Record_Text_Cut(expected.Logging_Rate_Name, c.rate_name);
        EXPECT_NE(File_Bytes(Data_Session_File), "<missing>");
        // Read back from the file, as the log-in that follows reads it.
        Data_Session_Parameter_List list;
        EXPECT_TRUE(Configuration_Manager{}.Initialize_DataSession(list, false));
        EXPECT_EQ(Describe(list), Describe(As_List(expected)));
    }
    Configuration_Manager manager;
    ASSERT_EQ(manager.Data_Session_Set(Full_Session_Record()), 0);
    const std::string stored = File_Bytes(Data_Session_File);
    manager.Give_New_User_A_Data_Session();
    EXPECT_EQ(File_Bytes(Data_Session_File), stored);
}

TEST_F(Data_Session_Test, ReadsLinesOfOtherWriters) {
    Log_In_Folder();
    Data_Session_Parameters written;
    written.Sampling_Rate_Index = 2;
    written.Logging_Rate_Index = 4;
    Put_Record_Text_Cut(written.File_Name, L"run_7");
    Put_Record_Text_Cut(written.Sampling_Rate_Name, L"1 sample/sec");
    Put_Record_Text_Cut(written.Logging_Rate_Name, L"1 sample/min");
    written.External_Excitation = 1;
    written.Input_Filter = 2;

    Data_Session_Parameters wrap = Data_Session_Parameters();
    wrap.Memory_Wrap = true;
    Put_Record_Text_Cut(wrap.File_Name, L"a");

    Data_Session_Parameters short_line;
    short_line.Sampling_Rate_Index = 5;
    short_line.Logging_Rate_Index = 6;

    Data_Session_Parameters cut;
    Put_Record_Text_Cut(cut.File_Name, std::wstring(99, L'n'));
    Put_Record_Text_Cut(cut.Sampling_Rate_Name, std::wstring(49, L'r'));

    const struct {
        const char* name;
        std::string line;
        Data_Session_Parameters expected;
    } cases[] = {
        {"every field", "2;4;0;0;1;0;0;0;0;run_7;1 sample/sec;1 sample/min;1;2;\r\n", written},
        {"any non-zero wrap is true", "0;0;0;0;1;0;0;5;0;a;X;X;0;0;\r\n", wrap},
        {"missing fields keep the defaults", "5;6;\r\n", short_line},
        {"the line end is no field: the medium stays on the SD card", "5;6;0;0;\r\n", short_line},
        {"texts longer than their fields are cut",
         "0;0;0;0;1;0;0;0;0;" + std::string(150, 'n') + ";" + std::string(80, 'r') + ";X;0;0;\r\n", cut},
    };
    for (const auto& c : cases) {
        Put_File(Data_Session_File, c.line + "9;9;9;\r\n");  // a second line is ignored
        Configuration_Manager manager;
        Data_Session_Parameter_List list;
        ASSERT_TRUE(manager.Initialize_DataSession(list, false)) << c.name;
        EXPECT_EQ(Describe(list), Describe(As_List(c.expected))) << c.name;
    }

    // A wrap read as 5 is written back as 1 (the rate set takes its list's name).
    Put_File(Data_Session_File, "0;0;0;0;1;0;0;5;0;a;X;X;0;0;\r\n");
    Configuration_Manager manager;
    Data_Session_Parameter_List list;
    ASSERT_TRUE(manager.Initialize_DataSession(list, false));
    EXPECT_EQ(manager.Sampling_Rate_Set(0), 0);
    EXPECT_EQ(File_Bytes(Data_Session_File), "0;0;0;0;1;0;0;1;0;a;125 Samples/Sec;X;0;0;\r\n");
}

// A file of an older rule pairs rates the rule no longer keeps (rows at 100 ms of samples taken
// every 8 or 40 ms): loaded as the pair rows are made at, named so, and the file left as it was.
TEST_F(Data_Session_Test, AStoredPairTheRuleNoLongerKeepsIsLoadedAsThePairItLogsAt) {
    Log_In_Folder();
    const struct {
        const char* line;
        int sampling;
        int logging;
        bool carried;  // else the pair fits and keeps its stored name
    } cases[] = {
        {"0;3;0;0;1;0;0;0;0;a;125 Samples/Sec;10 Samples/Sec;0;0;\r\n", 0, 4, true},
        {"2;3;0;0;1;0;0;0;0;a;25 Samples/Sec;10 Samples/Sec;0;0;\r\n", 2, 4, true},
        {"3;1;0;0;1;0;0;0;0;a;10 Samples/Sec;50 Samples/Sec;0;0;\r\n", 3, 3, true},
        {"0;4;0;0;1;0;0;0;0;a;125 Samples/Sec;rows of 200 ms;0;0;\r\n", 0, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Put_File(Data_Session_File, c.line);
        Configuration_Manager manager;
        Data_Session_Parameter_List list;
        ASSERT_TRUE(manager.Initialize_DataSession(list, false));
        EXPECT_EQ(list.Records[0].Sampling_Rate_Index, c.sampling);
        EXPECT_EQ(list.Records[0].Logging_Rate_Index, c.logging);
        EXPECT_EQ(Record_Text(list.Records[0].Logging_Rate_Name),
                  c.carried ? Rate_Name(c.logging, Configuration_Manager::Current_Language_Code())
                            : L"rows of 200 ms");
        EXPECT_EQ(manager.Logging_Rate_Get(), c.logging);
        EXPECT_EQ(File_Bytes(Data_Session_File), c.line);
    }
}

TEST_F(Data_Session_Test, TextsThatWouldBreakTheLineAreRefused) {
    Log_In_Folder();
    auto listener = Peer({"listen", "DataSessionParamEvent", "12"});
    ASSERT_EQ(Next_Line(listener), "registered 1");
    ASSERT_EQ(Next_Line(listener), "ready");

    Configuration_Manager manager;
    ASSERT_EQ(manager.Data_Session_Set(Full_Session_Record()), 0);
    ASSERT_EQ(Next_Line(listener), "woke");
    const std::string before = File_Bytes(Data_Session_File);

    for (const wchar_t* text : {L"a;b", L"line\nbreak", L"return\r"}) {
        Data_Session_Parameters record = Full_Session_Record();
        Put_Record_Text_Cut(record.Logging_Rate_Name, text);
        EXPECT_EQ(manager.Data_Session_Set(record), -1);
        record = Full_Session_Record();
        Put_Record_Text_Cut(record.File_Name, text);
        EXPECT_EQ(manager.Data_Session_Set(record), -1);
    }
    EXPECT_EQ(File_Bytes(Data_Session_File), before);
    Data_Session_Parameter_List list;
    ASSERT_EQ(manager.Data_Session_Get(list), 0);
    EXPECT_EQ(Describe(list), Describe(As_List(Full_Session_Record())));
    EXPECT_EQ(listener.Read_Line(Quiet_Period), std::nullopt);
}

TEST_F(Data_Session_Test, EveryChangeWakesTheEngineOnce) {
    Log_In_Folder();
    auto listener = Peer({"listen", "DataSessionParamEvent", "12"});
    ASSERT_EQ(Next_Line(listener), "registered 1");
    ASSERT_EQ(Next_Line(listener), "ready");

    Configuration_Manager manager;
    Data_Session_Parameter_List list;
    // Loading without the notify flag and the value form announce nothing.
    EXPECT_TRUE(manager.Initialize_DataSession(list, false));
    (void)manager.Initialize_Data_Session(true);
    EXPECT_EQ(listener.Read_Line(Quiet_Period), std::nullopt);

    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"Data_Session_Set", [&] { EXPECT_EQ(manager.Data_Session_Set(Full_Session_Record()), 0); }},
        {"Sampling_Rate_Set", [&] { EXPECT_EQ(manager.Sampling_Rate_Set(1), 0); }},
        {"Logging_Rate_Set", [&] { EXPECT_EQ(manager.Logging_Rate_Set(1), 0); }},
        {"Initialize_DataSession with notify",
         [&] { EXPECT_TRUE(manager.Initialize_DataSession(list, true)); }},
    };
    for (const auto& c : changes) {
        c.change();
        EXPECT_EQ(Next_Line(listener), "woke") << c.name;
        EXPECT_EQ(listener.Read_Line(Quiet_Period), std::nullopt) << c.name;
    }
}

// The screen program reads the file again at every change it hears of, while the engine and the
// server read the area: a reader that comes in the middle of a reload (its file read, its area
// not yet written) finds the whole record the area held, never the defaults a reload starts from,
// nor a record between two of its fields.
TEST_F(Data_Session_Test, AReaderNeverSeesAReloadHalfDone) {
    Log_In_Folder();
    Configuration_Manager writer;  // holds the area for the test
    ASSERT_EQ(writer.Data_Session_Set(Full_Session_Record()), 0);
    static int midway = 0;
    static std::string seen;
    midway = 0;
    seen.clear();
    // The reader, on the reloading thread, is let through the lock the reload holds: it reads the
    // area as it is at that moment.
    data_session_testing::Set_Reload_Midway_Hook(+[] {
        data_session_testing::Set_Reload_Midway_Hook(nullptr);  // once: the reader reloads nothing
        ++midway;
        Data_Session_Parameter_List list;
        (void)Configuration_Manager().Data_Session_Get(list);
        const Data_Session_Parameters record = Full_Session_Record();
        if (list.Count != 1 || list.Records[0].Sampling_Rate_Index != record.Sampling_Rate_Index ||
            list.Records[0].Logging_Rate_Index != record.Logging_Rate_Index)
            seen = Describe(list);
    });
    Configuration_Manager screen;
    Data_Session_Parameter_List list;
    (void)screen.Initialize_DataSession(list, false);
    data_session_testing::Set_Reload_Midway_Hook(nullptr);
    EXPECT_EQ(midway, 1) << "the reload did not pass its middle";
    EXPECT_EQ(seen, "");
}

}  // namespace
}  // namespace Param_Store::testing
