/*
 * Checks the about record through Configuration_Manager: what is stored, what is read back and
 * which bytes the file gets. Lists are compared as the text Describe makes of them, so one
 * comparison covers the record and its count. A second process, started through Session_Peer,
 * shows that the record lives in shared memory and not in the file. The tests that store a record
 * call Log_In_Folder first.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/data_session/testing/Session_Records_Text.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

using Device_Information_Test = Settings_Test;

const std::wstring About_File = User_File(L"/AboutConf.txt");

// Firmware and hardware version stay empty; a test that needs them must set them itself.
About_Parameters Record(const wchar_t* model, const wchar_t* contact, const wchar_t* address,
                        const wchar_t* serial) {
    About_Parameters record;
    Put_Record_Text_Cut(record.Model, model);
    Put_Record_Text_Cut(record.Contact_Number, contact);
    Put_Record_Text_Cut(record.Address, address);
    Put_Record_Text_Cut(record.Serial_Number, serial);
    return record;
}

About_Parameter_List As_List(const About_Parameters& record) {
    About_Parameter_List list;
    list.Records[0] = record;
    list.Count = 1;
    return list;
}

TEST_F(Device_Information_Test, NothingStoredGivesAnEmptyList) {
    Configuration_Manager manager;
    // Filled beforehand, so a Device_About_Get that left the caller's list untouched would fail
    // the test.
    About_Parameter_List list = As_List(Record(L"M", L"1", L"A", L"77"));
    ASSERT_EQ(manager.Device_About_Get(list), 0);
    EXPECT_EQ(Describe(list), Describe(About_Parameter_List()));
}

TEST_F(Device_Information_Test, StoreWritesThreeTextsAndKeepsAllSix) {
    Log_In_Folder();
    Configuration_Manager manager;
    // The cases run in order on one manager, so each store must replace the record and the line
    // before it. The lines are UTF-8 bytes: "ö" is C3 B6 and "ß" is C3 9F, with the literal split
    // there because the "e" that follows would be read as a further hex digit. An empty text is
    // written as "X", and the serial number appears in the area only.
    const struct {
        const char* name;
        About_Parameters record;
        std::string line;
    } cases[] = {
        // clang-format off
        {"three texts", Record(L"M", L"1", L"A", L"77"), "M;1;A\r\n"},
        {"a later store replaces the record", Record(L"DAQ-20", L"+49 89", L"Königstraße 5", L"8"),
         "DAQ-20;+49 89;K\xC3\xB6nigstra\xC3\x9F" "e 5\r\n"},
        {"empty texts keep their places", Record(L"", L"", L"Hall 3", L""), "X;X;Hall 3\r\n"},
        // clang-format on
    };
    for (const auto& c : cases) {
        ASSERT_EQ(manager.Device_About_Set(c.record), 0) << c.name;
        EXPECT_EQ(File_Bytes(About_File), c.line) << c.name;
        About_Parameter_List list;
        ASSERT_EQ(manager.Device_About_Get(list), 0);
        EXPECT_EQ(Describe(list), Describe(As_List(c.record))) << c.name;
    }
}

TEST_F(Device_Information_Test, RecordLivesWhileTheStoringProcessRuns) {
    Log_In_Folder();
    auto engine = Session_Peer({"about-set"});
    // Waiting for this line makes sure the peer has stored its record before the area is read
    // here.
    ASSERT_EQ(Next_Line(engine), "stored 0");
    Configuration_Manager manager;
    About_Parameter_List list;
    ASSERT_EQ(manager.Device_About_Get(list), 0);
    EXPECT_EQ(Describe(list), Describe(As_List(Peer_About_Record())));

    // The file is never read back: once no process holds the area, the record is gone.
    engine.Kill();
    // The reads above did not keep the area, so the killed engine was its last holder and a new,
    // empty one is made.
    ASSERT_EQ(manager.Device_About_Get(list), 0);
    EXPECT_EQ(Describe(list), Describe(About_Parameter_List()));

    // The other way round: a record stored here is seen by another process.
    About_Parameters ours = Peer_About_Record();
    // A serial number of its own tells this record from the one the peer stores, so the reader
    // cannot pass with the peer's.
    Put_Record_Text_Cut(ours.Serial_Number, L"SN0099");
    ASSERT_EQ(manager.Device_About_Set(ours), 0);
    auto reader = Session_Peer({"about-get"});
    EXPECT_EQ(Next_Line(reader), Describe(As_List(ours)));
}

TEST_F(Device_Information_Test, TextsThatWouldBreakTheLineAreRefused) {
    Log_In_Folder();
    Configuration_Manager manager;
    ASSERT_EQ(manager.Device_About_Set(Record(L"M", L"1", L"A", L"77")), 0);
    EXPECT_EQ(manager.Device_About_Set(Record(L"M;2", L"1", L"A", L"77")), -1);
    EXPECT_EQ(manager.Device_About_Set(Record(L"M", L"1", L"Street\r\nTown", L"77")), -1);
    // Texts that are not written to the file may hold anything.
    About_Parameters engine_record = Record(L"M", L"1", L"A", L"7;7");
    EXPECT_EQ(manager.Device_About_Set(engine_record), 0);
    // The line is the same as after the first store: the serial number with the ";" does not reach
    // it.
    EXPECT_EQ(File_Bytes(About_File), "M;1;A\r\n");
    About_Parameter_List list;
    ASSERT_EQ(manager.Device_About_Get(list), 0);
    EXPECT_EQ(Record_Text(list.Records[0].Serial_Number), L"7;7");
}

TEST_F(Device_Information_Test, ChangesAreNotAnnounced) {
    Log_In_Folder();
    // Started before the store, so an announcement made during it would be seen. The test then
    // waits for Quiet_Period and expects no line at all.
    auto watcher = Watch_Every_Kind();
    Configuration_Manager manager;
    ASSERT_EQ(manager.Device_About_Set(Record(L"M", L"1", L"A", L"77")), 0);
    EXPECT_EQ(Lines_Within(*watcher, Quiet_Period), std::vector<std::string>{});
}

}  // namespace
}  // namespace Param_Store::testing
