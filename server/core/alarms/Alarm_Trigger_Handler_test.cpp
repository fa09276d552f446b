#include "server/core/alarms/Alarm_Trigger_Handler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "server/core/testing/Server_Test_Support.h"
#include "settings/Record_Text.h"
#include "settings/session/Session_Record.h"

namespace server {
namespace {

using testing::Accepted;
using testing::Frame;
using testing::Refused;

TEST(Renumber_After_Delete, LaterIdentifiersMoveDownOnePlace) {
    struct Case {
        std::vector<std::int32_t> before;
        std::size_t position;
        std::int32_t deletes;
        std::vector<std::int32_t> after;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, 1, 1, {1, 3, 4, 0}},
        {{1, 3, 4, 0}, 1, 2, {1, 4, 0, 0}},  // then identifier 3: 1 and 4 remain
        {{1, 2, 3, 0}, 2, 1, {1, 2, 0, 0}},  // the last one
        {{1, 0, 0, 0}, 0, 1, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::array<std::int32_t, 4> ids{};
        std::copy(c.before.begin(), c.before.end(), ids.begin());
        Renumber_After_Delete(ids, c.position,
                              std::count_if(c.before.begin(), c.before.end(), [](int v) { return v; }),
                              c.deletes);
        EXPECT_EQ(std::vector<std::int32_t>(ids.begin(), ids.end()), c.after);
    }
}

// A logged-in user with three channels (input numbers 0, 3 and 5).
class Alarm_Commands : public testing::Server_Test {
protected:
    Alarm_Commands() {
        EXPECT_TRUE(platform::registry::Provision());
        std::filesystem::create_directories(root.Path() / "NANDFlash/0409/Profiles/kavri/Config");
        Param_Store::Configuration_Manager::setCurrentPath(L"/NANDFlash/0409/Profiles/kavri/Config");
        // The device's current user, on the screen, whose settings the server follows.
        EXPECT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"kavri"));
        (void)facade.Initialize_Channel(true);
        for (auto [number, name] : {std::pair{0, L"Oven"}, {3, L"Door"}, {5, L"Room"}}) {
            Param_Store::Channel_Parameters channel;
            channel.Channel_Type = 1;
            channel.Channel_Number = number;
            EXPECT_TRUE(Param_Store::Set_Record_Text(channel.Channel_Name, name));
            EXPECT_EQ(facade.Channel_Settings_Set(channel), 0);
        }
    }

    // The channel group's identifiers 1, 2, 3 for the three channels, as its listing gives them.
    void Number_Channels() {
        for (std::uint16_t p = 0; p < 3; ++p) state.Channel_ID_Table[p] = static_cast<std::uint16_t>(p + 1);
    }

    void Add_Alarm(std::int32_t channel_number, float lower) {
        Param_Store::Alarm_Parameters alarm;
        alarm.Channel_Number = channel_number;
        alarm.Alarm_Type = 1;
        alarm.Lower_Limit = lower;
        alarm.Upper_Limit = lower + 100;
        ASSERT_EQ(facade.Alarm_Settings_Set(alarm), 0);
    }

    Param_Store::Alarm_Parameter_List Alarms() {
        Param_Store::Alarm_Parameter_List list;
        EXPECT_EQ(facade.Alarm_Settings_Get(list), 0);
        return list;
    }

    Param_Store::Configuration_Manager facade;
};

TEST_F(Alarm_Commands, ListingNumbersTheAlarmsAndIdentifiersAddressThem) {
    EXPECT_EQ(Ask("% 0 0 00532 ACHL ?;"), Frame(532, "ACHL ;"));
    Add_Alarm(0, 1);
    Add_Alarm(3, 2);
    Add_Alarm(5, 3);
    EXPECT_EQ(Ask("% 0 0 00532 XYZ ACHL ?;"), Frame(532, "ACHL 1,2,3;"));
    EXPECT_EQ(Ask("% 0 0 00532 ACHL 1;"), Frame(532, Refused));
    // The second alarm sits on the second channel (position 1).
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 2 CHID ?;TLOW ?;TFT ?;"), Frame(531, "CHID 2;TLOW 2.000000;TFT 1;"));

    EXPECT_EQ(Ask("% 0 0 00531 ALMID 2 CHID ?;TLOW 5;"), Frame(531, Accepted));
    auto alarms = Alarms();
    ASSERT_EQ(alarms.Count, 3);
    EXPECT_EQ(alarms.Records[1].Lower_Limit, 5.0f);
    EXPECT_EQ(alarms.Records[1].Channel_Number, 3);
    EXPECT_EQ(alarms.Records[1].Upper_Limit, 102.0f);

    // Deleting identifier 2: identifier 3 now addresses the former third alarm.
    EXPECT_EQ(Ask("% 0 0 00533 ALMID 2;"), Frame(533, Accepted));
    EXPECT_EQ(Alarms().Count, 2);
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 3 CHID ?;TLOW ?;"), Frame(531, "CHID 3;TLOW 3.000000;"));
    // An identifier no alarm has deletes nothing and is answered as done: no alarm has it.
    EXPECT_EQ(Ask("% 0 0 00533 ALMID 2;"), Frame(533, Accepted));
    EXPECT_EQ(Ask("% 0 0 00533 ALMID 9;"), Frame(533, Accepted));
    EXPECT_EQ(Alarms().Count, 2);
    EXPECT_EQ(Ask("% 0 0 00532 ACHL ?;"), Frame(532, "ACHL 1,2;"));
}

TEST_F(Alarm_Commands, ANewIdentifierWithAChannelCreatesAnAlarmFromTheTablePosition) {
    Number_Channels();
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 7 CHID 2 TUPR 80;"), Frame(531, Accepted));
    auto alarms = Alarms();
    ASSERT_EQ(alarms.Count, 1);
    EXPECT_EQ(alarms.Records[0].Channel_Number, 3);
    EXPECT_EQ(alarms.Records[0].Upper_Limit, 80.0f);
    EXPECT_EQ(alarms.Records[0].Lower_Limit, 10.0f);  // start-up values of position 0
    EXPECT_EQ(alarms.Records[0].Hysteresis, 0.5f);
    EXPECT_EQ(alarms.Records[0].Alarm_Output, 1);
    EXPECT_EQ(alarms.Records[0].Alarm_Type, 2);
    // The identifier now addresses it.
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 7 CHID ?;TUPR ?;"), Frame(531, "CHID 2;TUPR 80.000000;"));
}

// A channel carries two alarms at most: the PC's third one for it is refused, and nothing of it
// is stored, also after the channel's two alarms were written and moved with it.
TEST_F(Alarm_Commands, AThirdAlarmOfAChannelIsRefused) {
    Number_Channels();
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 2 TFT 0; TUPR 80;"), Frame(531, Accepted));
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 2 CHID 2 TFT 0; TUPR 90;"), Frame(531, Accepted));
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 3 CHID 2 TFT 0; TUPR 95;"), Frame(531, Refused));
    auto alarms = Alarms();
    ASSERT_EQ(alarms.Count, 2);
    EXPECT_EQ(alarms.Records[0].Upper_Limit, 80.0f);
    EXPECT_EQ(alarms.Records[1].Upper_Limit, 90.0f);
    EXPECT_EQ(Ask("% 0 0 00532 ACHL ?;"), Frame(532, "ACHL 1,2;"));
    // Another channel still takes one.
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 3 CHID 3 TFT 0; TUPR 95;"), Frame(531, Accepted));
    EXPECT_EQ(Alarms().Count, 3);
}

// The list holds the alarms in their channels' order: an alarm made on an earlier channel, or
// moved to one, takes its place there at once, and each identifier goes on naming its own alarm
// until a listing numbers them anew in the list's order.
TEST_F(Alarm_Commands, IdentifiersStayWithTheirAlarmsWhereverTheListPutsThem) {
    Number_Channels();
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 3 TFT 0; TUPR 30;"), Frame(531, Accepted));
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 2 CHID 1 TFT 0; TUPR 10;"), Frame(531, Accepted));
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 3 CHID 2 TFT 0; TUPR 20;"), Frame(531, Accepted));
    const auto expect_alarms = [&](const std::vector<std::string>& answers) {
        for (std::size_t i = 0; i < answers.size(); ++i) {
            EXPECT_EQ(Ask("% 0 0 00531 ALMID " + std::to_string(i + 1) + " CHID ?;TUPR ?;"),
                      Frame(531, answers[i]))
                << "ALMID " << i + 1;
        }
    };
    expect_alarms({"CHID 3;TUPR 30.000000;", "CHID 1;TUPR 10.000000;", "CHID 2;TUPR 20.000000;"});
    auto alarms = Alarms();
    ASSERT_EQ(alarms.Count, 3);
    EXPECT_EQ(alarms.Records[0].Upper_Limit, 10.0f);
    EXPECT_EQ(alarms.Records[2].Upper_Limit, 30.0f);

    // An edit through an identifier changes its own alarm, also one it moves to another channel.
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID ?;TUPR 35;"), Frame(531, Accepted));
    EXPECT_EQ(Alarms().Records[2].Upper_Limit, 35.0f);
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 1;"), Frame(531, Accepted));
    expect_alarms({"CHID 1;TUPR 35.000000;", "CHID 1;TUPR 10.000000;", "CHID 2;TUPR 20.000000;"});
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 3 CHID ?;TUPR 25;"), Frame(531, Accepted));
    alarms = Alarms();
    EXPECT_EQ(alarms.Records[1].Upper_Limit, 35.0f);
    EXPECT_EQ(alarms.Records[2].Upper_Limit, 25.0f);

    EXPECT_EQ(Ask("% 0 0 00532 ACHL ?;"), Frame(532, "ACHL 1,2,3;"));
    expect_alarms({"CHID 1;TUPR 10.000000;", "CHID 1;TUPR 35.000000;", "CHID 2;TUPR 25.000000;"});
}

TEST(Move_Identifier, TheIdentifierFollowsItsEntryAndTheOthersKeepTheirs) {
    struct Case {
        std::size_t from, to;
        std::vector<std::int32_t> after;
    };
    const Case cases[] = {
        {3, 0, {4, 1, 2, 3, 0}},  // a new entry at the end of four, placed first
        {3, 3, {1, 2, 3, 4, 0}}, {0, 2, {2, 3, 1, 4, 0}},
        {1, 2, {1, 3, 2, 4, 0}}, {4, 7, {1, 2, 3, 4, 0}},  // outside the array: nothing moves
    };
    for (const auto& c : cases) {
        std::array<std::int32_t, 5> ids{1, 2, 3, 4, 0};
        Move_Identifier(ids, c.from, c.to);
        EXPECT_EQ(std::vector<std::int32_t>(ids.begin(), ids.end()), c.after) << c.from << " to " << c.to;
    }
}

TEST_F(Alarm_Commands, AnAlarmOnTheSecondOfTwoChannelsOfOneNumberLandsOnTheSecond) {
    // A fourth channel with the number of the first (as a pair "1 - 2" and the single input 0
    // share one), identifier 4.
    Param_Store::Channel_Parameters twin;
    twin.Channel_Type = 1;
    twin.Channel_Number = 0;
    ASSERT_TRUE(Param_Store::Set_Record_Text(twin.Channel_Name, L"Twin"));
    ASSERT_EQ(facade.Channel_Settings_Set(twin), 0);
    for (std::uint16_t p = 0; p < 4; ++p) state.Channel_ID_Table[p] = static_cast<std::uint16_t>(p + 1);

    EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 4 TUPR 80;"), Frame(531, Accepted));
    auto alarms = Alarms();
    ASSERT_EQ(alarms.Count, 1);
    EXPECT_EQ(alarms.Records[0].Channel_Number, 0);
    EXPECT_EQ(alarms.Records[0].Channel_Index, 3);
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID ?;TUPR ?;"), Frame(531, "CHID 4;TUPR 80.000000;"));
}

TEST_F(Alarm_Commands, AnAlarmsChannelIsAnsweredByThePcsIdentifierNotItsPlace) {
    // The PC deleted its channel 1 after listing: channels 2 and 3 kept their identifiers at places
    // 1 and 2 (a third channel stands at place 3 with identifier 4).
    for (std::uint16_t p = 0; p < 3; ++p) state.Channel_ID_Table[p] = static_cast<std::uint16_t>(p + 2);
    (void)facade.Initialize_Threshold(true);
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 3 TUPR 80;"), Frame(531, Accepted));
    EXPECT_EQ(Ask("% 0 0 00535 TTHID 1 CHID 3 TFT 1; TUPR 3;"), Frame(535, Accepted));
    const auto alarms = Alarms();
    ASSERT_EQ(alarms.Count, 1);
    EXPECT_EQ(alarms.Records[0].Channel_Index, 1);
    // Read back as it was written, as the threshold's is.
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID ?;TUPR ?;"), Frame(531, "CHID 3;TUPR 80.000000;"));
    EXPECT_EQ(Ask("% 0 0 00535 TTHID 1 CHID ?;TUPR ?;"), Frame(535, "CHID 3;TUPR 3.000000;"));
}

TEST_F(Alarm_Commands, AnAlarmWithoutAnExistingChannelIsRefused) {
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 7 CHID 99 TUPR 80;"), Frame(531, Refused));
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 7 CHID ?;TUPR 80;"), Frame(531, Refused));
    EXPECT_EQ(Alarms().Count, 0);
    for (std::string request :
         {"% 0 0 00531 CHID 1;", "% 0 0 00531 ALMID x CHID 1;", "% 0 0 00531 ALMID 1 TUPR 1;", "% 0 0 00531;",
          "% 0 0 00531 ALMID 1 CHID ?;XYZ 4;", "% 0 0 00531 ALMID 1 CHID ?;TUPR;"}) {
        EXPECT_EQ(Ask(request), Frame(531, Refused)) << request;
    }
    EXPECT_EQ(Ask("% 0 0 00533;"), Frame(533, ""));
}

TEST_F(Alarm_Commands, TheStartHalfOfTheTriggerChangesAlone) {
    Param_Store::Trigger_Parameter_List list = facade.Initialize_Trigger(true);
    Param_Store::Trigger_Parameters trigger;
    trigger.Event_Type[0] = 2;
    trigger.Event_Type[1] = 2;
    trigger.Hour[0] = 6;
    trigger.Hour[1] = 18;
    trigger.Minute[1] = 30;
    ASSERT_EQ(facade.Trigger_Settings_Set(trigger), 0);

    EXPECT_EQ(Ask("% 0 0 00534 TTYPE 1 HOUR 8;"), Frame(534, Accepted));
    list = facade.Initialize_Trigger(true);
    ASSERT_EQ(list.Count, 1);
    EXPECT_EQ(list.Records[0].Hour[0], 8);
    EXPECT_EQ(list.Records[0].Hour[1], 18);
    EXPECT_EQ(list.Records[0].Minute[1], 30);
    EXPECT_EQ(list.Records[0].Event_Type[1], 2);
    EXPECT_EQ(Ask("% 0 0 00534 TTYPE 2 HOUR ?;MINUT ?;TEVNT ?;"), Frame(534, "HOUR 18;MINUT 30;TEVNT 2;"));
    EXPECT_EQ(Ask("% 0 0 00534 TTYPE 2 AOUT 1;"), Frame(534, Accepted));
    EXPECT_EQ(Ask("% 0 0 00534 TTYPE 2 TIMER ?;"), Frame(534, "TIMER 1;"));
    for (std::string request : {"% 0 0 00534 TTYPE 3 HOUR 8;", "% 0 0 00534 TTYPE 0 HOUR 8;",
                                "% 0 0 00534 HOUR 8;", "% 0 0 00534 TTYPE 1 TLOW 8;"}) {
        EXPECT_EQ(Ask(request), Frame(534, Refused)) << request;
    }
    EXPECT_EQ(facade.Initialize_Trigger(true).Records[0].Hour[0], 8);
}

TEST_F(Alarm_Commands, ThresholdsAreListedChangedAndDeleted) {
    EXPECT_EQ(Ask("% 0 0 00536 TCHTL ?;"), Frame(536, "TCHTL ;"));
    (void)facade.Initialize_Threshold(true);
    Param_Store::Threshold_Parameters threshold;
    threshold.Channel_Number = 3;
    threshold.Condition = 0;
    threshold.Lower_Level = 1;
    threshold.Upper_Level = 2;
    ASSERT_EQ(facade.Threshold_Settings_Set(threshold, true), 0);

    EXPECT_EQ(Ask("% 0 0 00536 TCHTL ?;"), Frame(536, "TCHTL 1;"));
    EXPECT_EQ(Ask("% 0 0 00539 TCHTL ?;"), Frame(539, "TCHTL ;"));
    // No channel identifiers are given out yet: the channel's entry is 0.
    EXPECT_EQ(Ask("% 0 0 00535 TTHID 1 CHID ?;TFT ?;TUPR ?;"), Frame(535, "CHID 0;TFT 1;TUPR 2.000000;"));
    // The column holds the condition plus one.
    EXPECT_EQ(Ask("% 0 0 00535 TTHID 1 CHID ?;TFT 2;TLOW 5;"), Frame(535, Accepted));
    auto start = facade.Initialize_Threshold(true);
    ASSERT_EQ(start->Count, 1);
    EXPECT_EQ(start->Records[0].Condition, 1);
    EXPECT_EQ(start->Records[0].Lower_Level, 5.0f);
    EXPECT_EQ(start->Records[0].Channel_Number, 3);
    EXPECT_EQ(Ask("% 0 0 00535 TTHID 1 CHID ?;TFT 9;"), Frame(535, Refused));
    EXPECT_EQ(facade.Initialize_Threshold(true)->Records[0].Condition, 1);

    EXPECT_EQ(Ask("% 0 0 00537 TTHID 4;"), Frame(537, Accepted));
    EXPECT_EQ(Ask("% 0 0 00540 TTHID 1;"), Frame(540, Accepted));
    EXPECT_EQ(facade.Initialize_Threshold(true)->Count, 1);
    EXPECT_EQ(Ask("% 0 0 00537 TTHID 1;"), Frame(537, Accepted));
    EXPECT_EQ(facade.Initialize_Threshold(true)->Count, 0);
}

TEST_F(Alarm_Commands, ANewThresholdOnANamedChannel) {
    Number_Channels();
    EXPECT_EQ(Ask("% 0 0 00538 TTHID 4 CHID 3 TFT 3;TLOW 1.5;TUPR 9;"), Frame(538, Accepted));
    auto stop = facade.Initialize_Threshold(false);
    ASSERT_EQ(stop->Count, 1);
    EXPECT_EQ(stop->Records[0].Channel_Number, 5);
    EXPECT_EQ(stop->Records[0].Condition, 2);
    EXPECT_EQ(stop->Records[0].Upper_Level, 9.0f);
    EXPECT_EQ(Ask("% 0 0 00538 TTHID 4 CHID ?;TLOW ?;"), Frame(538, "CHID 3;TLOW 1.500000;"));
}

// Every alarm keyword, asked and set on a stored alarm: the set reaches its own field of the
// alarm and no other, and the question answers it. The keywords share one table of columns, so
// a keyword bound to a neighbour's column shows here.
TEST_F(Alarm_Commands, EveryAlarmKeywordAnswersAndSetsItsOwnField) {
    using Param_Store::Alarm_Parameters;
    // The eleven fields the keywords reach, in the table's order.
    const auto fields = [](const Alarm_Parameters& a) {
        return std::vector<double>{double(a.Alarm_Type),   a.Lower_Limit,          a.Upper_Limit,
                                   a.Hysteresis,           double(a.Alarm_Output), double(a.Latch),
                                   double(a.Sensor_Check), double(a.Send_Mail),    double(a.Screenshot),
                                   double(a.Buzzer),       double(a.Enable)};
    };
    struct Case {
        const char* key;
        const char* stored;  // the answer before the set
        const char* value;
        const char* answer;  // the answer after it
        double field;        // the stored field after it
    };
    const Case cases[] = {
        {"TFT", "1", "3", "3", 3},
        {"TLOW", "1.000000", "2.5", "2.500000", 2.5},
        {"TUPR", "101.000000", "90.25", "90.250000", 90.25},
        {"HYSTE", "0.000000", "1.5", "1.500000", 1.5},
        {"AOUT", "0", "2", "2", 2},
        {"LATH", "0", "1", "1", 1},
        {"SOC", "0", "1", "1", 1},
        {"AMAIL", "0", "1", "1", 1},
        {"ASCRS", "0", "1", "1", 1},
        {"ABUZR", "0", "1", "1", 1},
        {"AENABLE", "0", "1", "1", 1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.key);
        ASSERT_EQ(facade.Alarm_Settings_Delete({}), 0);
        Add_Alarm(0, 1);
        ASSERT_EQ(Ask("% 0 0 00532 ACHL ?;"), Frame(532, "ACHL 1;"));
        const std::string key = c.key;
        EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID ?;" + key + " ?;"),
                  Frame(531, "CHID 1;" + key + " " + c.stored + ";"));
        std::vector<double> expected = fields(Alarms().Records[0]);
        expected[i] = c.field;
        EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID ?;" + key + " " + c.value + ";"), Frame(531, Accepted));
        const auto alarms = Alarms();
        ASSERT_EQ(alarms.Count, 1);
        EXPECT_EQ(fields(alarms.Records[0]), expected);
        EXPECT_EQ(alarms.Records[0].Channel_Number, 0);
        EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID ?;" + key + " ?;"),
                  Frame(531, "CHID 1;" + key + " " + c.answer + ";"));
    }
}

// Every trigger keyword of both halves, asked and set: a set reaches its field of its half only;
// "EXTT" and "TTOPR" are answered and taken but leave the stored record as it was.
TEST_F(Alarm_Commands, EveryTriggerKeywordAnswersAndSetsItsOwnFieldOfItsHalf) {
    using Param_Store::Trigger_Parameters;
    // A stored trigger whose every field differs from the others and from the values set below.
    Trigger_Parameters seeded;
    const std::int32_t start[] = {5, 10, 2, 1, 6, 7, 8, 2, 0, 1, 1};
    const std::int32_t stop[] = {6, 20, 9, 3, 18, 31, 41, 4, 1, 0, 0};
    for (std::size_t half = 0; half < 2; ++half) {
        const std::int32_t* v = half == 0 ? start : stop;
        seeded.Event_Type[half] = v[0];
        seeded.Day[half] = v[1];
        seeded.Month[half] = v[2];
        seeded.Year[half] = v[3];
        seeded.Hour[half] = v[4];
        seeded.Minute[half] = v[5];
        seeded.Second[half] = v[6];
        seeded.Weekday[half] = v[7];
        seeded.Alarm_Output[half] = v[8];
        seeded.External_Edge[half] = v[9];
        seeded.Threshold_Logical_Operation[half] = v[10];
    }
    const auto fields = [](const Trigger_Parameters& t) {
        std::vector<std::int32_t> all;
        for (std::size_t h = 0; h < 2; ++h) {
            for (std::int32_t f : {t.Event_Type[h], t.Day[h], t.Month[h], t.Year[h], t.Hour[h], t.Minute[h],
                                   t.Second[h], t.Weekday[h], t.Alarm_Output[h], t.External_Edge[h],
                                   t.Threshold_Logical_Operation[h], t.AM_PM[h]})
                all.push_back(f);
        }
        all.push_back(t.Repeat ? 1 : 0);
        return all;
    };
    constexpr std::size_t Per_Half = 12;
    struct Case {
        const char* key;
        std::size_t field;  // position in a half of `fields`; none: the record keeps what it held
        std::int32_t value;
        bool stored;
    };
    const Case cases[] = {
        {"TEVNT", 0, 1, true},
        {"DAY", 1, 14, true},
        {"MONTH", 2, 6, true},
        {"YEAR", 3, 2, true},
        {"HOUR", 4, 13, true},
        {"MINUT", 5, 45, true},
        {"SEC", 6, 30, true},
        {"WDAYS", 7, 3, true},
        // -1: the other of 0 and 1 than the stored value.
        {"AOUT", 8, -1, true},
        {"TIMER", 8, -1, true},
        {"EXTT", 9, -1, false},
        {"TTOPR", 10, -1, false},
    };
    for (const std::size_t half : {std::size_t{0}, std::size_t{1}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.key) + (half == 0 ? " start" : " stop"));
            (void)facade.Initialize_Trigger(true);
            ASSERT_EQ(facade.Trigger_Settings_Set(seeded), 0);
            const std::string head = "% 0 0 00534 TTYPE " + std::to_string(half + 1) + " " + c.key + " ";
            const std::int32_t before = fields(seeded)[half * Per_Half + c.field];
            const std::int32_t value = c.value >= 0 ? c.value : (before == 0 ? 1 : 0);
            // EXTT is answered from the table, which keeps what the PC set last.
            if (std::string_view(c.key) != "EXTT") {
                EXPECT_EQ(Ask(head + "?;"),
                          Frame(534, std::string(c.key) + " " + std::to_string(before) + ";"));
            }
            EXPECT_EQ(Ask(head + std::to_string(value) + ";"), Frame(534, Accepted));
            std::vector<std::int32_t> expected = fields(seeded);
            if (c.stored) expected[half * Per_Half + c.field] = value;
            const auto list = facade.Initialize_Trigger(true);
            ASSERT_EQ(list.Count, 1);
            EXPECT_EQ(fields(list.Records[0]), expected);
            const std::int32_t answer = std::string_view(c.key) == "TTOPR" ? before : value;
            EXPECT_EQ(Ask(head + "?;"), Frame(534, std::string(c.key) + " " + std::to_string(answer) + ";"));
        }
    }
}

// The start thresholds (535 to 537) and the stop thresholds (538 to 540) alike: listed, each
// keyword asked and set on its own field of its own list, deleted; the other list untouched.
TEST_F(Alarm_Commands, BothThresholdListsAreListedAskedSetAndDeleted) {
    struct Half {
        bool start;
        int threshold, listing, deletion;
    };
    for (const Half& h : {Half{true, 535, 536, 537}, Half{false, 538, 539, 540}}) {
        SCOPED_TRACE(h.threshold);
        const auto code = [](int c) { return "% 0 0 00" + std::to_string(c) + " "; };
        for (const bool start : {true, false}) {
            if (facade.Initialize_Threshold(start)->Count > 0) {
                ASSERT_EQ(facade.Threshold_Settings_Delete({}, start), 0);
            }
        }
        // One threshold in each list, on different channels and levels.
        for (const bool start : {true, false}) {
            Param_Store::Threshold_Parameters threshold;
            threshold.Channel_Number = start ? 3 : 5;
            threshold.Condition = start ? 0 : 3;
            threshold.Lower_Level = start ? 1.0f : 11.0f;
            threshold.Upper_Level = start ? 2.0f : 12.0f;
            ASSERT_EQ(facade.Threshold_Settings_Set(threshold, start), 0);
        }
        const auto other = *facade.Initialize_Threshold(!h.start);
        EXPECT_EQ(Ask(code(h.listing) + "TCHTL ?;"), Frame(h.listing, "TCHTL 1;"));
        const std::string tf = h.start ? "1" : "4", low = h.start ? "1.000000" : "11.000000",
                          high = h.start ? "2.000000" : "12.000000";
        EXPECT_EQ(Ask(code(h.threshold) + "TTHID 1 CHID ?;TFT ?;TLOW ?;TUPR ?;"),
                  Frame(h.threshold, "CHID 0;TFT " + tf + ";TLOW " + low + ";TUPR " + high + ";"));

        struct Set {
            const char* request;
            std::int32_t condition;
            float lower, upper;
        };
        const float first_lower = h.start ? 1.0f : 11.0f, first_upper = h.start ? 2.0f : 12.0f;
        // A window's low level never above its high one: the high one moves first.
        for (const Set& set :
             {Set{"TFT 3;", 2, first_lower, first_upper}, Set{"TUPR 17.25;", 2, first_lower, 17.25f},
              Set{"TLOW 4.5;", 2, 4.5f, 17.25f}}) {
            SCOPED_TRACE(set.request);
            EXPECT_EQ(Ask(code(h.threshold) + "TTHID 1 CHID ?;" + set.request), Frame(h.threshold, Accepted));
            const auto mine = facade.Initialize_Threshold(h.start);
            ASSERT_EQ(mine->Count, 1);
            EXPECT_EQ(mine->Records[0].Condition, set.condition);
            EXPECT_EQ(mine->Records[0].Lower_Level, set.lower);
            EXPECT_EQ(mine->Records[0].Upper_Level, set.upper);
            EXPECT_EQ(mine->Records[0].Channel_Number, h.start ? 3 : 5);
            const auto theirs = facade.Initialize_Threshold(!h.start);
            ASSERT_EQ(theirs->Count, 1);
            EXPECT_EQ(theirs->Records[0].Condition, other.Records[0].Condition);
            EXPECT_EQ(theirs->Records[0].Lower_Level, other.Records[0].Lower_Level);
            EXPECT_EQ(theirs->Records[0].Upper_Level, other.Records[0].Upper_Level);
        }
        EXPECT_EQ(Ask(code(h.threshold) + "TTHID 1 CHID ?;TFT ?;TLOW ?;TUPR ?;"),
                  Frame(h.threshold, "CHID 0;TFT 3;TLOW 4.500000;TUPR 17.250000;"));

        EXPECT_EQ(Ask(code(h.deletion) + "TTHID 1;"), Frame(h.deletion, Accepted));
        EXPECT_EQ(facade.Initialize_Threshold(h.start)->Count, 0);
        EXPECT_EQ(facade.Initialize_Threshold(!h.start)->Count, 1) << "the other list keeps its threshold";
        EXPECT_EQ(Ask(code(h.listing) + "TCHTL ?;"), Frame(h.listing, "TCHTL ;"));
    }
}

TEST_F(Alarm_Commands, NameListsAndFixedAnswers) {
    EXPECT_EQ(Ask("% 0 0 00541;"), Frame(541, "EXTT 1;"));
    EXPECT_EQ(Ask("% 0 0 00541 ANY 5;"), Frame(541, "EXTT 1;"));
    EXPECT_EQ(Ask("% 0 0 00542 AOUT ?;"), Frame(542, "AOUT 0,1,2;"));
    EXPECT_EQ(Ask("% 0 0 00543 TEVNT ?;"), Frame(543, "TEVNT None,Timer,,,,Threshold,;"));
    EXPECT_EQ(Ask("% 0 0 00544 AFT ?;AFT ?;"), Frame(544, "AFT Off,High,Low;AFT Off,High,Low;"));
    EXPECT_EQ(Ask("% 0 0 00544 AFT 1;"), Frame(544, Refused));
    EXPECT_EQ(Ask("% 0 0 00542 AFT ?;"), Frame(542, Refused));
    EXPECT_EQ(Ask("% 0 0 00545 X ?;"), Frame(545, Refused));
}

}  // namespace
}  // namespace server
