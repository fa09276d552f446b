// The live views against the real engine and board: four channels of three input types stored on
// the device root, a scenario on the board, "AcqEngine.exe" converting and publishing; the home
// page, loaded here as the touch-screen program loads it, shows after the log-in the values with
// the channels' decimals and units, its live graph follows the board's ramp, the statistics page
// shows the ramp's peak to peak and average, and the slide show passes from one group to the next.

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <memory>
#include <thread>

#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/engine/Test_Channels.h"
#include "tests/ui/Home_Page_E2E.h"
#include "ui/display_data/ChannelDataQueue.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/MainPage_Test_Support.h"
#include "ui/review/Graph.h"
#include "ui/review/Statistics.h"

namespace engine_test {
namespace {

using namespace platform::xaml;
using ui_test::Home_Page_Data_E2E;

// A physical channel of display group `group` (0 or 1) with its unit and decimals.
Param_Store::Channel_Parameters Channel(const wchar_t* name, std::int32_t input, std::int32_t input_type,
                                        std::int32_t sub_type, const wchar_t* unit, std::int32_t decimals,
                                        int group) {
    Param_Store::Channel_Parameters record;
    record.Channel_Type = 1;
    record.Channel_Number = input;
    record.Input_Type = input_type;
    record.Sub_Type = sub_type;
    record.Decimal_Places = decimals;
    record.Filter = 0;
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, name));
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.Custom_Unit, unit));
    record.Channel_Group[group] = 1;
    record.Color_Index = input;
    return record;
}

std::vector<Param_Store::Channel_Parameters> Four_Channels() {
    // Group 1: the level on a 0-10 V ramp shown as 0-100 %, a type K thermocouple in °C.
    auto level = Percent_Of_Ten_Volts();
    level.Decimal_Places = 1;
    level.Filter = 0;
    EXPECT_TRUE(Param_Store::Set_Record_Text(level.Custom_Unit, L"%"));
    level.Channel_Group[0] = 1;
    level.Graph_Range_Low = 0;
    level.Graph_Range_High = 100;
    auto thermocouple = Channel(L"Kiln", 1, 0, 1, L"C", 2, 0);
    thermocouple.Unit_Type = 1;  // metric: °C
    // Group 2: a 4-20 mA loop and a supply voltage.
    auto loop = Channel(L"Loop", 2, 3, 0, L"mA", 3, 1);
    auto supply = Channel(L"Supply", 3, 2, 0, L"V", 2, 1);
    supply.Input_Range = 3;
    supply.Input_Range_High = supply.Display_Range_High = 10.0f;
    return {level, thermocouple, loop, supply};
}

class Live_Pages_E2E : public Home_Page_Data_E2E {
protected:
    Graph& Graph_Page() const { return *dynamic_cast<Graph*>(page->Sub<::Graph>().get()); }
    Statistics& Statistics_Page() const {
        return *dynamic_cast<Statistics*>(page->Sub<::Statistics>().get());
    }

    static double Number(const std::wstring& text) { return std::wcstod(text.c_str(), nullptr); }
    static int Decimals(const std::wstring& text) {
        const auto point = text.find(L'.');
        return point == std::wstring::npos ? 0 : static_cast<int>(text.size() - point - 1);
    }

    // The board's scenario, the channels stored before the engine runs, then the log-in: the
    // user's settings loaded into the page as its log-in loads them.
    void Start() {
        Ask("scenario input 0 voltage constant 1");
        Ask("scenario input 1 thermocouple K temperature constant 100");
        Ask("scenario cold-junction constant 25");
        Ask("scenario input 2 current constant 0.012");
        Ask("scenario input 3 voltage constant 2.5");
        ASSERT_NO_FATAL_FAILURE(Log_In_Administrator());
        ASSERT_NO_FATAL_FAILURE(Start_Engine_On_Settings());
        Poll_Commands();
        // Each channel stored makes the engine configure the front end and start it again.
        for (const auto& channel : Four_Channels()) {
            const std::uint32_t before = log_.empty() ? 0 : log_.rbegin()->first;
            ASSERT_EQ(settings_.Channel_Settings_Set(channel), 0);
            ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
        }

        ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen());
        ASSERT_EQ(page->Get_Channel_Count(), 4);
        ASSERT_NO_FATAL_FAILURE(Show_First_Group());
        page->Reset_Statistics();
    }
};

TEST_F(Live_Pages_E2E, TheHomeScreenShowsTheBoardsValuesFollowsItsRampAndCyclesTheGroups) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Text(L"DisplayCH1_Collapsed"),
              page->Get_Channel_Row(0)->Get_Text(L"ChannenlNum") + L" : Level");
    EXPECT_EQ(Text(L"DisplayCH2_Collapsed"), page->Get_Channel_Row(1)->Get_Text(L"ChannenlNum") + L" : Kiln");

    // Every channel's value, with its decimals, as the engine converts the board's inputs.
    ASSERT_TRUE(Pumping([&] {
        for (int c = 0; c < 4; ++c)
            if (Data(c).empty()) return false;
        return std::abs(Number(Data(1)) - 100.0) < 0.5 && std::abs(Number(Data(2)) - 12.0) < 0.1 &&
               std::abs(Number(Data(3)) - 2.5) < 0.05;
    })) << platform::To_Utf8(Data(0) + L" " + Data(1) + L" " + Data(2) + L" " + Data(3));
    const int decimals[] = {1, 2, 3, 2};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Decimals(Data(c)), decimals[c]) << platform::To_Utf8(Data(c));

    // The digital view's boxes: value and unit of the group's channels.
    ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Home_Views", L"Digital"}));
    ASSERT_TRUE(Pumping(
        [&] { return Statistics_Page().Find<TextBlock>(L"CH2Value")->Get_Text().ends_with(L"\u00B0C"); }));
    EXPECT_EQ(Decimals(Statistics_Page()
                           .Find<TextBlock>(L"CH2Value")
                           ->Get_Text()
                           .substr(0, Statistics_Page().Find<TextBlock>(L"CH2Value")->Get_Text().size() - 2)),
              2);
    EXPECT_TRUE(Statistics_Page().Find<TextBlock>(L"CH1Value")->Get_Text().ends_with(L"%"));

    // The live graph: curve 1 climbs with the ramp, point after point, and its points rise on the
    // screen (a larger value lies higher, at a smaller y).
    ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Home_Views", L"Waveform"}));
    TrendChart& chart = *Graph_Page().Chart();
    ASSERT_TRUE(Pumping([&] { return std::abs(Number(Data(0)) - 10.0) < 1.0; }));
    Ask("scenario input 0 voltage ramp 1 9 3");  // 10 % to 90 % in 3 s, within one window of 5 s
    ASSERT_TRUE(Pumping([&] { return Number(Data(0)) > 85.0; }, 90s)) << platform::To_Utf8(Data(0));
    int longest_rise = 0, rise = 0;
    float lowest = 1e9F, highest = -1e9F;
    const int points = chart.Is_Scrolling() ? chart.Point_Count() - 1 : chart.Current_Point();
    TrendCurve& level = *chart.Get_Curve(1);
    for (int i = 1; i < points; ++i) {
        lowest = std::min(lowest, level.Value(i));
        highest = std::max(highest, level.Value(i));
        rise = level.Value(i) > level.Value(i - 1) && level.Point(i).y <= level.Point(i - 1).y ? rise + 1 : 0;
        longest_rise = std::max(longest_rise, rise);
    }
    EXPECT_GE(longest_rise, 10);
    EXPECT_GT(highest - lowest, 30.0F);
    EXPECT_EQ(Graph_Page().Find<Polyline>(L"Graph1")->Get_Points()->Size(), static_cast<std::size_t>(points));

    // The statistics table: the ramp's peak to peak and average since the reset.
    ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Home_Views", L"Table"}));
    const auto cell = [&](std::size_t c) {
        const auto row = Statistics_Page().Table_Row_Elements()[0];
        return std::dynamic_pointer_cast<TextBlock>(row->Visual_Children()[c]->Visual_Children()[0])
            ->Get_Text();
    };
    ASSERT_TRUE(Pumping([&] { return Number(cell(2)) > 50.0; }, 90s)) << platform::To_Utf8(cell(2));
    EXPECT_GT(Number(cell(3)), 20.0);  // average
    EXPECT_LT(Number(cell(3)), 80.0);
    EXPECT_GE(Number(cell(5)) - Number(cell(4)), Number(cell(2)) - 0.2);  // maximum - minimum

    // The slide show: the second group's channels take the tiles in turn.
    ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Home_Views", L"Waveform"}));
    page->Set_Slide_Show_Ticks(10);
    home_test::Display_State_Steps::Slide_Show_Running(*page, true);
    const std::wstring loop = page->Get_Channel_Row(2)->Get_Text(L"ChannenlNum") + L" : Loop";
    const std::wstring level_caption = page->Get_Channel_Row(0)->Get_Text(L"ChannenlNum") + L" : Level";
    ASSERT_TRUE(Pumping([&] { return Text(L"DisplayCH1_Collapsed") == loop; }));
    EXPECT_EQ(page->Groups().Current_Group(), 1);
    EXPECT_EQ(Text(L"DisplayCH2_Collapsed"),
              page->Get_Channel_Row(3)->Get_Text(L"ChannenlNum") + L" : Supply");
    EXPECT_EQ(Graph_Page().Chart()->Get_Curve(1)->Range_Max(), 0.0F);  // the loop's stored graph range
    ASSERT_TRUE(Pumping([&] { return Text(L"DisplayCH1_Collapsed") == level_caption; }));
    EXPECT_EQ(page->Groups().Current_Group(), 0);
    EXPECT_EQ(Graph_Page().Chart()->Get_Curve(1)->Range_Max(), 100.0F);
    home_test::Display_State_Steps::Slide_Show_Running(*page, false);
    EXPECT_TRUE(Engine_Running());
}

// The level climbs; the operator leaves the home page for the stored files while the screen's
// buffer fills with the samples that come (what it keeps of them is the first hundred), then goes
// back. The graph starts again at the return: every point it draws is a value measured after it,
// none of the values of when the page was left drawn under the return's times, and it climbs on
// from there with the present value.
TEST_F(Live_Pages_E2E, BackFromTheStoredFilesTheGraphDrawsNoValueOfBeforeUnderTheTimesOfNow) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Home_Views", L"Waveform"}));
    TrendChart& chart = *Graph_Page().Chart();
    ASSERT_TRUE(Pumping([&] { return std::abs(Number(Data(0)) - 10.0) < 1.0; }));
    // 1 V to 9 V (10 % to 90 %) in a thousand samples: a hundred samples climb 8 %.
    const int interval_ms = page->Live_View().Sample_Interval_Ms();
    ASSERT_GT(interval_ms, 0);
    Ask("scenario input 0 voltage ramp 1 9 " + std::to_string(interval_ms));
    ASSERT_TRUE(Pumping([&] { return Number(Data(0)) > 12.0 && chart.Current_Point() > 3; }, 90s))
        << platform::To_Utf8(Data(0));
    const double left_at = Number(Data(0));

    ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Home_StoredFiles"}));
    ChannelDataQueue& buffer = page->Display_Data();
    ASSERT_TRUE(Pumping([&] { return buffer.Values_Waiting(0) >= k_Max_Values_Per_Take; }, 90s));
    ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"StoredFilesBack"}));

    // A few samples after the return: the present value and the points drawn since.
    ASSERT_TRUE(Pumping([&] { return chart.Current_Point() >= 5 && Number(Data(0)) > left_at + 6.0; }, 90s))
        << chart.Current_Point() << " points, " << platform::To_Utf8(Data(0));
    const TrendCurve& level = *chart.Get_Curve(1);
    const int points = chart.Is_Scrolling() ? chart.Point_Count() - 1 : chart.Current_Point();
    int drawn = 0;
    for (int i = 0; i < points; ++i) {
        if (!level.Has_Value(i)) continue;
        ++drawn;
        EXPECT_GT(level.Value(i), left_at + 6.0) << "point " << i << " of " << points;
    }
    EXPECT_GE(drawn, 5);
    EXPECT_EQ(Graph_Page().Find<Polyline>(L"Graph1")->Get_Points()->Size(), static_cast<std::size_t>(drawn));
    EXPECT_TRUE(Engine_Running());
}

}  // namespace
}  // namespace engine_test
