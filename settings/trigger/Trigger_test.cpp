/*
 * Checks how a trigger record travels between Configuration_Manager, its text file, the shared
 * area and other processes. Each test starts from a fixture that has logged in and owns one
 * manager, stores a sample record or writes raw file bytes, then reads the result back through
 * another route. Records are compared as their text lines, so one comparison covers both ends of
 * every pair. The wake-up test relies on call order, because each check belongs to the call just
 * before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Named_Objects.h"
#include "settings/Configuration_Manager.h"
#include "settings/channels/testing/Channels_Test_Support.h"
#include "settings/trigger/Trigger_Memory_Map_Manager.h"

namespace Param_Store::testing {
namespace {

// Start at a date, stop on an alarm output, repeating; a start edge and a stop logical operation.
Trigger_Parameters Sample_Trigger() {
    // The two ends get different values, so a swap of start and stop shows up. The start reads as
    // 31 December, two years on, at 11:00:30 after noon: Day 30 and Month 11 count from 0, and
    // AM_PM 1 selects the afternoon. AM_PM 3 at the stop is neither half of the day and must
    // survive as it is.
    Trigger_Parameters record;
    record.Event_Type[0] = 2;
    record.Event_Type[1] = 4;
    record.Repeat = true;
    record.External_Edge[0] = 3;
    record.Threshold_Logical_Operation[1] = 1;
    record.AM_PM[0] = 1;
    record.AM_PM[1] = 3;
    record.Hour[0] = 11;
    record.Minute[1] = 59;
    record.Second[0] = 30;
    record.Day[0] = 30;
    record.Month[0] = 11;
    record.Year[0] = 2;
    record.Weekday[1] = 6;
    record.Alarm_Output[1] = 4;
    return record;
}

// Drops the last two characters of each line, the CR LF, so expectations can be written without
// them. A line shorter than two characters would make the subtraction wrap around.
std::vector<std::string> Lines_Of(const Trigger_Parameters& record) {
    std::vector<std::string> lines;
    for (const auto& line : Trigger_Lines(record)) {
        std::string text = platform::To_Utf8(line);
        lines.push_back(text.substr(0, text.size() - 2));
    }
    return lines;
}

class Trigger_Test : public Settings_Test {
protected:
    Trigger_Test() { Log_In_Folder(); }
    Configuration_Manager manager_;
};

TEST_F(Trigger_Test, RecordIsWrittenAsTwoLinesAndReadBackInAnotherProcess) {
    ASSERT_EQ(manager_.Trigger_Settings_Set(Sample_Trigger()), 0);
    // Start line first, then stop line, with fields in the order event, AM_PM, hour, minute,
    // second, day, month, year, weekday, alarm output, repeat, edge, logical operation. The single
    // Repeat flag appears as 1 in both lines.
    EXPECT_EQ(File_Bytes_If_Any(Trigger_File),
              "2;1;11;0;30;30;11;2;0;0;1;3;0\r\n"
              "4;3;0;59;0;0;0;0;6;4;1;0;1\r\n");

    auto peer = Channels_Peer({"trigger"});
    EXPECT_EQ(Peer_Lines(peer), Lines_Of(Sample_Trigger()));
    auto list = manager_.Initialize_Trigger(true);
    EXPECT_EQ(list.Count, 1);
    EXPECT_EQ(Lines_Of(list.Records[0]), Lines_Of(Sample_Trigger()));
    EXPECT_TRUE(list.Records[0].Repeat);
}

TEST_F(Trigger_Test, MissingFileGivesTheZeroRecord) {
    Trigger_Parameter_List list;
    // Filled beforehand so that the fields a failed read leaves alone can be told from those it
    // clears.
    list.Records[0] = Sample_Trigger();
    EXPECT_FALSE(manager_.Initialize_Trigger(list));
    EXPECT_EQ(list.Records[0].Event_Type[0], 0);
    EXPECT_EQ(list.Records[0].Event_Type[1], 0);
    EXPECT_EQ(list.Records[0].Hour[0], 11);  // the rest as it was

    // The caller's list kept its hour, but the shared area holds an all-zero record with Count 1.
    ASSERT_EQ(manager_.Trigger_Settings_Get(list), 0);
    EXPECT_EQ(list.Count, 1);
    EXPECT_EQ(Lines_Of(list.Records[0]), Lines_Of(Trigger_Parameters{}));
    EXPECT_EQ(manager_.Initialize_Trigger(true).Count, 0);
}

TEST_F(Trigger_Test, ReadsFilesOfOtherWriters) {
    // In the first case the stop line says repeat 0 but is expected back as 1, since both ends
    // share the start line's flag.
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> lines;
    } cases[] = {
        // clang-format off
        {"repeat comes from the first line", "1;0;0;0;0;0;0;0;0;0;1;0;0\r\n2;0;0;0;0;0;0;0;0;0;0;0;0\r\n",
         {"1;0;0;0;0;0;0;0;0;0;1;0;0", "2;0;0;0;0;0;0;0;0;0;1;0;0"}},
        {"a third line changes nothing", "1;0;0;0;0;0;0;0;0;0;0;0;0\r\n2;0;0;0;0;0;0;0;0;0;0;0;0\r\n6;6;6;6;6;6;6;6;6;6;6;6;6\r\n",
         {"1;0;0;0;0;0;0;0;0;0;0;0;0", "2;0;0;0;0;0;0;0;0;0;0;0;0"}},
        {"short lines leave zeros", "5;1;2\r\n", {"5;1;2;0;0;0;0;0;0;0;0;0;0", "0;0;0;0;0;0;0;0;0;0;0;0;0"}},
        {"no line end at the end", "1;0;0;0;0;0;0;0;0;0;0;0;2\r\n3;0;0;0;0;0;0;0;0;0;0;0;4",
         {"1;0;0;0;0;0;0;0;0;0;0;0;2", "3;0;0;0;0;0;0;0;0;0;0;0;4"}},
        // clang-format on
    };
    for (const auto& c : cases) {
        Write_File_Bytes(Trigger_File, c.file);
        // A fresh list for each case, so zeros expected from short lines cannot be hidden by
        // values of the case before.
        Trigger_Parameter_List list;
        EXPECT_TRUE(manager_.Initialize_Trigger(list)) << c.name;
        EXPECT_EQ(list.Count, 1) << c.name;
        EXPECT_EQ(Lines_Of(list.Records[0]), c.lines) << c.name;
    }
}

TEST_F(Trigger_Test, LogicalOperationsChangeOneEndEach) {
    ASSERT_EQ(manager_.Trigger_Settings_Set(Sample_Trigger()), 0);
    // True selects the start, false the stop. The sample holds 0 and 1, so both calls must take
    // effect to give 1 and 0.
    ASSERT_TRUE(manager_.Set_Threshold_Logical_Operation(true, 1));
    ASSERT_TRUE(manager_.Set_Threshold_Logical_Operation(false, 0));
    Trigger_Parameter_List list;
    ASSERT_EQ(manager_.Trigger_Settings_Get(list), 0);
    EXPECT_EQ(list.Records[0].Threshold_Logical_Operation[0], 1);
    EXPECT_EQ(list.Records[0].Threshold_Logical_Operation[1], 0);
    EXPECT_EQ(list.Records[0].External_Edge[0], 3);

    // A record stored whole keeps both.
    Trigger_Parameters record = Sample_Trigger();
    record.Threshold_Logical_Operation[0] = 1;
    ASSERT_EQ(manager_.Trigger_Settings_Set(record), 0);
    auto reread = manager_.Initialize_Trigger(true);
    EXPECT_EQ(reread.Records[0].Threshold_Logical_Operation[0], 1);
    EXPECT_EQ(reread.Records[0].Threshold_Logical_Operation[1], 1);
}

TEST_F(Trigger_Test, EveryChangeWakesARegisteredProcessOnce) {
    Listener listener(platform::To_Utf8(named_objects::Trigger_Param_Event), CONFIG_NOTIFY_TYPE_TRIGGER);
    Trigger_Parameter_List list;
    EXPECT_FALSE(manager_.Initialize_Trigger(list));  // no file: nothing to announce
    EXPECT_TRUE(listener.Not_Woken());

    ASSERT_EQ(manager_.Trigger_Settings_Set(Sample_Trigger()), 0);
    EXPECT_TRUE(listener.Woke_Once());
    // Reading an existing file into the list counts as a change and wakes the listener, unlike the
    // missing file above.
    EXPECT_TRUE(manager_.Initialize_Trigger(list));
    EXPECT_TRUE(listener.Woke_Once());
    EXPECT_TRUE(manager_.Set_Threshold_Logical_Operation(false, 1));
    EXPECT_TRUE(listener.Woke_Once());
    (void)manager_.Initialize_Trigger(true);
    ASSERT_EQ(manager_.Trigger_Settings_Get(list), 0);
    // Covers both calls above: neither the reload that returns a list nor the plain get announces
    // anything.
    EXPECT_TRUE(listener.Not_Woken());
}

TEST_F(Trigger_Test, AnotherObjectSeesTheAreaWithoutReadingTheFile) {
    ASSERT_EQ(manager_.Trigger_Settings_Set(Sample_Trigger()), 0);
    // With the file gone, the second manager can only get the record from the area that manager_
    // filled.
    ASSERT_TRUE(std::filesystem::remove(Host(Trigger_File)));
    Configuration_Manager other;
    Trigger_Parameter_List list = other.Initialize_Trigger(false);
    EXPECT_EQ(Lines_Of(list.Records[0]), Lines_Of(Sample_Trigger()));
}

}  // namespace
}  // namespace Param_Store::testing
