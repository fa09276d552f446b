// The home page and a settings change made by another program (the server, for a PC): the page
// reloads its rows, groups and tiles as after its own save (channels, colours, alarms, trigger,
// thresholds, data session, screen options), leaves them alone when they show the list already,
// and keeps the rows the operator checked while the list keeps its length.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/review/Graph.h"

namespace home_test {
namespace {

class Home_Channel_Change : public Logged_In_Home_Page {
protected:
    void SetUp() override {
        Logged_In_Home_Page::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
        (void)other_.Initialize_Channel(false);
    }

    // A thermocouple as a PC sets it up: positions of its unit, no unit text, no ranges.
    static Param_Store::Channel_Parameters PC_Channel(const wchar_t* name, int input) {
        Param_Store::Channel_Parameters record;
        record.Channel_Type = 1;
        record.Input_Type = 0;
        record.Sub_Type = 1;
        record.Channel_Number = input;
        record.Decimal_Places = 1;
        record.Unit_Type = 1;
        EXPECT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, name));
        return record;
    }

    std::wstring Name(int row) const { return page->Get_Channel_Row(row)->Get_Text(L"ChannelName"); }

    // Another program's settings facade (the server's, in the device).
    Param_Store::Configuration_Manager other_;
};

TEST_F(Home_Channel_Change, AnotherProgramsAddGroupAndDeleteReachTheRowsAndTiles) {
    ASSERT_EQ(page->Get_Channel_Count(), 0);
    ASSERT_EQ(other_.Channel_Settings_Set(PC_Channel(L"Oven", 0)), 0);
    ASSERT_TRUE(Eventually([&] { return page->Get_Channel_Count() == 1; }));
    EXPECT_EQ(Name(0), L"Oven");

    ASSERT_EQ(other_.Channel_Settings_Set(PC_Channel(L"Door", 1)), 0);
    ASSERT_EQ(other_.Update_Channel_Group(0, {true}), 0);
    ASSERT_TRUE(Eventually(
        [&] { return page->Get_Channel_Count() == 2 && page->Groups().Displayed_Channel_Count() == 1; }));
    EXPECT_EQ(Name(1), L"Door");
    EXPECT_EQ((*page->Groups().Group_Channels(0))[0], 1);
    EXPECT_EQ(On_Screen_As<Button>(L"DisplayCH1_Collapsed")->Get_Content(),
              page->Get_Channel_Row(0)->Get_Text(L"ChannenlNum") + L" : Oven");

    // The grouped channel goes: the next one takes its row, not its name or its group place.
    ASSERT_EQ(other_.Channel_Settings_Delete({0}), 0);
    ASSERT_TRUE(Eventually([&] { return page->Get_Channel_Count() == 1; }));
    EXPECT_EQ(Name(0), L"Door");
    EXPECT_EQ((*page->Groups().Group_Channels(0))[0], 0);
    EXPECT_EQ((*page->Groups().Group_Channels(0))[1], 0);
    EXPECT_EQ(page->Groups().Displayed_Channel_Count(), 0);
    EXPECT_EQ(page->Get_Used_Channel_Slot_Count(), 1);
}

TEST_F(Home_Channel_Change, AChangeTheRowsShowAlreadyRebuildsNothing) {
    ASSERT_EQ(other_.Channel_Settings_Set(PC_Channel(L"Oven", 0)), 0);
    ASSERT_TRUE(Eventually([&] { return page->Get_Channel_Count() == 1; }));
    const auto row = page->Get_Channel_Row(0);
    // The same list announced again, as the page's own saves announce theirs.
    ASSERT_EQ(other_.Update_Channel_Group(0, {false}), 0);
    EXPECT_TRUE(Nothing_Happens_Within(std::chrono::milliseconds(500),
                                       [&] { return page->Get_Channel_Row(0) != row; }));
    EXPECT_EQ(page->Get_Channel_Row(0), row);
}

// A PC that changes only a shown channel's graph range: the curve and the live graph's axis take
// the new range; with the channel deleted the axis is empty.
TEST_F(Home_Channel_Change, AGraphRangeSetByAnotherProgramReachesTheCurveAndTheAxis) {
    auto oven = PC_Channel(L"Oven", 0);
    oven.Channel_Group[0] = 1;
    ASSERT_EQ(other_.Channel_Settings_Set(oven), 0);
    ASSERT_TRUE(Eventually([&] { return page->Groups().Displayed_Channel_Count() == 1; }));
    const Graph* graph = page->Sub<::Graph>().get();
    ASSERT_TRUE(graph);
    const std::wstring unit = page->Get_Channel_Row(0)->Get_Text(L"EngUnits");
    EXPECT_NE(graph->Find<TextBlock>(L"GraphY1")->Get_Text(), L"");

    oven.Graph_Range_Low = -20.0F;
    oven.Graph_Range_High = 80.0F;
    ASSERT_EQ(other_.Channel_Settings_Edit(0, oven), 0);
    ASSERT_TRUE(Eventually([&] { return graph->Find<TextBlock>(L"GraphY1")->Get_Text() == L"80.0"; }))
        << platform::To_Utf8(graph->Find<TextBlock>(L"GraphY1")->Get_Text());
    EXPECT_EQ(graph->Find<TextBlock>(L"GraphY6")->Get_Text(), L"-20.0");
    EXPECT_EQ(graph->Find<TextBlock>(L"GraphYUnit")->Get_Text(), graph_page::Shown_Unit(unit));
    EXPECT_EQ(graph->Chart()->Get_Curve(1)->Range_Max(), 80.0F);
    EXPECT_EQ(graph->Chart()->Get_Curve(1)->Range_Min(), -20.0F);

    // No channel left in the group: no curve, and no axis of one.
    ASSERT_EQ(other_.Channel_Settings_Delete({0}), 0);
    ASSERT_TRUE(Eventually([&] { return page->Groups().Displayed_Channel_Count() == 0; }));
    for (const auto& label : {graph->Find<TextBlock>(L"GraphY1"), graph->Find<TextBlock>(L"GraphY2"),
                              graph->Find<TextBlock>(L"GraphY3"), graph->Find<TextBlock>(L"GraphY4"),
                              graph->Find<TextBlock>(L"GraphY5"), graph->Find<TextBlock>(L"GraphY6"),
                              graph->Find<TextBlock>(L"GraphYUnit")})
        EXPECT_EQ(label->Get_Text(), L"");
}

// The start trigger, the thresholds and the data session another program stores reach the open
// session as a channel change does: the mark Log Data arms by, the threshold list, and the rates
// the live view samples at and the status bar shows.
TEST_F(Home_Channel_Change, AnotherProgramsTriggerThresholdsAndRatesReachTheOpenSession) {
    ASSERT_EQ(other_.Channel_Settings_Set(PC_Channel(L"Oven", 0)), 0);
    ASSERT_TRUE(Eventually([&] { return page->Get_Channel_Count() == 1; }));

    (void)other_.Initialize_Trigger(false);
    Param_Store::Trigger_Parameters trigger;
    for (const int start_event : {5, 0, 6}) {
        trigger.Event_Type[0] = start_event;
        ASSERT_EQ(other_.Trigger_Settings_Set(trigger), 0);
        EXPECT_TRUE(Eventually([&] { return page->Start_Trigger() == (start_event != 0 ? 1 : 0); }))
            << "start event " << start_event;
    }

    const auto start_rows = [&] {
        const auto& rows = page->Threshold_Rows(true);
        return rows ? static_cast<int>((*rows)->Size()) : 0;
    };
    ASSERT_TRUE(other_.Initialize_Threshold(true));
    Param_Store::Threshold_Parameters level;
    level.Channel_Number = 0;
    level.Upper_Level = 150.0F;
    ASSERT_EQ(other_.Threshold_Settings_Set(level, true), 0);
    EXPECT_TRUE(Eventually([&] { return start_rows() == 1; }));
    ASSERT_EQ(other_.Threshold_Settings_Delete({0}, true), 0);
    EXPECT_TRUE(Eventually([&] { return start_rows() == 0; }));

    for (const auto& [index, interval, text] : {std::tuple{5, 1000, L"1 /s"}, std::tuple{3, 100, L"10 /s"}}) {
        Param_Store::Data_Session_Parameters session;
        session.Sampling_Rate_Index = index;
        session.Logging_Rate_Index = index;
        ASSERT_EQ(other_.Data_Session_Set(session), 0);
        EXPECT_TRUE(Eventually([&] {
            return page->Live_View().Sample_Interval_Ms() == interval &&
                   On_Screen_As<TextBlock>(L"Home_Sampling")->Get_Text() == text;
        })) << interval;
    }
}

TEST_F(Home_Channel_Change, AnotherProgramsColourAlarmsAndScreenOptionsReachTheOpenSessionAndChecksStay) {
    ASSERT_EQ(other_.Channel_Settings_Set(PC_Channel(L"Oven", 0)), 0);
    ASSERT_TRUE(Eventually([&] { return page->Get_Channel_Count() == 1; }));

    // A colour alone changed.
    Param_Store::Channel_Parameters blue = PC_Channel(L"Oven", 0);
    blue.Color_Index = 3;
    ASSERT_EQ(other_.Channel_Settings_Edit(0, blue), 0);
    EXPECT_TRUE(Eventually([&] { return page->Get_Channel_Row(0)->Get_Int(L"ChannelColorIndex") == 3; }));

    // An enabled alarm on output 2: listed, and the output shown watched.
    Param_Store::Alarm_Parameter_List alarms;
    ASSERT_TRUE(other_.Initialize_Alarm(alarms));
    Param_Store::Alarm_Parameters alarm;
    alarm.Channel_Number = 0;
    alarm.Upper_Limit = 100.0F;
    alarm.Alarm_Output = 2;
    alarm.Enable = 1;
    ASSERT_EQ(other_.Alarm_Settings_Set(alarm), 0);
    const auto alarm_rows = [&] { return page->Alarm_Rows() ? (*page->Alarm_Rows())->Size() : 0u; };
    ASSERT_TRUE(Eventually([&] { return alarm_rows() == 1; }));
    EXPECT_EQ((*page->Alarm_Rows())->Get(0)->Get_Text(L"AlarmStatus"), L"Enabled");
    EXPECT_TRUE(Eventually([&] { return Test_Driver(page).State(L"ColorA2") == L"GreenA2"; }))
        << platform::To_Utf8(Test_Driver(page).State(L"ColorA2"));

    // The row checked by the operator, then its limit changed elsewhere: the row shows the new
    // limit and stays checked; an alarm added drops the check, as the rows move.
    ASSERT_EQ((*page->Alarm_Rows())->Get(0)->Set_Value(L"AlarmSelected", true), S_OK);
    alarm.Upper_Limit = 120.0F;
    ASSERT_EQ(other_.Alarm_Settings_Edit(0, alarm), 0);
    ASSERT_TRUE(
        Eventually([&] { return (*page->Alarm_Rows())->Get(0)->Get_Text(L"Threshold") == L"120.00"; }));
    EXPECT_TRUE((*page->Alarm_Rows())->Get(0)->Get_Bool(L"AlarmSelected"));
    EXPECT_EQ(page->Alarm_Rows()->Selection().Get_Checked_Count(), 1);
    alarm.Alarm_Type = 1;
    alarm.Lower_Limit = -10.0F;
    ASSERT_EQ(other_.Alarm_Settings_Set(alarm), 0);
    ASSERT_TRUE(Eventually([&] { return alarm_rows() == 2; }));
    EXPECT_EQ(page->Alarm_Rows()->Selection().Get_Checked_Count(), 0);

    // The screen's time-out: never, then 1 minute.
    for (const auto& [index, ticks] : {std::pair{5, 0.0F}, std::pair{1, 1500.0F}}) {
        Param_Store::Screen_Option_Parameters options;
        options.Screen_Timeout = index;
        ASSERT_EQ(other_.Screen_Option_Set(options), 0);
        EXPECT_TRUE(Eventually([&] { return page->Countdowns().Auto_Lock_Ticks() == ticks; })) << index;
    }
}

// Every property a channel row carries, changed alone by another program: the row shows the
// stored value, whichever field it is (a row compared by a few of its fields kept the old ranges,
// filter, sensor, unit positions and a math channel's sources).
TEST_F(Home_Channel_Change, EachFieldOfAChannelChangedAloneReachesItsRow) {
    const auto voltage = [](const wchar_t* name, int input) {
        Param_Store::Channel_Parameters record;
        record.Channel_Type = 1;
        record.Input_Type = 2;
        record.Channel_Number = input;
        record.Decimal_Places = 2;
        record.Input_Range = 3;
        record.Input_Unit_Type = 14;
        record.Unit_Type = 1;
        record.Input_Range_Low = record.Display_Range_Low = record.Graph_Range_Low = -5.0F;
        record.Input_Range_High = record.Display_Range_High = record.Graph_Range_High = 5.0F;
        record.Scale_Factor = 1.0F;
        EXPECT_TRUE(Param_Store::Set_Record_Text(record.Custom_Unit, L"V"));
        EXPECT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, name));
        return record;
    };
    std::vector<Param_Store::Channel_Parameters> stored = {voltage(L"Oven", 0), voltage(L"Door", 1),
                                                           voltage(L"Sum", 0)};
    Param_Store::Channel_Parameters& sum = stored[2];
    sum.Channel_Type = 0;
    sum.Virtual_Channel_Number = 0;
    ASSERT_TRUE(Param_Store::Set_Record_Text(sum.Source_Channel_A, L"Oven"));
    ASSERT_TRUE(Param_Store::Set_Record_Text(sum.Source_Channel_B, L"Oven"));
    for (const auto& record : stored) ASSERT_EQ(other_.Channel_Settings_Set(record), 0);
    ASSERT_TRUE(Eventually([&] { return page->Get_Channel_Count() == 3; }));

    using Change = void (*)(Param_Store::Channel_Parameters&);
    struct Case {
        const char* field;
        int row;
        Change change;
        const wchar_t* property;
        platform::xaml::Bag_Value shown;
    };
    const Case cases[] = {
        {"display range", 0, [](auto& r) { r.Display_Range_Low = -2.0F, r.Display_Range_High = 2.0F; },
         L"DisplayRange", std::wstring(L"-2.00 to 2.00")},
        {"input range", 0, [](auto& r) { r.Input_Range_Low = -4.0F, r.Input_Range_High = 4.0F; },
         L"InputRange", std::wstring(L"-4.00 to 4.00")},
        {"input range position", 0, [](auto& r) { r.Input_Range = 2; }, L"InputVoltage", 2},
        {"filter", 0, [](auto& r) { r.Filter = 2; }, L"AvgFilter", std::wstring(L"5")},
        {"zero adjustment", 0, [](auto& r) { r.Zero_Adjust = 1.5F; }, L"ZeroAdjust", std::wstring(L"1.50")},
        {"sensor", 1, [](auto& r) { r.Sensor_Type = 1; }, L"SensorType", 1},
        {"sub-type", 1, [](auto& r) { r.Sub_Type = 2; }, L"Subtype", 2},
        {"unit text", 1, [](auto& r) { (void)Param_Store::Set_Record_Text(r.Custom_Unit, L"mV"); },
         L"EngUnits", std::wstring(L"mV")},
        {"unit position", 1, [](auto& r) { r.Unit = 1; }, L"EnggUnit", 1},
        {"unit family", 1, [](auto& r) { r.Input_Unit_Type = 17; }, L"InputUnitType", 17},
        {"unit system", 1, [](auto& r) { r.Unit_Type = 0; }, L"UnitType", 0},
        {"K factor", 1, [](auto& r) { r.Scale_Factor = 2.5F; }, L"K_FactorTextbox", std::wstring(L"2.50")},
        {"math source A", 2, [](auto& r) { (void)Param_Store::Set_Record_Text(r.Source_Channel_A, L"Door"); },
         L"Channel1", std::wstring(L"Door")},
        {"math source B", 2, [](auto& r) { (void)Param_Store::Set_Record_Text(r.Source_Channel_B, L"Door"); },
         L"Channel2", std::wstring(L"Door")},
        {"math operator", 2, [](auto& r) { r.Math_Operator = 2; }, L"Operator", 2},
        {"math scale", 2, [](auto& r) { r.Scale_A = 3.0F; }, L"CHALinearScaleConstTextbox",
         std::wstring(L"3.00")},
        {"math channel number", 2, [](auto& r) { r.Virtual_Channel_Number = 4; },
         L"VirtualChannelNumberComboBox", std::wstring(L"M5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto& record = stored[static_cast<std::size_t>(c.row)];
        c.change(record);
        ASSERT_EQ(other_.Channel_Settings_Edit(c.row, record), 0);
        EXPECT_TRUE(Eventually([&] {
            platform::xaml::Bag_Value value;
            const auto row = page->Get_Channel_Row(c.row);
            return row && !platform::xaml::Failed(row->Get_Value(c.property, value)) && value == c.shown;
        }));
    }
}

TEST_F(Home_Channel_Change, NothingIsLoadedBeforeALogIn) {
    // The session ends as the operator ends it: the log-in screen stands until the next log-in.
    ASSERT_TRUE(Touch_On(L"Status_Login"));
    ASSERT_TRUE(Touch_On(L"Logout"));
    ASSERT_TRUE(Shown(L"LoginScreen"));
    ASSERT_EQ(other_.Channel_Settings_Set(PC_Channel(L"Oven", 0)), 0);
    EXPECT_TRUE(Nothing_Happens_Within(std::chrono::milliseconds(500),
                                       [&] { return page->Get_Channel_Count() != 0; }));
}

}  // namespace
}  // namespace home_test
