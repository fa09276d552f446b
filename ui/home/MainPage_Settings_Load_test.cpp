// A user's stored settings loaded into the home page's rows: the texts of the loads as tables,
// and the settings stored through the library on a device root, then loaded as after a log-in.

#include <gtest/gtest.h>

#include "common/Named_Objects.h"
#include "settings/Record_Text.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/home/testing/Settings_Page_Test_Support.h"

namespace mainpage_settings_load_test {

using namespace platform::xaml;
// Settings stored as the built-in administrator, who is logged in as after the log-in screen.
using Home_Settings_Load = home_test::Logged_In_Home_Page;

// Builds the record of a channel on a real input; Channel_Type 1 marks it as such. The number
// counts from 0 and its meaning depends on the other arguments: 1 is the second input for a
// single-input sensor, but the second pair, inputs 3 and 4, for one that needs two. Fields not set
// here keep the struct's defaults, so a test sets what it checks beyond these.
Param_Store::Channel_Parameters Physical(int input_type, int sensor_type, int subtype, int number) {
    Param_Store::Channel_Parameters channel;
    channel.Channel_Type = 1;
    channel.Input_Type = input_type;
    channel.Sensor_Type = sensor_type;
    channel.Sub_Type = subtype;
    channel.Channel_Number = number;
    return channel;
}

// Channel_Type 0 makes the channel virtual, and its place is then read from Virtual_Channel_Number
// instead of Channel_Number. Index 3 is shown as "M4".
Param_Store::Channel_Parameters Virtual(int index) {
    Param_Store::Channel_Parameters channel;
    channel.Channel_Type = 0;
    channel.Virtual_Channel_Number = index;
    return channel;
}

// Covers how the number text follows from type, sensor and subtype, and that a number outside its
// table gives an empty text instead of a wrong one.
TEST(Settings_Load_Texts, ChannelNumbers) {
    struct Case {
        const char* what;
        Param_Store::Channel_Parameters channel;
        const wchar_t* text;
    };
    // For a pair n the text is 2n+1 and 2n+2, so pair 7 gives "15 - 16" and pair 8, which would
    // need inputs 17 and 18, gives nothing. The digital inputs share the numbering but start at
    // 16: 17 is 17 - 16 + 1, hence "D2", and 3 lies below their range. The RTD rows show that the
    // subtype decides between a single input and a pair. The virtual rows -1 and 16 lie just
    // outside both ends of the range 0 to 15.
    const Case cases[] = {
        {"voltage 0", Physical(2, 0, 0, 0), L"1"},
        {"RTD subtype 1 on input 2", Physical(0, 2, 1, 2), L"3"},
        {"RTD subtype 4, pair 1", Physical(0, 2, 4, 1), L"3 - 4"},
        {"RTD subtype 12, pair 7", Physical(0, 2, 12, 7), L"15 - 16"},
        {"strain gauge, pair 0", Physical(1, 0, 0, 0), L"1 - 2"},
        {"thermocouple pair rule", Physical(0, 1, 0, 2), L"5 - 6"},
        {"digital 17", Physical(4, 0, 0, 17), L"D2"},
        {"virtual 3", Virtual(3), L"M4"},
        {"virtual -1", Virtual(-1), L""},
        {"virtual 16", Virtual(16), L""},
        {"input 16 of a voltage channel", Physical(2, 0, 0, 16), L""},
        {"pair 8", Physical(1, 0, 0, 8), L""},
        {"digital 3", Physical(4, 0, 0, 3), L""},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each
    // wrong row, named by its label.
    for (const Case& c : cases) EXPECT_EQ(Channel_Number_Text(c.channel), c.text) << c.what;
}

// Both functions choose by the kind of detection which stored numbers to show, with two decimals.
// The limits within a row differ, so taking the wrong field changes the text and fails the row.
TEST(Settings_Load_Texts, AlarmAndThresholdLevels) {
    struct Alarm_Case {
        int type;
        float lower, upper, hysteresis;
        const wchar_t* text;
    };
    // clang-format off
    const Alarm_Case cases[] = {
        {0, 1, 7.5F, 0, L"7.50"},
        {1, -2, 9, 0, L"-2.00"},
        {2, 1.5F, 3, 0, L"1.50 - 3.00"},
        {3, 1.5F, 3, 0, L"1.50 - 3.00"},
        {4, 1, 2, 0.5F, L"0.50"},
    };
    // clang-format on
    for (const Alarm_Case& c : cases) {
        // Alarm type 0 shows the upper limit, 1 the lower, 2 and 3 the window of both, and 4 the
        // hysteresis: the last row's limits 1 and 2 do not appear, only "0.50".
        Param_Store::Alarm_Parameters alarm;
        alarm.Alarm_Type = c.type;
        alarm.Lower_Limit = c.lower;
        alarm.Upper_Limit = c.upper;
        alarm.Hysteresis = c.hysteresis;
        EXPECT_EQ(Alarm_Threshold_Text(alarm), c.text) << c.type;
    }
    // Conditions 0 to 3 choose the levels as the alarm types do, but a window is joined by a bare
    // dash, "1.00-2.00", where an alarm has blanks around it. Condition -1, outside the table,
    // falls to the lower level: 4 and 9 give "4.00".
    struct Threshold_Case {
        int condition;
        float lower, upper;
        const wchar_t* text;
    };
    // clang-format off
    const Threshold_Case rows[] = {
        {0, 1, 7.5F, L"7.50"},
        {1, -5, 3, L"-5.00"},
        {2, 1, 2, L"1.00-2.00"},
        {3, -5, 3, L"-5.00-3.00"},
        {-1, 4, 9, L"4.00"},
    };
    // clang-format on
    for (const Threshold_Case& c : rows) {
        Param_Store::Threshold_Parameters threshold;
        threshold.Condition = c.condition;
        threshold.Lower_Level = c.lower;
        threshold.Upper_Level = c.upper;
        EXPECT_EQ(Threshold_Level_Text(threshold), c.text) << c.condition;
    }
}

// The alarm rows' window text, whether loaded or typed: low level, " - ", high level, each as given.
TEST(Settings_Load_Texts, AlarmWindowTextsPutTheDashBetweenBlanks) {
    // The texts are joined without being parsed or formatted, which is why "1e3" and "10" come
    // back unchanged and two empty texts still give the separator. With a negative high level the
    // blanks keep the separator apart from the minus sign, as in "-10.50 - -2.00".
    struct Case {
        const wchar_t* low;
        const wchar_t* high;
        const wchar_t* text;
    };
    // clang-format off
    const Case cases[] = {
        {L"-5.00", L"40.00", L"-5.00 - 40.00"},
        {L"-10.50", L"-2.00", L"-10.50 - -2.00"},
        {L"10", L"50", L"10 - 50"},
        {L"0.5", L"1e3", L"0.5 - 1e3"},
        {L"", L"", L" - "},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(Alarm_Window_Text(c.low, c.high), c.text) << platform::To_Utf8(c.text);
    }
}

// Time first, then day, month and year, no leading zeros, ended by a line break.
TEST(Settings_Load_Texts, AlarmHistoryTimeHasNoLeadingZeros) {
    // The dates are chosen to expose a swap of day and month: 13/12/2026 has a day that cannot be
    // a month, and 7/3/2024 is the seventh of March. The midnight row checks that a zero is
    // written as "0" and not dropped.
    struct Case {
        std::uint16_t year, month, day, hour, minute, second;
        const wchar_t* text;
    };
    // clang-format off
    const Case cases[] = {
        {2024, 3, 7, 9, 5, 3, L"9:5:3 7/3/2024\r\n"},
        {2026, 12, 31, 23, 59, 59, L"23:59:59 31/12/2026\r\n"},
        {2025, 1, 1, 0, 0, 0, L"0:0:0 1/1/2025\r\n"},
        {2026, 12, 13, 10, 2, 11, L"10:2:11 13/12/2026\r\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The braces value-initialise the structure, so a member that the table does not give is
        // not left indeterminate.
        platform::System_Time time{};
        time.wYear = c.year;
        time.wMonth = c.month;
        time.wDay = c.day;
        time.wHour = c.hour;
        time.wMinute = c.minute;
        time.wSecond = c.second;
        EXPECT_EQ(Alarm_History_Time_Text(time), c.text) << platform::To_Utf8(c.text);
    }
}

// Stores a voltage, a paired RTD, a digital and a virtual channel, then checks what one load
// derives from them: the row texts, the counts of inputs, the tables of used slots and the display
// groups with their colours.
TEST_F(Home_Settings_Load, StoredChannelsBecomeRowsSlotsAndDisplayGroups) {
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    Param_Store::Channel_Parameters voltage = Physical(2, 0, 0, 0);
    ASSERT_TRUE(Param_Store::Set_Record_Text(voltage.Channel_Name, L"Volts"));
    // The decimal places also format the input range, so -10 and 10 become "-10.0 to 10.0" in the
    // row.
    voltage.Decimal_Places = 1;
    voltage.Input_Range_Low = -10;
    voltage.Input_Range_High = 10;
    // The other three channels leave the reset time at its default and show an empty ResetCount,
    // while this one shows "60".
    voltage.Reset_Time = 60;
    voltage.Channel_Group[0] = 1;
    voltage.Channel_Group[2] = 1;
    voltage.Color_Index = 7;
    // A physical channel can carry a virtual number as well: index 0 appears as "M1" in
    // VirtualChannelNumberComboBox, while the channel's own number text stays "1".
    voltage.Virtual_Channel_Number = 0;
    Param_Store::Channel_Parameters rtd = Physical(0, 2, 4, 1);
    ASSERT_TRUE(Param_Store::Set_Record_Text(rtd.Channel_Name, L"Pt100"));
    rtd.Channel_Group[2] = 1;
    rtd.Color_Index = 11;
    Param_Store::Channel_Parameters digital = Physical(4, 0, 0, 17);
    ASSERT_TRUE(Param_Store::Set_Record_Text(digital.Channel_Name, L"Door"));
    Param_Store::Channel_Parameters math = Virtual(3);
    ASSERT_TRUE(Param_Store::Set_Record_Text(math.Channel_Name, L"Sum"));
    // Index -1 adds a new record, and 0 is the result for success. The order of this list is the
    // order of the rows checked below.
    for (const auto& record : {voltage, rtd, digital, math})
        ASSERT_EQ(mapper->Channel_Param_Set(record, -1), 0);

    page->Init_Configuration_Setting();
    // The assertion must come before the dereference in the next line: on failure it leaves the
    // test instead of reading rows that do not exist.
    ASSERT_TRUE(page->Channel_Rows());
    ASSERT_EQ((*page->Channel_Rows())->Size(), 4u);
    struct Row_Case {
        std::size_t index;
        const wchar_t* name;
        const wchar_t* number;
        const wchar_t* input_type;
        const wchar_t* reset_count;
    };
    // clang-format off
    const Row_Case cases[] = {
        {0, L"Volts", L"1", L"Voltage", L"60"},
        {1, L"Pt100", L"3 - 4", L"Temperature", L""},
        {2, L"Door", L"D2", L"Digital", L""},
        {3, L"Sum", L"M4", L"Virtual", L""},
    };
    // clang-format on
    for (const Row_Case& c : cases) {
        const auto row = (*page->Channel_Rows())->Get(c.index);
        EXPECT_EQ(row->Get_Text(L"ChannelName"), c.name);
        // Channel rows hold the number under this key, whereas alarm and threshold rows hold it
        // under ChannelNumber. The keys are plain strings, so a different spelling compiles and
        // shows up only when the test runs.
        EXPECT_EQ(row->Get_Text(L"ChannenlNum"), c.number) << platform::To_Utf8(c.name);
        EXPECT_EQ(row->Get_Text(L"InputType"), c.input_type) << platform::To_Utf8(c.name);
        EXPECT_EQ(row->Get_Text(L"ResetCount"), c.reset_count) << platform::To_Utf8(c.name);
    }
    const auto first = (*page->Channel_Rows())->Get(0);
    EXPECT_EQ(first->Get_Text(L"InputRange"), L"-10.0 to 10.0");
    EXPECT_EQ(first->Get_Text(L"VirtualChannelNumberComboBox"), L"M1");
    // The analog count goes by channel, not by input: the RTD occupies two slots but adds one. The
    // digital channel is counted apart and the virtual one in neither.
    EXPECT_EQ(page->Inputs_Counted().Analog_Slot_Count(), 2) << "the voltage 1, the RTD of subtype 4 1";
    EXPECT_EQ(page->Inputs_Counted().Digital_Channel_Count(), 1);
    // The slots, unlike the count, go by input: voltage 0 takes slot 0, RTD pair 1 takes 2 and 3,
    // and digital 17 takes 17. Slot 1 stays free because the voltage channel needs a single input.
    for (int slot : {0, 2, 3, 17})
        EXPECT_EQ(page->Used_Channel_Slots()[static_cast<std::size_t>(slot)], 1) << slot;
    EXPECT_EQ(page->Used_Channel_Slots()[1], 0);
    // Virtual channels have a table of their own, indexed by the stored virtual number, so "M4" is
    // entry 3.
    EXPECT_EQ(page->Used_Math_Slots()[3], 1);
    // The argument is the group and the index after it the channel. The voltage channel is in
    // groups 0 and 2 and the RTD in group 2, so group 2 holds both, with colours 7 and 11, and
    // group 1 lacks the voltage channel.
    EXPECT_EQ((*page->Groups().Group_Channels(0))[0], 1);
    EXPECT_EQ((*page->Groups().Group_Channels(1))[0], 0);
    EXPECT_EQ((*page->Groups().Group_Channels(2))[1], 1);
    EXPECT_EQ((*page->Groups().Group_Colours(0))[0], 7);
    EXPECT_EQ((*page->Groups().Group_Colours(2))[0], 7);
    EXPECT_EQ((*page->Groups().Group_Colours(2))[1], 11);
}

// Two alarms on one channel must give two rows in the order stored, fill the enable table by row,
// signal the engine's event and appear in the alarm page's list.
TEST_F(Home_Settings_Load, EveryStoredAlarmIsARowAndItsStateGoesToTheEngine) {
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    Param_Store::Channel_Parameters channel = Physical(2, 0, 0, 0);
    ASSERT_TRUE(Param_Store::Set_Record_Text(channel.Channel_Name, L"Volts"));
    ASSERT_EQ(mapper->Channel_Param_Set(channel, -1), 0);
    // The two alarms differ in type, output, enable and latch, so a value taken from the wrong
    // record shows in the row texts.
    struct Stored {
        int type;
        float lower, upper, hysteresis;
        int output;
        std::uint8_t enable, latch;
        int channel;
    };
    // A channel holds at most two alarms.
    const Stored stored[] = {{4, 0, 0, 0.5F, 0, 0, 1, 0}, {3, 1.5F, 3, 0.1F, 3, 1, 0, 0}};
    for (const Stored& s : stored) {
        Param_Store::Alarm_Parameters alarm;
        alarm.Channel_Index = s.channel;
        alarm.Channel_Number = s.channel;
        alarm.Alarm_Type = s.type;
        alarm.Lower_Limit = s.lower;
        alarm.Upper_Limit = s.upper;
        alarm.Hysteresis = s.hysteresis;
        alarm.Alarm_Output = s.output;
        alarm.Enable = s.enable;
        alarm.Latch = s.latch;
        ASSERT_EQ(mapper->Alarm_Param_Set(alarm, -1), 0);
    }
    // The engine's side of the alarm states.
    auto engine_told = platform::Named_Event::Create_Or_Open(named_objects::Alarm_State_Change);
    // The event is opened before the load, so the signal that the load gives can be waited for
    // afterwards.
    ASSERT_TRUE(engine_told);

    page->Init_Configuration_Setting();
    ASSERT_TRUE(page->Alarm_Rows());
    ASSERT_EQ((*page->Alarm_Rows())->Size(), 2u);
    struct Row_Case {
        const wchar_t *name, *number, *detection, *threshold, *hysteresis, *output, *status, *latched;
    };
    // Output 0 reads "None" and output 3 reads "3". The enable and latch flags become "Enabled" or
    // "Disabled" and "Y" or "N", and the open sensor alarm repeats its hysteresis as its
    // threshold.
    const Row_Case rows[] = {
        {L"Volts", L"1", L"Open Sensor", L"0.50", L"0.50", L"None", L"Disabled", L"Y"},
        {L"Volts", L"1", L"Window Out", L"1.50 - 3.00", L"0.10", L"3", L"Enabled", L"N"},
    };
    for (std::size_t k = 0; k < 2; ++k) {
        const auto row = (*page->Alarm_Rows())->Get(k);
        EXPECT_EQ(row->Get_Text(L"ChannelName"), rows[k].name) << k;
        EXPECT_EQ(row->Get_Text(L"ChannelNumber"), rows[k].number) << k;
        EXPECT_EQ(row->Get_Text(L"Detection"), rows[k].detection) << k;
        EXPECT_EQ(row->Get_Text(L"Threshold"), rows[k].threshold) << k;
        EXPECT_EQ(row->Get_Text(L"Hysteresis"), rows[k].hysteresis) << k;
        EXPECT_EQ(row->Get_Text(L"AlarmOutput"), rows[k].output) << k;
        EXPECT_EQ(row->Get_Text(L"AlarmStatus"), rows[k].status) << k;
        EXPECT_EQ(row->Get_Text(L"LatchedAlarm"), rows[k].latched) << k;
        // One side is made a std::wstring so that the characters are compared; two plain pointers
        // would be compared by address.
        EXPECT_EQ(page->Alarms()->alarmEnabledTable[k], rows[k].status == std::wstring(L"Enabled") ? 1 : 0)
            << k;
    }
    // The engine reads the states from the records, told once for the list.
    EXPECT_EQ(engine_told.Wait(0), platform::Wait_Result::Signalled);
    // The wait before this one consumed the signal, so with a zero timeout this one must find the
    // event reset.
    EXPECT_EQ(engine_told.Wait(0), platform::Wait_Result::Timed_Out);
    // The alarm list page shows them.
    ASSERT_TRUE(page->Sub<::AlarmSettings>());
    // The list is reached through the page's own control and its items source, which proves that
    // the loaded rows are bound to the page and not merely held in memory.
    const auto list = page->Sub<::AlarmSettings>()->Find<Items_Control>(L"Alarms");
    ASSERT_TRUE(list && list->Get_Items_Source());
    EXPECT_EQ(list->Get_Items_Source()->Size(), 2u);
}

// Loads five start and two stop thresholds, then checks the row texts, when the scroll buttons
// appear, and the switch to the stop list.
TEST_F(Home_Settings_Load, ThresholdRowsAndTheirScrollButtons) {
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    // A channel holds one start and one stop threshold: five strain-gauge channels on pairs 0-4.
    const int conditions[] = {0, 2, 1, 3, 2};
    // The channels are stored before their thresholds because a threshold record holds a channel
    // number but no name; the name and number texts in its row come from the channel list.
    for (int i = 0; i < 5; ++i) {
        Param_Store::Channel_Parameters channel = Physical(1, 0, 0, i);
        ASSERT_TRUE(Param_Store::Set_Record_Text(channel.Channel_Name, L"Strain" + std::to_wstring(i)));
        ASSERT_EQ(mapper->Channel_Param_Set(channel, -1), 0);
    }
    // The last argument of the set call chooses the list: true stores a start threshold, false a
    // stop threshold, as in the loop after this one.
    for (int i = 0; i < 5; ++i) {
        Param_Store::Threshold_Parameters threshold;
        threshold.Channel_Number = i;
        threshold.Condition = conditions[i];
        threshold.Lower_Level = 1;
        threshold.Upper_Level = 2;
        ASSERT_EQ(mapper->Threshold_Param_Set(threshold, -1, true), 0);
    }
    for (const int i : {0, 1}) {
        Param_Store::Threshold_Parameters threshold;
        threshold.Channel_Number = i;
        threshold.Condition = i;
        threshold.Upper_Level = 4;
        ASSERT_EQ(mapper->Threshold_Param_Set(threshold, -1, false), 0);
    }
    page->Init_Configuration_Setting();
    ASSERT_TRUE(page->Threshold_Rows(true) && page->Threshold_Rows(false));
    ASSERT_EQ((*page->Threshold_Rows(true))->Size(), 5u);
    ASSERT_EQ((*page->Threshold_Rows(false))->Size(), 2u);
    // Row 1 belongs to channel 1 with condition 2, so its levels 1 and 2 read "1.00-2.00", its
    // detection is "Window In", and strain-gauge pair 1 reads "3 - 4".
    const auto second = (*page->Threshold_Rows(true))->Get(1);
    EXPECT_EQ(second->Get_Text(L"threshold"), L"1.00-2.00");
    EXPECT_EQ(second->Get_Text(L"ChannelName"), L"Strain1");
    EXPECT_EQ(second->Get_Text(L"ChannelNumber"), L"3 - 4");
    EXPECT_EQ(second->Get_Text(L"detection"), L"Window In");
    // The stop list, loaded last, has four rows or fewer.
    EXPECT_FALSE(Shown(On_Screen_As<Button>(L"ThresholdScrollUp")));

    // Mapping a list directly tests the buttons without storing more records. Five entries are one
    // above the limit of four, and the records keep their defaults because only their number
    // matters here.
    Param_Store::Threshold_Parameter_List five;
    five.Count = 5;
    page->Map_Threshold_Parameter_List(five, true);
    EXPECT_TRUE(Shown(On_Screen_As<Button>(L"ThresholdScrollUp")) &&
                Shown(On_Screen_As<Button>(L"ThresholdScrollDown")));

    // Choosing the stop list must return 0, clear the flag for the start list, show the toolbar
    // and put the list page among the home page's content.
    EXPECT_EQ(page->Show_Threshold_List(false), 0);
    EXPECT_EQ(page->Shows_Start_Thresholds(), 0);
    EXPECT_TRUE(Shown(On_Screen_As<Grid>(L"ThresholdListToolbar")));
    ASSERT_TRUE(page->Sub<::TriggerSettings_ThresholdList>());
    EXPECT_TRUE(page->Content_Children().Contains(*page->Sub<::TriggerSettings_ThresholdList>()));
}

}  // namespace mainpage_settings_load_test

namespace mainpage_settings_load_test {

TEST(Settings_Load_Texts, TheFastestSampleIntervalForTheSlotsInUse) {
    // The rows sit on the edges of the steps: up to 1 slot allows 8 ms, 2 slots 20, 3 and 4 slots
    // 40, 5 to 10 slots 100, and 11 to 20 slots 200. Moving a limit by one slot fails a row.
    const std::pair<int, int> cases[] = {{0, 8},   {1, 8},    {2, 20},   {3, 40},  {4, 40},
                                         {5, 100}, {10, 100}, {11, 200}, {20, 200}};
    for (const auto& [slots, interval] : cases) EXPECT_EQ(Minimum_Sample_Interval(slots), interval) << slots;
}

using Home_Page_Loads = home_test::Settings_Pages;

// Three voltage inputs use three slots, for which the minimum is 40 ms. The stored 8 ms must
// therefore be raised to 40, while the stored 100 ms is already slower and must stay.
TEST_F(Home_Page_Loads, TheReloadRaisesTheSampleIntervalOnlyWhenBelowTheMinimum) {
    for (int input = 0; input < 3; ++input) {
        Param_Store::Channel_Parameters channel = Physical(2, 0, 0, input);
        ASSERT_TRUE(Param_Store::Set_Record_Text(channel.Channel_Name, L"In" + std::to_wstring(input)));
        ASSERT_EQ(mapper->Channel_Param_Set(channel, -1), 0);
    }
    ASSERT_TRUE(Open_Page<::DataSessionSettings>());
    // The stored sampling rate sets the interval first (index 0: 8 ms, 3: 100 ms).
    for (const auto& [rate_index, interval] : {std::pair{0, 40}, std::pair{3, 100}}) {
        Param_Store::Data_Session_Parameters session;
        session.Sampling_Rate_Index = rate_index;
        ASSERT_EQ(mapper->Data_Session_Configuration_Set(session), 0);
        page->Init_Configuration_Setting();
        EXPECT_EQ(page->Live_View().Sample_Interval_Ms(), interval) << rate_index;
    }
}

TEST_F(Home_Page_Loads, LoadingTheDataSessionTakesItsIntervalsAndWritesNothing) {
    // The home screen's intervals from a former user (a faster logging interval than the stored
    // sampling one) must not be written back over what the PC stored.
    ASSERT_EQ(page->SetSamplingRate(8), 0);
    ASSERT_TRUE(Open_Page<::DataSessionSettings>());
    struct Case {
        int sampling_index, logging_index;
        int sample_ms, logging_ms;
    };
    // Sampling and logging indexes select from the same scale of intervals, as 3 gives 100 ms for
    // both. The last row pairs the fastest sampling, 8 ms, with logging once an hour, 3600000 ms,
    // so mixing up the two indexes would be plain.
    for (const Case& c : {Case{7, 10, 10000, 300000}, Case{3, 3, 100, 100}, Case{0, 13, 8, 3600000}}) {
        Param_Store::Data_Session_Parameters session;
        session.Sampling_Rate_Index = c.sampling_index;
        session.Logging_Rate_Index = c.logging_index;
        ASSERT_EQ(mapper->Data_Session_Configuration_Set(session), 0);
        // The record is read on both sides of the load. The reading before it proves that the
        // store worked, so a different value in the later reading can be put down to the load
        // itself.
        const Param_Store::Data_Session_Parameter_List before = reader.Initialize_Data_Session(true);
        page->Data_Session_Load_Parameters(false);
        const Param_Store::Data_Session_Parameter_List after = reader.Initialize_Data_Session(false);
        EXPECT_EQ(after.Records[0].Sampling_Rate_Index, c.sampling_index) << c.sampling_index;
        EXPECT_EQ(after.Records[0].Logging_Rate_Index, c.logging_index) << c.sampling_index;
        EXPECT_EQ(before.Records[0].Logging_Rate_Index, c.logging_index) << c.sampling_index;
        EXPECT_EQ(page->Live_View().Sample_Interval_Ms(), c.sample_ms) << c.sampling_index;
        EXPECT_EQ(page->Live_View().Logging_Interval_Ms(), c.logging_ms) << c.sampling_index;
    }
}

// Runs the loads with nothing stored, or with an empty list, and checks the defaults each page
// falls back to. Where a page could already show the expected value, another value is set first.
TEST_F(Home_Page_Loads, PagesWithoutAStoredRecord) {
    // The trigger page: both type lists at None.
    auto trigger = Open_Page<::TriggerSettings>();
    ASSERT_TRUE(trigger);
    // Another entry is selected first, so that index 0 afterwards is the work of the mapping and
    // not just the list's initial state.
    ASSERT_TRUE(Test_Driver(trigger).Select(L"StartTriggerType", 4));
    page->Map_Trigger_Parameter_List(Param_Store::Trigger_Parameter_List{});
    EXPECT_EQ(trigger->Find<Items_Control>(L"StartTriggerType")->Get_Selected_Index(), 0);
    EXPECT_EQ(trigger->Find<Items_Control>(L"StopTriggerType")->Get_Selected_Index(), 0);

    // The data session without a file: the library's defaults, the SD card and 50 Hz. The card
    // is in: the page falls back to the internal memory without it.
    Make_Folders(L"\\SDMemory");
    auto session = Open_Page<::DataSessionSettings>();
    ASSERT_TRUE(session);
    page->Data_Session_Load_Parameters(false);
    // The SD card must show in two places: as entry 1 of the settings page's file location and as
    // the Memory state of the home page.
    EXPECT_EQ(session->Find<Items_Control>(L"FileLocation")->Get_Selected_Index(), 1);
    EXPECT_EQ(Test_Driver(page).State(L"Memory"), L"SDMemory1");
    EXPECT_TRUE(session->Find<ToggleButton>(L"_50V")->Get_Is_Checked());

    // The screen options: the page made, the lock after 30 s.
    page->Set_Auto_Lock_Ticks(1.0F);
    page->Screen_Option_Load_Parameters();
    EXPECT_TRUE(page->Sub<::DeviceSettings_ScreenOpt>() && page->Sub<::DeviceSettings_Contrast>());
    // 750 ticks for 30 s means 25 ticks a second, or 40 ms a tick. The value 1 set before the load
    // shows that the load replaced it.
    EXPECT_EQ(page->Countdowns().Auto_Lock_Ticks(), 750.0F);

    // Without a record the language page shows the device's language and clock (this year's
    // entries, the first chosen), and the communication page is made and shown.
    auto language = Open_Page<::DeviceSettings_Language>();
    ASSERT_TRUE(language);
    page->Language_Load_Parameters();
    EXPECT_EQ(language->Find<Items_Control>(L"Year")->Item_Count(), 10u);
    EXPECT_EQ(language->Find<Items_Control>(L"Year")->Get_Selected_Index(), 0);
    EXPECT_EQ(language->Find<Items_Control>(L"Language")->Get_Selected_Index(), 0);
    // wMonth runs from 1 to 12 and list entries from 0, so March, month 3, is entry 2.
    EXPECT_EQ(language->Find<Items_Control>(L"Month")->Get_Selected_Index(),
              platform::Get_Local_Time().wMonth - 1);
    page->Communication_Load_Parameters();
    ASSERT_TRUE(page->Sub<::DeviceSettings_Communication>());
    EXPECT_TRUE(page->Content_Children().Contains(*page->Sub<::DeviceSettings_Communication>()));
}

TEST_F(Home_Page_Loads, StoredThemeYearAndInterface) {
    struct Case {
        int background, timeout;
        int theme;
        float lock_ticks;
    };
    // The two passes differ in every expected value: background 2 gives theme 0 and background 0
    // gives theme 1, and the lock ticks go from 1500, which is 60 s at 25 ticks a second, to 0.
    // Brightness goes from 71 to 73 and contrast from 42 to 40, so a slider left from the first
    // pass fails the second.
    for (const Case& c : {Case{2, 9, 0, 1500.0F}, Case{0, 5, 1, 0.0F}}) {
        Param_Store::Screen_Option_Parameters options;
        options.Background_Colour = c.background;
        options.Screen_Timeout = c.timeout;
        options.Brightness = 73 - c.background;
        options.Contrast = 40 + c.background;
        ASSERT_EQ(mapper->Screen_Option_Configuration_Set(options), 0);
        page->Screen_Option_Load_Parameters();
        EXPECT_EQ(page->Theme().Theme_Colour(), c.theme) << c.background;
        EXPECT_EQ(page->Countdowns().Auto_Lock_Ticks(), c.lock_ticks) << c.timeout;
        // The display tab's page, made by the load before it is ever shown, holds the levels.
        ASSERT_TRUE(page->Sub<::DeviceSettings_Contrast>());
        EXPECT_EQ(page->Sub<::DeviceSettings_Contrast>()->Find<Range_Base>(L"BrightnessSlide")->Get_Value(),
                  options.Brightness);
        EXPECT_EQ(page->Sub<::DeviceSettings_Contrast>()->Find<Range_Base>(L"ContrastSlide")->Get_Value(),
                  options.Contrast);
    }

    auto language = Open_Page<::DeviceSettings_Language>();
    ASSERT_TRUE(language);
    Param_Store::Language_Parameters stored;
    stored.Year = 2001;  // before this year: the first entry
    ASSERT_EQ(mapper->Language_Configuration_Set(stored, -1), 0);
    page->Language_Load_Parameters();
    const auto years = language->Find<Items_Control>(L"Year");
    ASSERT_EQ(years->Item_Count(), 10u);
    EXPECT_EQ(years->Get_Selected_Index(), 0);
    // The years offered begin with the current one, so 2001 has no entry; checking the text as
    // well as the index shows that the list was not extended backwards to hold it.
    EXPECT_EQ(years->Get_Item_Text(0), std::to_wstring(platform::Get_Local_Time().wYear));
    EXPECT_EQ(page->Time_Format(), 0) << "the stored record has the 12-hour clock";

    // Interface 1 must come back as the checked Wi-Fi button on the communication page.
    Param_Store::Communication_Parameters network;
    network.Interface = 1;
    ASSERT_EQ(page->Configuration().Communication_Configuration_Set(network), 0);
    page->Communication_Load_Parameters();
    EXPECT_TRUE(page->Sub<::DeviceSettings_Communication>()
                    ->Find<ToggleButton>(L"Communication_Wifi")
                    ->Get_Is_Checked());
}

}  // namespace mainpage_settings_load_test
