#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Named_Objects.h"
#include "settings/Configuration_Manager.h"
#include "settings/channels/Channel_List_Mark.h"
#include "settings/channels/Channel_Text_Codec.h"
#include "settings/channels/Channels_Peer_Output.h"
#include "settings/channels/testing/Channels_Test_Support.h"

namespace Param_Store::testing {
namespace {

Alarm_Parameters Alarm(std::int32_t channel_number, float upper) {
    Alarm_Parameters alarm;
    alarm.Channel_Number = channel_number;
    alarm.Enable = 1;
    alarm.Upper_Limit = upper;
    return alarm;
}

class Alarms_Test : public Settings_Test {
protected:
    Alarms_Test() {
        Log_In_Folder();
        (void)manager_.Initialize_Channel(false);
    }

    // Channels with the numbers, in this order.
    void Add_Channels(const std::vector<std::int32_t>& numbers) {
        for (std::int32_t number : numbers) {
            ASSERT_EQ(manager_.Channel_Settings_Set(Channel(L"C" + std::to_wstring(number), number)), 0);
        }
    }

    // The channel record's two alarm texts.
    std::vector<std::wstring> Texts(int channel_index) {
        Channel_Parameters record;
        EXPECT_EQ(manager_.Get_Channel_Data(channel_index, record), 0);
        return {Record_Text(record.Alarm_Text_1), Record_Text(record.Alarm_Text_2)};
    }

    // The rebuilt list as "<channel number>:<upper limit>", in list order.
    std::string Listed() {
        Alarm_Parameter_List list;
        EXPECT_EQ(manager_.Alarm_Settings_Get(list), 0);
        std::string listed;
        for (std::int32_t i = 0; i < list.Count; ++i) {
            listed += (listed.empty() ? "" : " ") + std::to_string(list.Records[i].Channel_Number) + ":" +
                      std::to_string(static_cast<int>(list.Records[i].Upper_Limit));
        }
        return listed;
    }

    Configuration_Manager manager_;
};

TEST_F(Alarms_Test, AlarmIsStoredAsItsChannelsText) {
    Add_Channels({4});
    Alarm_Parameters alarm;
    alarm.Channel_Number = 4;
    alarm.Enable = 1;
    alarm.Alarm_Output = 1;
    alarm.Buzzer = 1;
    alarm.Latch = 1;
    alarm.Hysteresis = 0.5f;
    alarm.Upper_Limit = 100.0f;
    alarm.Alarm_Slot = 1;  // the library decides the slot
    ASSERT_EQ(manager_.Alarm_Settings_Set(alarm), 0);
    EXPECT_EQ(Texts(0), (std::vector<std::wstring>{L"110001,1,0,0.50,0.00,100.00,0", L"X"}));

    // The file holds it too.
    auto line = File_Bytes_If_Any(Channel_File).value_or("");
    EXPECT_NE(line.find(";110001,1,0,0.50,0.00,100.00,0;X;X;X;"), std::string::npos) << line;

    ASSERT_EQ(manager_.Alarm_Settings_Delete({0}), 0);
    EXPECT_EQ(Texts(0), (std::vector<std::wstring>{L"X", L"X"}));
}

// The alarms name their channels by places: read with the mark of the channel list whose places
// they name, so that a reader can tell whether a list of values is the one they belong to. A
// channel deleted before theirs moves them up and makes another list.
TEST_F(Alarms_Test, AlarmsAreReadWithTheMarkOfTheChannelListWhosePlacesTheyName) {
    Add_Channels({7, 3});
    ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(3, 30)), 0);
    const auto read = [&](Alarm_Parameter_List& alarms, Channel_Parameter_List& channels) {
        std::uint32_t mark = 0;
        ASSERT_EQ(manager_.Alarm_Settings_Get(alarms, mark), 0);
        ASSERT_EQ(manager_.Channel_Settings_Get(channels), 0);
        EXPECT_EQ(mark, Channel_List_Mark(channels));
    };
    Alarm_Parameter_List alarms;
    auto channels = std::make_unique<Channel_Parameter_List>();
    ASSERT_NO_FATAL_FAILURE(read(alarms, *channels));
    ASSERT_EQ(alarms.Count, 1);
    EXPECT_EQ(alarms.Records[0].Channel_Index, 1);
    const std::uint32_t before = Channel_List_Mark(*channels);

    ASSERT_EQ(manager_.Channel_Settings_Delete({0}), 0);
    ASSERT_NO_FATAL_FAILURE(read(alarms, *channels));
    ASSERT_EQ(alarms.Count, 1);
    EXPECT_EQ(alarms.Records[0].Channel_Index, 0);
    EXPECT_NE(Channel_List_Mark(*channels), before);
}

TEST_F(Alarms_Test, ListFollowsTheChannelRecordsAndRoundTripsInAnotherProcess) {
    Add_Channels({7, 3});
    ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(3, 30)), 0);
    ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(7, 70)), 0);
    ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(3, 31)), 0);
    EXPECT_EQ(Listed(), "7:70 3:30 3:31");

    Alarm_Parameter_List list;
    ASSERT_EQ(manager_.Alarm_Settings_Get(list), 0);
    EXPECT_EQ(list.Records[1].Channel_Index, 1);
    EXPECT_EQ(list.Records[2].Alarm_Slot, 1);

    // Another process rebuilds the same list from the shared channel area...
    auto peer = Channels_Peer({"alarms"});
    std::vector<std::string> expected;
    for (std::int32_t i = 0; i < list.Count; ++i) expected.push_back(Alarm_Line(list.Records[i]));
    EXPECT_EQ(Peer_Lines(peer), expected);
    // ...and after a reload from the file.
    (void)manager_.Initialize_Channel(true);
    EXPECT_EQ(Listed(), "7:70 3:30 3:31");
}

TEST_F(Alarms_Test, DeleteIndexesArePositionsBeforeTheCallInIncreasingOrder) {
    const struct {
        const char* name;
        int alarms;
        std::vector<int> indexes;
        std::string left;
    } cases[] = {
        {"1, 3 of five", 5, {1, 3}, "0:0 2:2 4:4"},
        {"3, 1 of five: 1 is passed over", 5, {3, 1}, "0:0 1:1 2:2 4:4"},
        {"empty means all", 5, {}, ""},
        {"all three of three, in any order", 3, {2, 0, 1}, ""},
        {"three indexes outside the list delete nothing", 3, {5, 6, 7}, "0:0 1:1 2:2"},
        {"a repeated index deletes once", 3, {0, 0, 0}, "1:1 2:2"},
        {"negative", 3, {-1}, "0:0 1:1 2:2"},
    };
    Add_Channels({0, 1, 2, 3, 4});
    for (const auto& c : cases) {
        ASSERT_EQ(manager_.Alarm_Settings_Delete({}), 0);
        (void)manager_.Initialize_Alarm(false);
        for (int i = 0; i < c.alarms; ++i)
            ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(i, static_cast<float>(i))), 0);
        EXPECT_EQ(manager_.Alarm_Settings_Delete(c.indexes), 0) << c.name;
        EXPECT_EQ(Listed(), c.left) << c.name;
    }
}

TEST_F(Alarms_Test, AlarmsThatCouldNotBeStoredAreRefused) {
    Add_Channels({1, 2});
    (void)manager_.Initialize_Alarm(false);
    ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(1, 10)), 0);
    ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(1, 11)), 0);
    ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(2, 20)), 0);
    const auto before = File_Bytes_If_Any(Channel_File);

    const struct {
        const char* name;
        int index;  // -1: a new alarm
        Alarm_Parameters alarm;
    } cases[] = {
        {"third alarm of a channel", -1, Alarm(1, 12)},
        {"channel that does not exist", -1, Alarm(9, 90)},
        {"edit outside the list", 3, Alarm(2, 21)},
        {"edit with a negative index", -1000, Alarm(2, 21)},
        {"edit onto a channel with two alarms", 2, Alarm(1, 12)},
        {"edit onto a channel that does not exist", 2, Alarm(9, 90)},
    };
    for (const auto& c : cases) {
        int result = c.index == -1 ? manager_.Alarm_Settings_Set(c.alarm)
                                   : manager_.Alarm_Settings_Edit(c.index, c.alarm);
        EXPECT_EQ(result, -1) << c.name;
        EXPECT_EQ(File_Bytes_If_Any(Channel_File), before) << c.name;
        EXPECT_EQ(Listed(), "1:10 1:11 2:20") << c.name;
    }

    // Editing within its own channel is fine; so is moving to a channel with room.
    EXPECT_EQ(manager_.Alarm_Settings_Edit(1, Alarm(1, 15)), 0);
    EXPECT_EQ(Listed(), "1:10 1:15 2:20");
    EXPECT_EQ(manager_.Alarm_Settings_Edit(0, Alarm(2, 25)), 0);
    EXPECT_EQ(Listed(), "1:15 2:25 2:20");
    EXPECT_EQ(Texts(0), (std::vector<std::wstring>{L"000001,0,0,0.00,0.00,15.00,0", L"X"}));
}

TEST_F(Alarms_Test, TheListHoldsFiftyAlarms) {
    std::vector<std::int32_t> numbers;
    for (int i = 0; i < 26; ++i) numbers.push_back(i);
    Add_Channels(numbers);
    (void)manager_.Initialize_Alarm(false);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(i / 2, static_cast<float>(i))), 0) << i;
    EXPECT_EQ(manager_.Alarm_Settings_Set(Alarm(25, 50)), -1);
    Alarm_Parameter_List list;
    ASSERT_EQ(manager_.Alarm_Settings_Get(list), 0);
    EXPECT_EQ(list.Count, 50);
    EXPECT_EQ(Texts(25), (std::vector<std::wstring>{L"X", L"X"}));
}

TEST_F(Alarms_Test, AlarmsBeyondTheFiftyARebuildKeepsAreNotLostByALaterChange) {
    // 30 channels carrying two alarms each, as a channel file can hold them.
    for (int i = 0; i < 30; ++i) {
        Channel_Parameters record = Channel(L"C" + std::to_wstring(i), i);
        Alarm_Parameters first = Alarm(i, static_cast<float>(2 * i));
        Alarm_Parameters second = Alarm(i, static_cast<float>(2 * i + 1));
        second.Alarm_Slot = 1;
        ASSERT_TRUE(Set_Record_Text(record.Alarm_Text_1, Alarm_Text(first)));
        ASSERT_TRUE(Set_Record_Text(record.Alarm_Text_2, Alarm_Text(second)));
        ASSERT_EQ(manager_.Channel_Settings_Set(record), 0);
    }
    Alarm_Parameter_List list = manager_.Initialize_Alarm(false);
    ASSERT_EQ(list.Count, 50);
    EXPECT_EQ(list.Records[49].Channel_Number, 24);

    ASSERT_EQ(manager_.Alarm_Settings_Edit(0, Alarm(0, 1000)), 0);
    ASSERT_EQ(manager_.Alarm_Settings_Delete({1}), 0);
    EXPECT_EQ(Texts(0)[0], L"000001,0,0,0.00,0.00,1000.00,0");
    EXPECT_EQ(Texts(0)[1], L"X");
    for (int i = 25; i < 30; ++i) EXPECT_NE(Texts(i)[1], L"X") << i;
    // A third alarm for a channel whose alarms the list does not show is refused as well.
    EXPECT_EQ(manager_.Alarm_Settings_Set(Alarm(29, 5)), -1);

    // "All" is every alarm of every channel.
    ASSERT_EQ(manager_.Alarm_Settings_Delete({}), 0);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(Texts(i), (std::vector<std::wstring>{L"X", L"X"})) << i;
}

TEST_F(Alarms_Test, EveryChangeWakesARegisteredProcessOnce) {
    Add_Channels({0});
    Listener listener(platform::To_Utf8(named_objects::Alarm_Param_Event), CONFIG_NOTIFY_TYPE_ALARM);

    Alarm_Parameter_List list;
    EXPECT_TRUE(manager_.Initialize_Alarm(list));  // no alarm yet: nothing to announce
    EXPECT_EQ(list.Count, 0);
    EXPECT_TRUE(listener.Not_Woken());
    (void)manager_.Initialize_Alarm(false);
    EXPECT_TRUE(listener.Not_Woken());

    ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(0, 1)), 0);
    EXPECT_TRUE(listener.Woke_Once());
    ASSERT_EQ(manager_.Alarm_Settings_Edit(0, Alarm(0, 2)), 0);
    EXPECT_TRUE(listener.Woke_Once());
    EXPECT_TRUE(manager_.Initialize_Alarm(list));
    EXPECT_EQ(list.Count, 1);
    EXPECT_TRUE(listener.Woke_Once());
    ASSERT_EQ(manager_.Alarm_Settings_Get(list), 0);
    EXPECT_TRUE(listener.Not_Woken());
    ASSERT_EQ(manager_.Alarm_Settings_Delete({0}), 0);
    EXPECT_TRUE(listener.Woke_Once());

    // The list read going empty under this object (another user's list, without alarms) is
    // announced: the engine's alarms of the list before would hold their outputs. Once.
    ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(0, 3)), 0);
    EXPECT_TRUE(listener.Woke_Once());
    {
        Configuration_Manager other;
        (void)other.Initialize_Channel(false);
        ASSERT_EQ(other.Alarm_Settings_Delete({0}), 0);
    }
    EXPECT_TRUE(listener.Woke_Once());
    EXPECT_TRUE(manager_.Initialize_Alarm(list));
    EXPECT_EQ(list.Count, 0);
    EXPECT_TRUE(listener.Woke_Once());
    EXPECT_TRUE(manager_.Initialize_Alarm(list));
    EXPECT_TRUE(listener.Not_Woken());
}

TEST_F(Alarms_Test, WithoutTheChannelManagerNothingIsStored) {
    Add_Channels({0});
    Configuration_Manager fresh;
    Alarm_Parameter_List list;
    EXPECT_EQ(fresh.Alarm_Settings_Set(Alarm(0, 1)), -1);
    EXPECT_EQ(fresh.Alarm_Settings_Edit(0, Alarm(0, 1)), -1);
    EXPECT_EQ(fresh.Alarm_Settings_Delete({}), -1);
    EXPECT_EQ(fresh.Alarm_Settings_Get(list), -1);
    EXPECT_FALSE(fresh.Initialize_Alarm(list));
    EXPECT_EQ(fresh.Initialize_Alarm(false).Count, 0);
    EXPECT_EQ(Texts(0), (std::vector<std::wstring>{L"X", L"X"}));
}

TEST_F(Alarms_Test, AnObjectThatNeverListedTheAlarmsKeepsTheOthers) {
    Add_Channels({0, 1, 2});
    for (std::int32_t number : {0, 1, 2}) ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(number, 1)), 0);

    Configuration_Manager other;
    (void)other.Initialize_Channel(false);
    ASSERT_EQ(other.Alarm_Settings_Set(Alarm(1, 2)), 0);
    EXPECT_EQ(Listed(), "0:1 1:1 1:2 2:1");
    Configuration_Manager third;
    (void)third.Initialize_Channel(false);
    ASSERT_EQ(third.Alarm_Settings_Delete({0}), 0);
    EXPECT_EQ(Listed(), "1:1 1:2 2:1");
}

TEST_F(Alarms_Test, DeletingAChannelDeletesItsAlarms) {
    Add_Channels({0, 1});
    ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(0, 1)), 0);
    ASSERT_EQ(manager_.Alarm_Settings_Set(Alarm(1, 2)), 0);
    ASSERT_EQ(manager_.Channel_Settings_Delete({0}), 0);
    EXPECT_EQ(Listed(), "1:2");
}

// Channel numbers are not unique: the single input 2 and the pair "3 - 4" are both number 1, and
// every math channel is -1. A new alarm of one of them must be that channel's only, not show up
// as a second row under the other with the same values.
TEST_F(Alarms_Test, AnAlarmBelongsToOneOfTheChannelsThatShareItsNumber) {
    Add_Channels({1, 1, -1, -1});
    struct Case {
        std::int32_t number, index;
        std::vector<std::vector<std::wstring>> texts_after;  // alarm texts of the four records
    };
    auto alarm = [](std::int32_t number, std::int32_t index, float upper) {
        Alarm_Parameters a = Alarm(number, upper);
        a.Channel_Index = index;
        return a;
    };
    ASSERT_EQ(manager_.Alarm_Settings_Set(alarm(1, 1, 7)), 0);
    ASSERT_EQ(manager_.Alarm_Settings_Set(alarm(-1, 3, 9)), 0);
    EXPECT_EQ(Texts(0)[0], L"X") << "the other channel with number 1";
    EXPECT_NE(Texts(1)[0], L"X");
    EXPECT_EQ(Texts(2)[0], L"X") << "the other math channel";
    EXPECT_NE(Texts(3)[0], L"X");
    EXPECT_EQ(Listed(), "1:7 -1:9");
    Alarm_Parameter_List list;
    ASSERT_EQ(manager_.Alarm_Settings_Get(list), 0);
    EXPECT_EQ(list.Records[0].Channel_Index, 1);
    EXPECT_EQ(list.Records[1].Channel_Index, 3);

    // A change of one alarm rewrites the others where they were.
    Alarm_Parameters edited = list.Records[0];
    edited.Upper_Limit = 8;
    ASSERT_EQ(manager_.Alarm_Settings_Edit(0, edited), 0);
    EXPECT_EQ(Listed(), "1:8 -1:9");
    EXPECT_EQ(Texts(0)[0], L"X");
    EXPECT_EQ(Texts(2)[0], L"X");

    // An alarm whose index names no channel of its number goes to the first with the number, as a
    // PC's alarm, which names the number only, always did.
    ASSERT_EQ(manager_.Alarm_Settings_Set(alarm(1, 3, 5)), 0);
    EXPECT_NE(Texts(0)[0], L"X");
    EXPECT_EQ(Listed(), "1:5 1:8 -1:9");
}

}  // namespace
}  // namespace Param_Store::testing
