/*
 * Runs the alarm history operations of Configuration_Manager against a real file and shared area,
 * with peers started by Session_Peer on the other side. Entries come from Peer_History_Entry,
 * numbered from 0, so an expected list is a first number and a count. Lists are compared as the
 * text Describe makes of them, which is also what the peers print.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/Named_Objects.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/alarm_history/Alarm_History_File.h"
#include "settings/data_session/testing/Session_Records_Text.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

using Alarm_History_Test = Settings_Test;

// The history file as the acquisition engine writes it.
void Write_History_File(int entries, const std::wstring& extra_line = L"") {
    // The extra line goes in after the first entry, so a malformed one has good entries on both
    // sides when there are more than one. With no entries it is not written and the file is empty.
    std::wstring text;
    for (int i = 0; i < entries; ++i) {
        text += Format_Alarm_History_Line(Peer_History_Entry(i));
        if (i == 0) text += extra_line;
    }
    Put_File(named_objects::Alarm_History_File, Encode_Utf16le(text));
}

// The count must not exceed the list's 50 records; nothing here checks it.
AlarmHistory_Parameter_List Peer_Entries(int first, int count) {
    AlarmHistory_Parameter_List list;
    for (int i = 0; i < count; ++i) list.Records[i] = Peer_History_Entry(first + i);
    list.Count = count;
    return list;
}

TEST_F(Alarm_History_Test, NoFileLeavesTheListAndTheArea) {
    auto engine = Session_Peer({"history-add", "2"});
    // Waiting for the peer's answer makes sure its two entries are in the area before they are
    // read.
    ASSERT_EQ(Next_Line(engine), "added");
    Configuration_Manager manager;
    // Starts with entries 10 to 12, which differ from the peer's 0 and 1, so it shows whether a
    // list was left alone or replaced.
    AlarmHistory_Parameter_List list = Peer_Entries(10, 3);
    EXPECT_FALSE(manager.Initialize_AlarmHistory(list));  // no SD card, so no file
    EXPECT_EQ(Describe(list), Describe(Peer_Entries(10, 3)));
    // The same list now takes the area's content, which shows that the failed load did not
    // overwrite the area either.
    ASSERT_EQ(manager.AlarmHistory_Settings_Get(list), 0);
    EXPECT_EQ(Describe(list), Describe(Peer_Entries(0, 2)));
}

TEST_F(Alarm_History_Test, FileEntriesReplaceTheListInFileOrder) {
    Make_Folders(L"/SDMemory");
    // An empty file is a successful load of no entries, unlike a missing one. The extra line of
    // the third case has a time without a separator. Of sixty entries, 0 to 9 are dropped.
    const struct {
        const char* name;
        int entries;
        std::wstring extra;
        AlarmHistory_Parameter_List expected;
    } cases[] = {
        {"empty file", 0, L"", Peer_Entries(0, 0)},
        {"two entries", 2, L"", Peer_Entries(0, 2)},
        {"a malformed line is skipped", 3, L"AlarmTime:17;CHANNEL_NUM:1;ALARM_TYPE:High;\r\n",
         Peer_Entries(0, 3)},
        {"the newest fifty of sixty", 60, L"", Peer_Entries(10, 50)},
    };
    for (const auto& c : cases) {
        // Each pass rewrites the file and uses a new manager and list, so a load that appended to
        // earlier entries would show up in the next case.
        Write_History_File(c.entries, c.extra);
        Configuration_Manager manager;
        AlarmHistory_Parameter_List list;
        EXPECT_TRUE(manager.Initialize_AlarmHistory(list)) << c.name;
        EXPECT_EQ(Describe(list), Describe(c.expected)) << c.name;
        // The area holds the same list for every other process.
        auto reader = Session_Peer({"history-get"});
        EXPECT_EQ(Next_Line(reader), Describe(c.expected)) << c.name;
    }
}

TEST_F(Alarm_History_Test, AnotherProcessReadsTheFileTheEngineWrote) {
    Make_Folders(L"/SDMemory");
    // Only the file is written here; this process does not load it, so the peer has to do that
    // itself.
    Write_History_File(4);
    auto reader = Session_Peer({"history-read"});
    EXPECT_EQ(Next_Line(reader), "result 1");
    EXPECT_EQ(Next_Line(reader), Describe(Peer_Entries(0, 4)));
}

TEST_F(Alarm_History_Test, ListKeepsTheNewestFiftyEntries) {
    Configuration_Manager manager;
    AlarmHistory_Parameters latest;
    // An empty history gives -1 and a record reset to its defaults, hence the channel number of 0.
    EXPECT_EQ(manager.AlarmHistory_Settings_Get_Latest(latest), -1);  // nothing yet
    EXPECT_EQ(latest.Channel_Number, 0);

    ASSERT_EQ(manager.AlarmHistory_Settings_Set(Peer_History_Entry(0)), 0);
    ASSERT_EQ(manager.AlarmHistory_Settings_Get_Latest(latest), 0);
    EXPECT_EQ(Describe(Peer_Entries(0, 1)), [&] {
        AlarmHistory_Parameter_List one;
        one.Records[0] = latest;
        one.Count = 1;
        return Describe(one);
    }());

    // With entry 0 already stored, these fifty make 51 in all. The last one pushes out entry 0 and
    // leaves 1 to 50.
    for (int i = 1; i < 51; ++i) ASSERT_EQ(manager.AlarmHistory_Settings_Set(Peer_History_Entry(i)), 0);
    AlarmHistory_Parameter_List list;
    ASSERT_EQ(manager.AlarmHistory_Settings_Get(list), 0);
    EXPECT_EQ(Describe(list), Describe(Peer_Entries(1, 50)));
    ASSERT_EQ(manager.AlarmHistory_Settings_Get_Latest(latest), 0);
    // The newest entry is the last one added, not the first record of the list.
    EXPECT_EQ(latest.Alarm_Time, Peer_History_Entry(50).Alarm_Time);
}

TEST_F(Alarm_History_Test, EntriesAddedElsewhereAreSeenHere) {
    // The peer adds its entries before this process has a manager, so they can only arrive through
    // the area.
    auto ui = Session_Peer({"history-add", "3"});
    ASSERT_EQ(Next_Line(ui), "added");
    Configuration_Manager manager;
    AlarmHistory_Parameter_List list;
    ASSERT_EQ(manager.AlarmHistory_Settings_Get(list), 0);
    EXPECT_EQ(Describe(list), Describe(Peer_Entries(0, 3)));
}

TEST_F(Alarm_History_Test, EveryNewEntryIsAnnouncedOnce) {
    Make_Folders(L"/SDMemory");
    Write_History_File(2);
    // Watching starts before the load, so a notification sent by the load would be caught.
    auto watcher = Watch_Every_Kind();
    Configuration_Manager manager;
    AlarmHistory_Parameter_List list;
    EXPECT_TRUE(manager.Initialize_AlarmHistory(list));  // loading announces nothing
    EXPECT_EQ(watcher->Read_Line(Quiet_Period), std::nullopt);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(manager.AlarmHistory_Settings_Set(Peer_History_Entry(i)), 0);
        EXPECT_EQ(Next_Line(*watcher), "woke Kind_13");
        // Waits out a quiet period after each wake, so a second notification for the same entry
        // would fail the test.
        EXPECT_EQ(watcher->Read_Line(Quiet_Period), std::nullopt);
    }
}

}  // namespace
}  // namespace Param_Store::testing
