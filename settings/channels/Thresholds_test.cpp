/*
 * Checks how start and stop thresholds are kept as texts inside the channel records, against a
 * real settings folder. The fixture stores four channels and builds both threshold lists; the
 * tests then set, edit, delete and rebuild thresholds through Configuration_Manager. Results are
 * read back from three sides: the channel records, the rebuilt list, and a second process that
 * loads the same settings. Edit and delete take positions in the object's own list, which keeps
 * the order of adding until a rebuild puts it in channel order. Other tests count how often a
 * registered process is woken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Named_Objects.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channels_Peer_Output.h"
#include "settings/channels/testing/Channels_Test_Support.h"

namespace Param_Store::testing {
namespace {

// Leaves Channel_Name empty and Logical_Operation at 0, so a threshold made here finds its channel
// by number alone. Threshold(4, 2, 10, 20) is stored in channel 4 as "2,10.00,20.00".
Threshold_Parameters Threshold(std::int32_t channel_number, std::int32_t condition, float lower,
                               float upper) {
    Threshold_Parameters threshold;
    threshold.Channel_Number = channel_number;
    threshold.Condition = condition;
    threshold.Lower_Level = lower;
    threshold.Upper_Level = upper;
    return threshold;
}

// The order in the constructor matters: the channels must be loaded before thresholds have records
// to live in, and a list must be initialized before a threshold can be set on that side.
class Thresholds_Test : public Settings_Test {
protected:
    Thresholds_Test() {
        Log_In_Folder();
        (void)manager_.Initialize_Channel(false);
        // These land at channel indexes 0 to 3, so index 1 is channel 4 and index 3 is channel 8.
        // The gaps in the numbers make a mix-up of index and channel number show. EXPECT is used
        // because an ASSERT cannot return from a constructor.
        for (std::int32_t number : {2, 4, 5, 8}) {
            EXPECT_EQ(manager_.Channel_Settings_Set(Channel(L"C" + std::to_wstring(number), number)), 0);
        }
        (void)manager_.Initialize_Threshold(true);
        (void)manager_.Initialize_Threshold(false);
    }

    // The start (true) or stop texts of the four channels, joined by spaces.
    std::string Texts(bool start) {
        std::string texts;
        // Reads in channel index order, so the position in the result names the channel: "X
        // 2,10.00,20.00 X X" means channel 4 has a threshold and 2, 5 and 8 have none. "X" is the
        // text of a channel without one.
        for (int i = 0; i < 4; ++i) {
            Channel_Parameters record;
            EXPECT_EQ(manager_.Get_Channel_Data(i, record), 0);
            texts += (i ? " " : "") + platform::To_Utf8(Record_Text(start ? record.Start_Threshold_Text
                                                                          : record.Stop_Threshold_Text));
        }
        return texts;
    }

    // The list rebuilt from the channel records, as "<channel number>:<threshold text>".
    std::string Rebuilt(bool start) {
        // This also replaces the object's own list, so positions used by a later edit or delete
        // follow channel order from here on, not the order of adding.
        auto rebuilt = manager_.Initialize_Threshold(start);
        std::string listed;
        for (std::int32_t i = 0; i < rebuilt->Count; ++i) {
            listed += (listed.empty() ? "" : " ") + std::to_string(rebuilt->Records[i].Channel_Number) + ":" +
                      platform::To_Utf8(Threshold_Text(rebuilt->Records[i]));
        }
        return listed;
    }

    Configuration_Manager manager_;
};

TEST_F(Thresholds_Test, StartThresholdIsStoredAsItsChannelsStartText) {
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(4, 2, 10, 20), true), 0);
    EXPECT_EQ(Texts(true), "X 2,10.00,20.00 X X");
    EXPECT_EQ(Texts(false), "X X X X");

    // The other process rebuilds the same lists from the file.
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(8, 3, -1.5f, 1.5f), false), 0);
    // The peer is asked for the start side after a stop threshold was stored too, so the single
    // line it prints also shows that the two sides stay apart.
    auto start_peer = Channels_Peer({"thresholds", "1"});
    // The fields are channel number, channel name, threshold text and logical operation. The name
    // was not given to Threshold(); the rebuild takes it from the channel record.
    EXPECT_EQ(Peer_Lines(start_peer), (std::vector<std::string>{"4 C4 2,10.00,20.00 0"}));
    (void)manager_.Initialize_Channel(true);
    auto stop_peer = Channels_Peer({"thresholds", "0"});
    EXPECT_EQ(Peer_Lines(stop_peer), (std::vector<std::string>{"8 C8 3,-1.50,1.50 0"}));
}

TEST_F(Thresholds_Test, RebuildShowsOnlyWhatTheChannelsHold) {
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(2, 0, 0, 5), false), 0);
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(5, 0, 0, 6), false), 0);
    // Another object clears the stop texts behind this one's back.
    Configuration_Manager other(manager_);
    // Edit replaces the whole record, and a record fresh from Channel() has default threshold
    // texts, so the stop threshold of channel 2 goes with it. Index 2 below is channel 5 in the
    // same way.
    ASSERT_EQ(other.Channel_Settings_Edit(0, Channel(L"C2", 2)), 0);
    ASSERT_EQ(other.Channel_Settings_Edit(2, Channel(L"C5", 5)), 0);
    EXPECT_EQ(manager_.Initialize_Threshold(false)->Count, 0);
    Threshold_Parameter_List list;
    // A count left over from earlier use: reading 0 afterwards shows that the call overwrote it
    // rather than leaving the caller's list alone.
    list.Count = 7;
    EXPECT_TRUE(manager_.Initialize_Threshold(list, false));
    EXPECT_EQ(list.Count, 0);
}

TEST_F(Thresholds_Test, DeletingTheOnlyStartThresholdEmptiesTheList) {
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(5, 1, 3, 0), true), 0);
    // 0 is the position in the start list, not the channel index: channel 5 sits at channel index
    // 2 but is the list's sole entry.
    ASSERT_EQ(manager_.Threshold_Settings_Delete({0}, true), 0);
    EXPECT_EQ(manager_.Initialize_Threshold(true)->Count, 0);
    EXPECT_EQ(Texts(true), "X X X X");
}

// Indexes refer to the list as it was before the call. With entries 2, 4, 5, 8, {3, 1} removes 8
// and 4. {2, 2} removes 5 once; removing one by one with shifting positions would take 8 as well.
// Positions outside the list are skipped and the call still returns 0.
TEST_F(Thresholds_Test, DeleteTakesIndexesInAnyOrder) {
    const struct {
        const char* name;
        std::vector<int> indexes;
        std::string left;
    } cases[] = {
        {"3, 1", {3, 1}, "0,0.00,2.00 X 0,0.00,5.00 X"},
        {"repeated", {2, 2}, "0,0.00,2.00 0,0.00,4.00 X 0,0.00,8.00"},
        {"outside the list", {4, -1}, "0,0.00,2.00 0,0.00,4.00 0,0.00,5.00 0,0.00,8.00"},
        {"all", {0, 1, 2, 3}, "X X X X"},
        {"none", {}, "0,0.00,2.00 0,0.00,4.00 0,0.00,5.00 0,0.00,8.00"},
    };
    for (const auto& c : cases) {
        (void)manager_.Initialize_Threshold(true);
        // Refills what the previous case removed. After the first case the list holds 2, 5, so
        // adding gives 2, 5, 4, 8; the rebuild that follows restores 2, 4, 5, 8, which the indexes
        // in the cases count on. The upper level equals the channel number, so a leftover text
        // shows whose it is.
        for (std::int32_t number : {2, 4, 5, 8}) {
            ASSERT_EQ(
                manager_.Threshold_Settings_Set(Threshold(number, 0, 0, static_cast<float>(number)), true),
                0);
        }
        (void)manager_.Initialize_Threshold(true);
        EXPECT_EQ(manager_.Threshold_Settings_Delete(c.indexes, true), 0) << c.name;
        EXPECT_EQ(Texts(true), c.left) << c.name;
    }
}

// The screen's rows keep the order the thresholds were added in, and an edit names the row's
// position: after a delete the list must keep that order, or the next edit changes the wrong one.
TEST_F(Thresholds_Test, AfterADeleteAnEditStillChangesTheThresholdAtTheRowsPosition) {
    // No rebuild may come between these calls and the edits: it would sort the list to 2, 5, 8 and
    // the positions would no longer match the rows.
    for (std::int32_t number : {8, 2, 5}) {
        ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(number, 0, 0, static_cast<float>(number)), true),
                  0);
    }
    // Rows 8, 2, 5: the 5 goes, the rows show 8, 2.
    ASSERT_EQ(manager_.Threshold_Settings_Delete({2}, true), 0);
    ASSERT_EQ(manager_.Threshold_Settings_Edit(0, Threshold(8, 1, 9, 0), true), 0);
    // Row 1 is channel 2's threshold, and the edit moves it to channel 4. That clears channel 2's
    // text, hence the leading "X" in the result.
    ASSERT_EQ(manager_.Threshold_Settings_Edit(1, Threshold(4, 0, 0, 3), true), 0);
    EXPECT_EQ(Texts(true), "X 0,0.00,3.00 X 1,9.00,0.00");
}

TEST_F(Thresholds_Test, EditMovesAThresholdBetweenChannels) {
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(2, 0, 0, 100), true), 0);
    // The index picks the old entry and the record names the new channel: the text leaves channel
    // 2 and appears in channel 5 in one edit.
    ASSERT_EQ(manager_.Threshold_Settings_Edit(0, Threshold(5, 3, -1, 1), true), 0);
    EXPECT_EQ(Texts(true), "X X 3,-1.00,1.00 X");
    (void)manager_.Initialize_Channel(true);
    EXPECT_EQ(Rebuilt(true), "5:3,-1.00,1.00");
    // In place, on its own channel.
    ASSERT_EQ(manager_.Threshold_Settings_Edit(0, Threshold(5, 1, 7, 0), true), 0);
    EXPECT_EQ(Texts(true), "X X 1,7.00,0.00 X");
}

TEST_F(Thresholds_Test, ChangesThatCouldNotBeStoredAreRefused) {
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(2, 0, 0, 1), false), 0);
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(4, 0, 0, 2), false), 0);
    // Taken after the two valid sets, so that each refused call can be compared with the file byte
    // for byte, not just by its return value.
    const auto before = File_Bytes_If_Any(Channel_File);
    const struct {
        const char* name;
        int index;  // -1: a new threshold
        Threshold_Parameters threshold;
    } cases[] = {
        {"set on a channel that does not exist", -1, Threshold(9, 0, 0, 9)},
        {"edit outside the list", 2, Threshold(5, 0, 0, 9)},
        {"edit with a negative index", -7, Threshold(5, 0, 0, 9)},
        {"edit onto a channel that does not exist", 0, Threshold(9, 0, 0, 9)},
        {"edit onto the channel of another entry", 0, Threshold(4, 0, 0, 9)},
    };
    for (const auto& c : cases) {
        int result = c.index == -1 ? manager_.Threshold_Settings_Set(c.threshold, false)
                                   : manager_.Threshold_Settings_Edit(c.index, c.threshold, false);
        EXPECT_EQ(result, -1) << c.name;
        EXPECT_EQ(File_Bytes_If_Any(Channel_File), before) << c.name;
    }
    EXPECT_EQ(Texts(false), "0,0.00,1.00 0,0.00,2.00 X X");

    // Without the lists or the channel manager nothing is stored either.
    Configuration_Manager fresh;
    Threshold_Parameter_List list;
    EXPECT_EQ(fresh.Threshold_Settings_Set(Threshold(2, 0, 0, 1), true), -1);
    EXPECT_FALSE(fresh.Initialize_Threshold(list, true));
    // Without channels this overload still returns a list, an empty one, while the overload above
    // reports false. Having called it does not make the set below succeed, since there is no
    // channel record to write to.
    EXPECT_EQ(fresh.Initialize_Threshold(true)->Count, 0);
    EXPECT_EQ(fresh.Threshold_Settings_Set(Threshold(2, 0, 0, 1), true), -1);
    EXPECT_EQ(fresh.Threshold_Settings_Edit(0, Threshold(2, 0, 0, 1), true), -1);
    // An empty delete fails here but returns 0 on a fully initialized object, as in the "none"
    // case above: the missing channels are checked even when there is nothing to remove.
    EXPECT_EQ(fresh.Threshold_Settings_Delete({}, true), -1);
    Configuration_Manager no_list;
    (void)no_list.Initialize_Channel(false);
    EXPECT_EQ(no_list.Threshold_Settings_Set(Threshold(2, 0, 0, 1), true), -1);
    EXPECT_EQ(Texts(true), "X X X X");
}

TEST_F(Thresholds_Test, ASecondThresholdForAChannelTakesThePlaceOfTheFirst) {
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(4, 0, 0, 1), true), 0);
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(8, 0, 0, 2), true), 0);
    // The new threshold takes over the old one's list position instead of going to the end, so the
    // order stays channel 4, channel 8.
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(4, 2, 5, 6), true), 0);
    EXPECT_EQ(Texts(true), "X 2,5.00,6.00 X 0,0.00,2.00");
    // Entry 0 is the new one; deleting it clears channel 4 only.
    ASSERT_EQ(manager_.Threshold_Settings_Delete({0}, true), 0);
    EXPECT_EQ(Texts(true), "X X X 0,0.00,2.00");
}

// Two channels can share a number (a single input and a pair, both 4 here), never a name: a
// threshold that names its channel is stored with, listed for and deleted from that channel alone.
TEST_F(Thresholds_Test, AThresholdStaysWithTheChannelItNamesWhereTwoShareANumber) {
    // The new channel goes to index 4, after the fixture's four, while C4 stays at index 1. Those
    // are the two indexes the texts lambda reads.
    ASSERT_EQ(manager_.Channel_Settings_Set(Channel(L"Pair", 4)), 0);
    (void)manager_.Initialize_Threshold(true);
    const auto named = [](const wchar_t* name, float upper) {
        Threshold_Parameters threshold = Threshold(4, 0, 0, upper);
        EXPECT_TRUE(Set_Record_Text(threshold.Channel_Name, name));
        return threshold;
    };
    const auto texts = [&] {
        std::string joined;
        for (int i : {1, 4}) {
            Channel_Parameters record;
            EXPECT_EQ(manager_.Get_Channel_Data(i, record), 0);
            joined +=
                (joined.empty() ? "" : " ") + platform::To_Utf8(Record_Text(record.Start_Threshold_Text));
        }
        return joined;
    };
    ASSERT_EQ(manager_.Threshold_Settings_Set(named(L"Pair", 7), true), 0);
    EXPECT_EQ(texts(), "X 0,0.00,7.00");
    ASSERT_EQ(manager_.Threshold_Settings_Set(named(L"C4", 3), true), 0);
    EXPECT_EQ(texts(), "0,0.00,3.00 0,0.00,7.00");
    ASSERT_EQ(manager_.Threshold_Settings_Set(named(L"Pair", 8), true), 0);
    EXPECT_EQ(texts(), "0,0.00,3.00 0,0.00,8.00");
    // The list keeps the order they were added in: the pair's first.
    ASSERT_EQ(manager_.Threshold_Settings_Delete({0}, true), 0);
    EXPECT_EQ(texts(), "0,0.00,3.00 X");
}

TEST_F(Thresholds_Test, LogicalOperationLivesInTheTriggerRecord) {
    Listener thresholds(platform::To_Utf8(named_objects::Threshold_Param_Event),
                        CONFIG_NOTIFY_TYPE_THRESHOLD);
    Listener triggers(platform::To_Utf8(named_objects::Trigger_Param_Event), CONFIG_NOTIFY_TYPE_TRIGGER);
    // The refusal must also be silent, which the next check confirms.
    EXPECT_FALSE(manager_.Set_Threshold_Logical_Operation(true, 1));  // no trigger manager yet
    EXPECT_TRUE(triggers.Not_Woken());

    (void)manager_.Initialize_Trigger(false);
    EXPECT_TRUE(manager_.Set_Threshold_Logical_Operation(true, 1));
    EXPECT_TRUE(triggers.Woke_Once());
    EXPECT_TRUE(thresholds.Not_Woken());
    Trigger_Parameter_List trigger;
    ASSERT_EQ(manager_.Trigger_Settings_Get(trigger), 0);
    EXPECT_EQ(trigger.Count, 1);
    // The start side's operation is slot 0; slot 1, for the stop side, keeps its 0.
    EXPECT_EQ(trigger.Records[0].Threshold_Logical_Operation[0], 1);
    EXPECT_EQ(trigger.Records[0].Threshold_Logical_Operation[1], 0);
    EXPECT_NE(File_Bytes_If_Any(Trigger_File), std::nullopt);

    Threshold_Parameters threshold = Threshold(2, 0, 0, 1);
    // This value is dropped on the way through the channel text, which holds just condition and
    // levels, so the rebuilt entry below reads 0 although 1 was passed in.
    threshold.Logical_Operation = 1;
    ASSERT_EQ(manager_.Threshold_Settings_Set(threshold, true), 0);
    EXPECT_TRUE(thresholds.Woke_Once());
    EXPECT_EQ(manager_.Initialize_Threshold(true)->Records[0].Logical_Operation, 0);
}

TEST_F(Thresholds_Test, EveryChangeWakesARegisteredProcessOnce) {
    Listener listener(platform::To_Utf8(named_objects::Threshold_Param_Event), CONFIG_NOTIFY_TYPE_THRESHOLD);
    (void)manager_.Initialize_Threshold(true);
    EXPECT_TRUE(listener.Not_Woken());

    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(2, 0, 0, 1), true), 0);
    EXPECT_TRUE(listener.Woke_Once());
    ASSERT_EQ(manager_.Threshold_Settings_Edit(0, Threshold(2, 0, 0, 2), true), 0);
    EXPECT_TRUE(listener.Woke_Once());
    Threshold_Parameter_List list;
    // Unlike the overload that returns the list, which woke nobody above, the one that fills a
    // caller's list announces a change, even though the thresholds are the same.
    EXPECT_TRUE(manager_.Initialize_Threshold(list, true));
    EXPECT_EQ(list.Count, 1);
    EXPECT_TRUE(listener.Woke_Once());
    ASSERT_EQ(manager_.Threshold_Settings_Delete({0}, true), 0);
    EXPECT_TRUE(listener.Woke_Once());
    // A refused change announces nothing.
    EXPECT_EQ(manager_.Threshold_Settings_Set(Threshold(99, 0, 0, 1), true), -1);
    EXPECT_TRUE(listener.Not_Woken());
}

// Edit's read of what is stored: each trigger's thresholds as the channels hold them, in channel
// order whatever order they were added in. Nobody is woken, the file is not written, and the
// object's own list, whose positions the edit and delete indexes are, stays as its changes left it.
TEST_F(Thresholds_Test, ThePlainReadGivesWhatTheChannelsHoldAndChangesNothing) {
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(8, 1, 3, 0), true), 0);
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(2, 2, -1.5f, 4), true), 0);
    ASSERT_EQ(manager_.Threshold_Settings_Set(Threshold(5, 0, 0, 9), false), 0);
    // Registered after the three sets, so their wakes are not counted and any wake seen later
    // comes from the read.
    Listener listener(platform::To_Utf8(named_objects::Threshold_Param_Event), CONFIG_NOTIFY_TYPE_THRESHOLD);
    const auto file = File_Bytes_If_Any(Channel_File);
    ASSERT_NE(file, std::nullopt);
    const struct {
        bool start;
        std::string listed;
    } sides[] = {{true, "2:2,-1.50,4.00 8:1,3.00,0.00"}, {false, "5:0,0.00,9.00"}};
    for (const auto& side : sides) {
        Threshold_Parameter_List list;
        list.Count = 7;
        ASSERT_EQ(manager_.Threshold_Settings_Get(list, side.start), 0);
        std::string listed;
        for (std::int32_t i = 0; i < list.Count; ++i) {
            listed += (listed.empty() ? "" : " ") + std::to_string(list.Records[i].Channel_Number) + ":" +
                      platform::To_Utf8(Threshold_Text(list.Records[i]));
        }
        EXPECT_EQ(listed, side.listed) << (side.start ? "start" : "stop");
    }
    EXPECT_TRUE(listener.Not_Woken());
    EXPECT_EQ(File_Bytes_If_Any(Channel_File), file);
    // Entry 0 of the object's list is still channel 8's, the first one added.
    ASSERT_EQ(manager_.Threshold_Settings_Edit(0, Threshold(8, 1, 4, 0), true), 0);
    EXPECT_EQ(Texts(true), "2,-1.50,4.00 X X 1,4.00,0.00");

    // Without a channel manager there is nothing to read: the caller's list stays as it was.
    Configuration_Manager unread;
    Threshold_Parameter_List list;
    list.Count = 7;
    EXPECT_EQ(unread.Threshold_Settings_Get(list, true), -1);
    EXPECT_EQ(list.Count, 7);
}

}  // namespace
}  // namespace Param_Store::testing
