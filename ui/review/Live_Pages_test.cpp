// The Graph and Statistics pages inside the home page, on a device root of their own with the real
// settings library: the channels are stored and loaded as the device loads them, the operator
// touches the pages' buttons and types into their boxes, and the home screen feeds them.

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "common/Live_Data.h"
#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/fs/Wide_Text.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Record_Text.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/testing/Core_Test_Support.h"
#include "ui/display_data/ChannelDataQueue.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/MainPage_Test_Support.h"
#include "ui/review/Graph.h"
#include "ui/review/Statistics.h"

namespace live_pages_test {

using namespace platform::xaml;

struct Channel_Spec {
    const char* name;
    const char* unit;
    int decimals;
    float display_low, display_high;
    float graph_low, graph_high;
    std::uint8_t group1;  // member of display group 1
    int colour;
};

// A text of a legend or table row: `cell` 0 is the number and name group (texts 0 number, 2 name),
// 1 the value group (0 value, 1 unit).
std::shared_ptr<TextBlock> Row_Block(const std::shared_ptr<Element>& row, std::size_t cell,
                                     std::size_t index) {
    const auto& group = row->Visual_Children().at(cell)->Visual_Children().at(0);
    return std::dynamic_pointer_cast<TextBlock>(group->Visual_Children().at(index));
}
std::wstring Row_Text(const std::shared_ptr<Element>& row, std::size_t cell, std::size_t index) {
    const auto block = Row_Block(row, cell, index);
    return block ? block->Get_Text() : L"<none>";
}

class Live_Pages : public core_test::Device_Root_Test {
protected:
    Application app;
    std::shared_ptr<MainPage> page;
    std::shared_ptr<Visual_Host> host;
    Graph* graph = nullptr;
    Statistics* statistics = nullptr;

    void SetUp() override {
        (void)Configuration_Setting_Mapper::get_Instance();
        const char* failed = home_testing::Load_Program_Resources(app);
        ASSERT_FALSE(failed) << failed << " " << app.Load_Error();
        ASSERT_TRUE(home_testing::Show_Home_Page(app, page, host, home_test::Element_Markup()));
        graph = page->Sub<::Graph>().get();
        statistics = page->Sub<::Statistics>().get();
        ASSERT_TRUE(graph && statistics);
    }

    void TearDown() override {
        host.reset();
        page.reset();
    }

    // Stores the channels through the settings library and loads them as the device does.
    void Store_Channels(std::initializer_list<Channel_Spec> specs) {
        // As the built-in administrator after the log-in, with the user's settings folder.
        auto* mapper = Configuration_Setting_Mapper::get_Instance();
        ASSERT_EQ(mapper->User_Login(L"kavri", L"brisk"), 0);
        Configuration_Setting_Mapper::Begin_Screen_Session(L"kavri");
        Make_Folders(L"/NANDFlash/0409/Profiles/kavri/Config");
        Param_Store::Configuration_Manager::setCurrentPath(L"/NANDFlash/0409/Profiles/kavri/Config");
        (void)mapper->Initialize_Channel();
        int number = 0;
        for (const auto& s : specs) {
            Param_Store::Channel_Parameters record;
            record.Channel_Type = 1;
            record.Input_Type = 2;
            record.Channel_Number = number++;
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, platform::From_Utf8(s.name)));
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Custom_Unit, platform::From_Utf8(s.unit)));
            record.Decimal_Places = s.decimals;
            record.Display_Range_Low = s.display_low;
            record.Display_Range_High = s.display_high;
            record.Graph_Range_Low = s.graph_low;
            record.Graph_Range_High = s.graph_high;
            record.Channel_Group[0] = s.group1;
            record.Color_Index = s.colour;
            ASSERT_EQ(mapper->Channel_Param_Set(record, -1), 0);
        }
        page->Getchannel_Parameter_List(*mapper->Initialize_Channel());
        page->Choose_Group(0);
        ASSERT_EQ(page->Update_Channel_Tiles(), 0);
    }

    // A channel put in a group without the group editor's touches.
    void Put_In_Group(int group, int channel) {
        page->Set_Group_Member(static_cast<std::size_t>(group), static_cast<std::size_t>(channel), 1);
    }

    Param_Store::Channel_Parameters Stored(int index) const {
        Param_Store::Channel_Parameters record;
        (void)Configuration_Setting_Mapper::get_Instance()->Get_Channel_Data(index, record);
        return record;
    }

    std::wstring Text(const std::shared_ptr<TextBlock>& block) const {
        return block ? block->Get_Text() : L"<none>";
    }
    static bool Shown(const std::shared_ptr<Element>& element) {
        return element && element->Get_Visibility() == Visibility::Visible;
    }
    std::wstring Info() const {
        return Test_Driver(page).Read(L"Home_InfoMessage", "Text").value_or(L"<none>");
    }
    void Clear_Info() const { (void)page->Show_Info_Message(L""); }
};

TEST_F(Live_Pages, BothPagesLoadEveryElementWithTheirCaptionsAndTheChartOnThePlotPanel) {
    EXPECT_EQ(graph->Load_Result(), S_OK);
    EXPECT_EQ(statistics->Load_Result(), S_OK);
    const std::pair<std::shared_ptr<Element>, const wchar_t*> captions[] = {
        {graph->Find<ToggleButton>(L"AllChannels"), L"All"},
        {graph->Find<ToggleButton>(L"Ch1"), L"Ch1"},
        {graph->Find<ToggleButton>(L"Ch4"), L"Ch4"},
        {graph->Find<Button>(L"Apply"), L"Apply"},
        {graph->Find<Button>(L"Cancel"), L"Cancel"},
        {graph->Find<Button>(L"RescaleGraph"), L"1 s/div"},
    };
    for (const auto& [element, text] : captions)
        EXPECT_EQ(std::dynamic_pointer_cast<Content_Control>(element)->Get_Content(), text)
            << element->Get_Name();
    EXPECT_EQ(Text(graph->Find<TextBlock>(L"GraphRange_Label")), L"Enter Graph Range");
    EXPECT_EQ(Text(graph->Find<TextBlock>(L"DisplayRange_Label")), L"Display Range");
    EXPECT_EQ(Text(graph->Find<TextBlock>(L"toLabel")), L"to");
    EXPECT_EQ(Text(graph->Find<TextBlock>(L"GraphRangeto_Label")), L"to");
    for (const auto& label : {graph->Find<TextBlock>(L"Time1"), graph->Find<TextBlock>(L"Time6")})
        EXPECT_EQ(Text(label), L"");
    EXPECT_FALSE(Shown(graph->Find<Grid>(L"RescaleValues")));
    EXPECT_FALSE(Shown(graph->Find<Border>(L"GraphRangeSelector")));
    // The chart lies on the plot panel as the layout sizes it.
    ASSERT_TRUE(graph->Chart());
    EXPECT_EQ(graph->Chart()->Width(), static_cast<int>(graph->Find<Canvas>(L"GraphControl")->Get_Width()));
    EXPECT_EQ(graph->Chart()->Height(), static_cast<int>(graph->Find<Canvas>(L"GraphControl")->Get_Height()));
    // The statistics boxes and their unused RMS texts wait collapsed; the legend has its rows.
    for (const auto& box : {statistics->Find<Border>(L"CH1Box"), statistics->Find<Border>(L"CH4Box")})
        EXPECT_FALSE(Shown(box));
    for (const auto& rms : {statistics->Find<TextBlock>(L"RMS1"), statistics->Find<TextBlock>(L"RMS4")})
        EXPECT_FALSE(Shown(rms));
    EXPECT_EQ(graph->Legend_Row_Elements().size(), 8u);
    EXPECT_EQ(statistics->Table_Row_Elements().size(), 7u);
}

TEST_F(Live_Pages, EveryTimeScaleButtonShowsItsCaptionAndLaysTheChartOut) {
    ASSERT_EQ(page->SetSamplingRate(100), 0);
    Test_Driver driver(page->Sub<::Graph>());
    ASSERT_TRUE(driver.Click(L"RescaleGraph"));
    ASSERT_TRUE(Shown(graph->Find<Grid>(L"RescaleValues")));
    for (const auto& scale : graph_page::Time_Scales) {
        ASSERT_TRUE(driver.Click(scale.button)) << platform::To_Utf8(scale.button);
        EXPECT_EQ(graph->Get_Time_Scale_Text(), Message_Text(platform::From_Utf8(scale.caption_id)));
        EXPECT_EQ(page->Live_View().Time_Per_Division(), scale.seconds_per_division);
        // Five divisions at 100 ms a sample, at most one point a pixel (and the two beyond).
        const int samples = static_cast<int>(scale.seconds_per_division * 5 * 1000 / 100 + 0.5F);
        EXPECT_EQ(graph->Chart()->Point_Count(), std::min(samples, graph->Chart()->Width()) + 2)
            << platform::To_Utf8(scale.button);
    }
    EXPECT_TRUE(Shown(graph->Find<Grid>(L"RescaleValues")));  // the panel stays open for the next choice
    ASSERT_TRUE(driver.Click(L"RescaleGraph"));
    EXPECT_FALSE(Shown(graph->Find<Grid>(L"RescaleValues")));

    // A slower sample interval moves the scale to the first one that spans an interval; a user's
    // longer scale stays (both compared in milliseconds).
    ASSERT_TRUE(driver.Click(L"RescaleGraph"));
    ASSERT_TRUE(driver.Click(L"_400ms"));
    ASSERT_EQ(page->SetSamplingRate(5000), 0);
    EXPECT_EQ(graph->Get_Time_Scale_Text(), L"5 s/div");
    EXPECT_EQ(page->Live_View().Time_Per_Division(), 5.0F);
    ASSERT_TRUE(driver.Click(L"_10s"));
    ASSERT_EQ(page->SetSamplingRate(1000), 0);
    EXPECT_EQ(graph->Get_Time_Scale_Text(), L"10 s/div");
    ASSERT_EQ(page->SetSamplingRate(30000), 0);
    EXPECT_EQ(graph->Get_Time_Scale_Text(), L"30 s/div");
    EXPECT_EQ(page->Live_View().Time_Per_Division(), 30.0F);
}

TEST_F(Live_Pages, TheRangeButtonsFollowTheDisplayedChannelCount) {
    struct Case {
        int count;
        std::array<bool, 5> enabled;  // Ch1-Ch4, AllChannels
    };
    const Case cases[] = {
        // clang-format off
        {0, {false, false, false, false, false}},
        {1, {true, false, false, false, false}},
        {2, {true, true, false, false, true}},
        {3, {true, true, true, false, true}},
        {4, {true, true, true, true, true}},
        {5, {false, false, false, false, false}},
        // clang-format on
    };
    // No group is shown yet, so the home page has not allowed a common range: the count alone
    // decides, AllChannels included.
    ASSERT_FALSE(graph->All_Channels_Allowed());
    for (const auto& c : cases) {
        graph->Enable_Channel_Buttons(c.count);
        const std::array<std::shared_ptr<ToggleButton>, 5> buttons{
            graph->Find<ToggleButton>(L"Ch1"), graph->Find<ToggleButton>(L"Ch2"),
            graph->Find<ToggleButton>(L"Ch3"), graph->Find<ToggleButton>(L"Ch4"),
            graph->Find<ToggleButton>(L"AllChannels")};
        for (std::size_t k = 0; k < buttons.size(); ++k)
            EXPECT_EQ(buttons[k]->Get_Is_Enabled(), c.enabled[k]) << "count " << c.count << " button " << k;
    }
}

TEST_F(Live_Pages, ARangeInsideTheDisplayRangeIsStoredAndLabelsTheYAxis) {
    Store_Channels({{"Oven", "C", 1, -50, 200, -50, 200, 1, 0}, {"Room", "F", 1, 0, 50, 0, 50, 0, 1}});
    Test_Driver driver(page->Sub<::Graph>());
    ASSERT_TRUE(driver.Click(L"RescaleGraph"));
    ASSERT_TRUE(driver.Set_Checked(L"Ch1", true));
    ASSERT_TRUE(Shown(graph->Find<Border>(L"GraphRangeSelector")));
    EXPECT_EQ(Text(graph->Find<TextBlock>(L"DisplayRangeLow")), L"-50.0");
    EXPECT_EQ(Text(graph->Find<TextBlock>(L"DisplayRangeHigh")), L"200.0");
    EXPECT_EQ(graph->Find<TextBox>(L"GraphRangeLow")->Get_Text(), L"-50.0");
    EXPECT_EQ(graph->Range_Channel_Index(), 0);

    // The boxes take numbers with the channel's one decimal only.
    graph->Find<TextBox>(L"GraphRangeLow")->Set_Text(L"");
    graph->Find<TextBox>(L"GraphRangeHigh")->Set_Text(L"");
    ASSERT_TRUE(driver.Type(L"GraphRangeLow", L"0"));
    (void)driver.Type(L"GraphRangeHigh", L"1x00.25");
    EXPECT_EQ(graph->Find<TextBox>(L"GraphRangeHigh")->Get_Text(), L"100.2");
    graph->Find<TextBox>(L"GraphRangeHigh")->Set_Text(L"100");
    ASSERT_TRUE(driver.Click(L"Apply"));

    EXPECT_EQ(Stored(0).Graph_Range_Low, 0.0F);
    EXPECT_EQ(Stored(0).Graph_Range_High, 100.0F);
    EXPECT_EQ(Stored(1).Graph_Range_High, 50.0F);
    const auto row = page->Get_Channel_Row(0);
    EXPECT_EQ(row->Get_Text(L"GraphRangeLow"), L"0");
    EXPECT_EQ(row->Get_Text(L"GraphRangeHigh"), L"100");
    const std::array<std::shared_ptr<TextBlock>, 6> labels{
        graph->Find<TextBlock>(L"GraphY1"), graph->Find<TextBlock>(L"GraphY2"),
        graph->Find<TextBlock>(L"GraphY3"), graph->Find<TextBlock>(L"GraphY4"),
        graph->Find<TextBlock>(L"GraphY5"), graph->Find<TextBlock>(L"GraphY6")};
    const wchar_t* expected[] = {L"100.0", L"80.0", L"60.0", L"40.0", L"20.0", L"0.0"};
    for (std::size_t k = 0; k < labels.size(); ++k) EXPECT_EQ(Text(labels[k]), expected[k]) << k;
    EXPECT_EQ(Text(graph->Find<TextBlock>(L"GraphYUnit")), L"\u00B0C");
    EXPECT_EQ(graph->Chart()->Get_Curve(1)->Range_Max(), 100.0F);
    EXPECT_EQ(graph->Chart()->Get_Curve(1)->Range_Min(), 0.0F);
    EXPECT_FALSE(Shown(graph->Find<Border>(L"GraphRangeSelector")));
    EXPECT_FALSE(graph->Find<ToggleButton>(L"Ch1")->Get_Is_Checked());
    EXPECT_EQ(Info(), L"");
}

TEST_F(Live_Pages, ARefusedRangeShowsTheMessageStoresNothingAndKeepsThePanelOpen) {
    Store_Channels({{"Oven", "C", 1, -50, 200, -50, 200, 1, 0}});
    const std::wstring refused = Message_Text(L"15101");
    ASSERT_EQ(refused, L"Graph Range must fit within /*[Display range]*/");
    Test_Driver driver(page->Sub<::Graph>());
    ASSERT_TRUE(driver.Click(L"RescaleGraph"));
    ASSERT_TRUE(driver.Set_Checked(L"Ch1", true));
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        // clang-format off
        {L"5", L"5"},
        {L"", L"100"},
        {L"10", L""},
        {L"100", L"0"},
        {L"-100", L"100"},
        {L"0", L"250"},
        // clang-format on
    };
    for (const auto& [low, high] : cases) {
        Clear_Info();
        graph->Find<TextBox>(L"GraphRangeLow")->Set_Text(low);
        graph->Find<TextBox>(L"GraphRangeHigh")->Set_Text(high);
        ASSERT_TRUE(driver.Click(L"Apply"));
        EXPECT_EQ(Info(), refused) << platform::To_Utf8(low) << " " << platform::To_Utf8(high);
        EXPECT_TRUE(Shown(graph->Find<Border>(L"GraphRangeSelector")));
        EXPECT_EQ(Stored(0).Graph_Range_Low, -50.0F);
        EXPECT_EQ(Stored(0).Graph_Range_High, 200.0F);
        EXPECT_EQ(page->Get_Channel_Row(0)->Get_Text(L"GraphRangeHigh"), L"200.0");
    }
    ASSERT_TRUE(driver.Click(L"Cancel"));
    EXPECT_FALSE(Shown(graph->Find<Border>(L"GraphRangeSelector")));
    EXPECT_FALSE(graph->Find<ToggleButton>(L"Ch1")->Get_Is_Checked());
}

TEST_F(Live_Pages, AllChannelsStoresTheRangeUntilTheFirstChannelItDoesNotFit) {
    Store_Channels({{"A", "V", 1, -100, 100, -100, 100, 1, 0},
                    {"B", "V", 1, 0, 50, 0, 50, 1, 1},
                    {"C", "V", 1, -100, 100, -100, 100, 1, 2}});
    // One unit and one input for the whole group: the home page allows the common range.
    ASSERT_TRUE(graph->All_Channels_Allowed());
    Test_Driver driver(page->Sub<::Graph>());
    ASSERT_TRUE(driver.Click(L"RescaleGraph"));
    ASSERT_TRUE(driver.Set_Checked(L"AllChannels", true));
    EXPECT_EQ(graph->Range_Button(), 4);
    EXPECT_EQ(graph->Find<Rectangle>(L"SelectorLocation")->Get_Grid_Row(), 0);
    graph->Find<TextBox>(L"GraphRangeLow")->Set_Text(L"-10");
    graph->Find<TextBox>(L"GraphRangeHigh")->Set_Text(L"10");
    ASSERT_TRUE(driver.Click(L"Apply"));

    EXPECT_EQ(Info(), Message_Text(L"15101"));
    EXPECT_EQ(Stored(0).Graph_Range_Low, -10.0F);   // stored before the refusal
    EXPECT_EQ(Stored(1).Graph_Range_Low, 0.0F);     // refused
    EXPECT_EQ(Stored(2).Graph_Range_Low, -100.0F);  // never reached
    EXPECT_EQ(graph->Chart()->Get_Curve(1)->Range_Min(), -10.0F);
    EXPECT_EQ(graph->Chart()->Get_Curve(2)->Range_Min(), -10.0F);  // the refused slot's curve has it
    EXPECT_EQ(graph->Chart()->Get_Curve(3)->Range_Min(), -100.0F);
    EXPECT_TRUE(Shown(graph->Find<Border>(L"GraphRangeSelector")));
}

TEST_F(Live_Pages, TheGroupFillsCurvesLegendAndTableRowsWithTheirColours) {
    Store_Channels({{"Oven", "C", 1, -50, 200, 0, 150, 1, 3},
                    {"Room", "F", 2, 0, 50, 10, 40, 0, 0},
                    {"Tank", "%", 0, 0, 10, 0, 10, 1, 25},
                    {"Line", "V", 0, 0, 10, 0, 10, 0, 0},
                    {"Flow", "V", 0, 0, 10, 0, 10, 0, 0}});
    EXPECT_EQ(page->Groups().Displayed_Channel_Count(), 2);
    EXPECT_EQ(graph->Channel_Count(), 2);
    EXPECT_EQ(graph->Chart()->Visible_Curves(), 2);
    EXPECT_TRUE(Shown(graph->Find<Polyline>(L"Graph1")));
    EXPECT_TRUE(Shown(graph->Find<Polyline>(L"Graph2")));
    EXPECT_FALSE(Shown(graph->Find<Polyline>(L"Graph3")));
    EXPECT_EQ(graph->Chart()->Get_Curve(1)->Range_Max(), 150.0F);
    EXPECT_EQ(graph->Chart()->Get_Curve(1)->Range_Min(), 0.0F);
    EXPECT_EQ(graph->Find<Polyline>(L"Graph1")->Get_Stroke()->Get_Color().Argb(),
              0xFF0000FFU);  // blue, colour 3
    // Colour 25 lies outside the table: the curve keeps the stroke it had.
    EXPECT_EQ(graph->Find<Polyline>(L"Graph2")->Get_Stroke()->Get_Color().Argb(), 0xFF1E88E5U);

    // Rows: the group's channels first, then the others; units as degrees; rows beyond the
    // channels collapsed.
    page->Apply_Theme(1);
    ASSERT_EQ(page->Update_Channel_Tiles(), 0);
    EXPECT_EQ(Row_Text(graph->Legend_Row_Elements()[0], 0, 2), L"Oven");
    EXPECT_EQ(Row_Text(graph->Legend_Row_Elements()[0], 1, 1), L"\u00B0C");
    EXPECT_EQ(Row_Text(graph->Legend_Row_Elements()[1], 0, 2), L"Tank");
    EXPECT_EQ(Row_Text(graph->Legend_Row_Elements()[2], 0, 2), L"Room");
    EXPECT_EQ(Row_Text(graph->Legend_Row_Elements()[2], 1, 1), L"\u00B0F");
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(Shown(graph->Legend_Row_Elements()[static_cast<std::size_t>(r)]), r < 5) << r;
    // The table as the legend: the group's two rows, then the others, one a channel.
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(Shown(statistics->Table_Row_Elements()[static_cast<std::size_t>(r)]), r < 5) << r;
    EXPECT_EQ(Row_Text(statistics->Table_Row_Elements()[1], 0, 2), L"Tank");
    EXPECT_EQ(Row_Text(statistics->Table_Row_Elements()[2], 0, 2), L"Room");
    const auto unit = Row_Block(statistics->Table_Row_Elements()[1], 1, 1);
    EXPECT_EQ(unit->Get_Text(), L"%");
    // A row without a unit shows none.
    EXPECT_EQ(statistics->addRowDetails(L"9", L"Spare", L"1", nullptr, 1), 0);
    EXPECT_EQ(unit->Get_Text(), L"");
    EXPECT_EQ(statistics->addRowDetails(L"9", L"Spare", L"1", nullptr, 7), -1);
    EXPECT_EQ(unit->Get_Foreground()->Get_Color().Argb(), 0xFF000000U);
    page->Apply_Theme(0);
    ASSERT_EQ(page->Update_Channel_Tiles(), 0);
    EXPECT_EQ(unit->Get_Foreground()->Get_Color().Argb(), 0xFFFFFFFFU);
}

TEST_F(Live_Pages, ALiveUpdateFeedsTheCurvesTheLegendTheTableAndTheBoxes) {
    Store_Channels({{"Oven", "C", 2, -50, 200, -200, 700, 1, 0}, {"Room", "F", 1, 0, 50, 0, 50, 0, 1}});
    ASSERT_EQ(page->SetSamplingRate(100), 0);
    page->Reset_Statistics();
    (void)graph->Go_To_State(L"GraphDataView");
    (void)statistics->Go_To_State(L"Statistic");
    page->Sub<::Statistics>()->Set_Visibility(Visibility::Visible);
    // Two updates as the live update leaves them: the panel column and the row's value text.
    for (double v : {800.0, 23.456}) {
        {
            std::lock_guard guard(page->Live_Columns_Lock());
            page->Live_Columns()[0].values.assign(1, v);
            page->Live_Columns()[0].fresh = 1;
        }
        page->Add_Statistics_Sample(0, v);
        (void)page->Get_Channel_Row(0)->Set_Value(L"ChannelData", live_values::Format_Value(v, 2));
        page->Update_Live_View_Rows();
        ASSERT_EQ(page->Refresh_Graph_And_Statistics(), 0);
    }
    // The live mapping leaves a value above the range above the plot: (700 - 800) / 900 of the
    // height.
    const int height = graph->Chart()->Height();
    EXPECT_EQ(graph->Chart()->Get_Curve(1)->Point(0).y,
              static_cast<int>((700.0F - 800.0F) / 900.0F * static_cast<float>(height)));
    EXPECT_EQ(graph->Chart()->Current_Point(), 2);
    EXPECT_EQ(graph->Find<Polyline>(L"Graph1")->Get_Points()->Size(), 2u);
    EXPECT_EQ(Row_Text(graph->Legend_Row_Elements()[0], 1, 0), L"23.46");
    const auto& table_row = statistics->Table_Row_Elements()[0];
    EXPECT_EQ(Row_Text(table_row, 1, 0), L"23.46");
    const auto cell = [&](std::size_t c) {
        return std::dynamic_pointer_cast<TextBlock>(table_row->Visual_Children()[c]->Visual_Children()[0])
            ->Get_Text();
    };
    EXPECT_EQ(cell(2), L"776.54");  // peak to peak
    EXPECT_EQ(cell(3), L"411.73");  // average
    EXPECT_EQ(cell(4), L"23.46");   // minimum
    EXPECT_EQ(cell(5), L"800.00");  // maximum
    EXPECT_EQ(cell(6), L"565.93");  // RMS

    // The digital view, while shown, lays its boxes out on each update.
    (void)statistics->Go_To_State(L"Data");
    EXPECT_FALSE(statistics->Is_Table_Shown());
    ASSERT_EQ(page->Refresh_Graph_And_Statistics(), 0);
    EXPECT_TRUE(Shown(statistics->Find<Border>(L"CH1Box")));
    EXPECT_FALSE(Shown(statistics->Find<Border>(L"CH2Box")));
    EXPECT_EQ(Text(statistics->Find<TextBlock>(L"CH1Value")), L"23.46\u00B0C");
}

// The running statistics are the page's: from its load every maximum stands at the smallest float
// and every minimum at the largest, so that any first sample is both; the home screen adds the
// samples, and its reset or a channel made on a place sets that place's figures to 0.
TEST_F(Live_Pages, TheStatisticsLiveWithThePageFromItsLoad) {
    Store_Channels({{"Oven", "C", 1, 0, 100, 0, 100, 1, 0}});
    for (int c = 1; c < Statistics::Channels; ++c) {
        EXPECT_EQ(statistics->Channel(c).m_Maximum, std::numeric_limits<float>::min()) << c;
        EXPECT_EQ(statistics->Channel(c).m_Minimum, std::numeric_limits<float>::max()) << c;
        EXPECT_EQ(statistics->Channel(c).m_SampleCount, 0) << c;
    }
    // Channel 0 was made on its place: its figures start from 0 and its next sample.
    EXPECT_EQ(statistics->Channel(0).m_Maximum, 0.0F);
    for (const double v : {21.5, 20.0, 23.0}) page->Add_Statistics_Sample(0, v);
    EXPECT_EQ(statistics->Channel(0).m_Maximum, 23.0F);
    EXPECT_EQ(statistics->Channel(0).m_Minimum, 20.0F);
    EXPECT_DOUBLE_EQ(statistics->Channel(0).m_Sum, 64.5);
    EXPECT_DOUBLE_EQ(statistics->Channel(0).m_SumOfSquares, 21.5 * 21.5 + 400.0 + 529.0);
    EXPECT_EQ(statistics->Channel(0).m_SampleCount, 3);
    page->Reset_Statistics();
    for (int c = 0; c < Statistics::Channels; ++c) {
        EXPECT_EQ(statistics->Channel(c).m_Maximum, 0.0F) << c;
        EXPECT_EQ(statistics->Channel(c).m_Minimum, 0.0F) << c;
        EXPECT_EQ(statistics->Channel(c).m_SampleCount, 0) << c;
        EXPECT_TRUE(page->Live_View().Statistics_Restart(c)) << c;
    }
    page->Add_Statistics_Sample(0, -4.0);
    EXPECT_EQ(statistics->Channel(0).m_Maximum, -4.0F);
    EXPECT_EQ(statistics->Channel(0).m_Minimum, -4.0F);
}

// Group 1 holds all four channels, group 2 the last two. The table view shows the group chosen
// by touch: its channels' rows first, with their own names and figures, then the lowest others,
// whichever group the table showed before.
TEST_F(Live_Pages, TheTableFollowsTheGroupChosenWhileItShows) {
    Store_Channels({{"Oven", "C", 1, 0, 100, 0, 100, 1, 0},
                    {"Room", "C", 1, 0, 100, 0, 100, 1, 1},
                    {"Tank", "V", 2, 0, 10, 0, 10, 1, 2},
                    {"Line", "V", 2, 0, 10, 0, 10, 1, 3}});
    Put_In_Group(1, 2);
    Put_In_Group(1, 3);
    Test_Driver home(page);
    ASSERT_TRUE(home.Click(L"Table"));
    ASSERT_TRUE(Shown(page->Sub<::Statistics>()));
    ASSERT_TRUE(Shown(statistics->Find<Grid>(L"Statistics_Statistic")));
    EXPECT_TRUE(statistics->Is_Table_Shown());
    page->Reset_Statistics();
    const auto feed = [&](int channel, double v) {
        page->Add_Statistics_Sample(channel, v);
        (void)page->Get_Channel_Row(channel)->Set_Value(L"ChannelData", live_values::Format_Value(v, 1));
    };
    const auto update = [&] {
        for (int c = 0; c < 4; ++c) feed(c, 10.0 * (c + 1));
        page->Update_Live_View_Rows();
    };
    update();
    ASSERT_TRUE(home.Click(L"Group2"));
    update();
    std::vector<std::wstring> rows;
    for (const auto& row : statistics->Table_Row_Elements()) {
        if (Shown(row)) rows.push_back(Row_Text(row, 0, 2) + L" " + Row_Text(row, 1, 0));
    }
    EXPECT_EQ(page->Groups().Displayed_Channel_Count(), 2);
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Tank 30.0", L"Line 40.0", L"Oven 10.0", L"Room 20.0"}));
    // Back to group 1: its four rows.
    ASSERT_TRUE(home.Click(L"Group1"));
    update();
    rows.clear();
    for (const auto& row : statistics->Table_Row_Elements()) {
        if (Shown(row)) rows.push_back(Row_Text(row, 0, 2));
    }
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Oven", L"Room", L"Tank", L"Line"}));
}

// The engine's values reach the boxes as the live view shows them: the value followed directly by
// its unit, and the font step taken from that text's length, as drawn. Seven characters
// ("23.45°C") take 64 in the four boxes and 106 in an enlarged box; six ("23.4°C") take 200 there.
TEST_F(Live_Pages, TheBoxesFontStepComesFromTheValueFollowedDirectlyByItsUnit) {
    using namespace std::chrono_literals;
    Store_Channels({{"Oven", "C", 2, -50, 200, -50, 200, 1, 0}, {"Room", "C", 1, -50, 200, -50, 200, 1, 1}});
    ASSERT_EQ(page->SetSamplingRate(100), 0);
    ChannelDataQueue& buffer = page->Display_Data();
    ASSERT_EQ(buffer.StartThread(), 1);
    auto* queues = Message_Queue_Manager::get_Instance();
    const auto engine = queues->Create_Queue_4096(false, named_objects::Display_Data_Processed);
    ASSERT_TRUE(engine);
    const auto send = [&](int channel, double value) {
        live_data::Live_Sample_Record record;
        record.channel = channel;
        record.value = value;
        ASSERT_TRUE(queues->Write_Record16(engine, record, 10000));
    };
    send(0, 23.454);
    send(1, 23.4);
    // The queue keeps order: once the marker on channel 35 came, the values before it have.
    send(35, -99.0);
    double marker = 0;
    ASSERT_TRUE(platform::testing::Eventually([&] { return buffer.Get_Channel_Value(35, marker) != 0; },
                                              platform::testing::Fault_Limit, 5ms));
    ASSERT_TRUE(Test_Driver(page).Click(L"Digital"));
    ASSERT_TRUE(statistics->Is_Digital_Shown());
    ASSERT_EQ(page->Update_Live_Values(), 0);
    ASSERT_EQ(page->Refresh_Graph_And_Statistics(), 0);

    platform::render::Renderer renderer{800, 480, nullptr};
    struct Box {
        const wchar_t* value;
        const wchar_t* text;
        const wchar_t* name;
        double four_boxes, enlarged;
    };
    const Box boxes[] = {
        {L"CH1Value", L"23.45\u00B0C", L"CH1Box", 64, 106},
        {L"CH2Value", L"23.4\u00B0C", L"CH2Box", 64, 200},
    };
    const auto drawn_size = [&](const wchar_t* name) {
        renderer.Render(*page);
        const auto* node = renderer.Get_Layout().Find(statistics->Find<TextBlock>(name).get());
        return node && node->text ? node->text->Font_Size() : 0.0;
    };
    Test_Driver driver(page->Sub<::Statistics>());
    for (const Box& box : boxes) {
        const std::string where = platform::To_Utf8(box.text);
        EXPECT_EQ(Text(statistics->Find<TextBlock>(box.value)), box.text) << where;
        EXPECT_EQ(drawn_size(box.value), box.four_boxes) << where;
        ASSERT_TRUE(driver.Click(box.name));
        ASSERT_EQ(page->Refresh_Graph_And_Statistics(), 0);
        EXPECT_EQ(drawn_size(box.value), box.enlarged) << where << " enlarged";
        ASSERT_TRUE(driver.Click(box.name));
        ASSERT_EQ(page->Refresh_Graph_And_Statistics(), 0);
    }
}

// A load channel reads a constant 75 N on 0..1000, a probe 34.55 on -50..50; each is the first
// curve of its own group, and group 3 holds both. The engine's values come through the live
// queue, the operator touches the groups' buttons, and after every switch each curve draws only
// what its own channel measured: no point at the other channel's level, left of the switch or
// after it. A channel that stays on the screen keeps its points when it moves to another curve.
TEST_F(Live_Pages, AGroupSwitchNeverDrawsOneChannelsPointsUnderAnother) {
    using namespace std::chrono_literals;
    Store_Channels({{"Load", "N", 1, 0, 1000, 0, 1000, 1, 0}, {"Probe", "C", 2, -50, 50, -50, 50, 0, 1}});
    Put_In_Group(1, 1);
    Put_In_Group(2, 0);
    Put_In_Group(2, 1);
    ASSERT_EQ(page->SetSamplingRate(100), 0);
    ChannelDataQueue& buffer = page->Display_Data();
    ASSERT_EQ(buffer.StartThread(), 1);
    auto* queues = Message_Queue_Manager::get_Instance();
    const auto engine = queues->Create_Queue_4096(false, named_objects::Display_Data_Processed);
    ASSERT_TRUE(engine);
    const auto send = [&](int channel, double value) {
        live_data::Live_Sample_Record record;
        record.channel = channel;
        record.value = value;
        ASSERT_TRUE(queues->Write_Record16(engine, record, 10000));
    };
    // One sample interval as the tick's live update takes it: a value of each channel, then the
    // update on the page's thread.
    double marker = 0;
    const auto interval = [&] {
        send(0, 75.0);
        send(1, 34.55);
        // The queue keeps order: once the marker on channel 35 came, the values before it have.
        send(35, -99.0);
        ASSERT_TRUE(platform::testing::Eventually([&] { return buffer.Get_Channel_Value(35, marker) != 0; },
                                                  platform::testing::Fault_Limit, 5ms));
        ASSERT_EQ(page->Update_Live_Values(), 0);
        ASSERT_EQ(page->Refresh_Graph_And_Statistics(), 0);
    };
    const int height = graph->Chart()->Height();
    const int load_row = static_cast<int>((1000.0F - 75.0F) / 1000.0F * static_cast<float>(height));
    const int probe_row = static_cast<int>((50.0F - 34.55F) / 100.0F * static_cast<float>(height));
    ASSERT_NE(load_row, probe_row);
    // The rows of a curve's drawn points, and how many of them lie left of the newest point.
    const auto drawn = [&](const wchar_t* line) {
        std::vector<int> rows;
        const auto points = graph->Find<Polyline>(line)->Get_Points();
        for (std::size_t i = 0; points && i < points->Size(); ++i)
            rows.push_back(static_cast<int>(points->Get(i).y));
        return rows;
    };
    const auto all_at = [](const std::vector<int>& rows, int row) {
        return std::all_of(rows.begin(), rows.end(), [row](int y) { return y == row; });
    };

    Test_Driver home(page);
    struct Step {
        const wchar_t* group;
        std::vector<int> rows;   // of curves 1, 2, ...
        std::vector<bool> kept;  // whether the curve keeps points from before the switch
    };
    const Step steps[] = {
        {L"Group2", {probe_row}, {false}}, {L"Group1", {load_row}, {false}},
        {L"Group2", {probe_row}, {false}}, {L"Group3", {load_row, probe_row}, {false, true}},
        {L"Group2", {probe_row}, {true}},  {L"Group3", {load_row, probe_row}, {false, true}},
        {L"Group1", {load_row}, {true}},
    };
    for (int i = 0; i < 6; ++i) ASSERT_NO_FATAL_FAILURE(interval());
    for (const Step& step : steps) {
        SCOPED_TRACE(platform::To_Utf8(step.group));
        ASSERT_TRUE(home.Click(step.group));
        ASSERT_EQ(page->Groups().Displayed_Channel_Count(), static_cast<int>(step.rows.size()));
        for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(interval());
        for (std::size_t c = 0; c < step.rows.size(); ++c) {
            const std::wstring line = L"Graph" + std::to_wstring(c + 1);
            const auto rows = drawn(line.c_str());
            EXPECT_TRUE(all_at(rows, step.rows[c]))
                << "curve " << c + 1 << ": " << testing::PrintToString(rows);
            // Three intervals since the switch; more points are the channel's from before it.
            EXPECT_EQ(rows.size() > 3, step.kept[c]) << "curve " << c + 1 << ": " << rows.size() << " points";
        }
        for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(interval());
    }
}

// Six channels, each a constant at a row of its own, in groups of three, two, one and three
// channels; the operator switches between groups of different sizes (3 -> 2 -> 3, 1 -> 3,
// 2 -> 3, and back), with a value on every channel, and again with a channel that has none (a math
// channel whose source is gone). After each switch every point a curve draws lies at its own
// channel's row, and a channel without a value draws nothing: no curve place hands the points of
// the channel that used it before to the next.
TEST_F(Live_Pages, AfterEveryGroupSwitchACurveDrawsOnlyItsOwnChannelsPoints) {
    using namespace std::chrono_literals;
    Store_Channels({{"A", "V", 1, 0, 100, 0, 100, 1, 0},
                    {"B", "V", 1, 0, 100, 0, 100, 1, 1},
                    {"C", "V", 1, 0, 100, 0, 100, 1, 2},
                    {"D", "V", 1, 0, 100, 0, 100, 0, 3},
                    {"E", "V", 1, 0, 100, 0, 100, 0, 4},
                    {"F", "V", 1, 0, 100, 0, 100, 0, 5}});
    // Group 1: A B C; group 2: D E; group 3: F; group 4: D E F.
    for (int c : {3, 4}) Put_In_Group(1, c);
    Put_In_Group(2, 5);
    for (int c : {3, 4, 5}) Put_In_Group(3, c);
    ASSERT_EQ(page->SetSamplingRate(100), 0);
    ChannelDataQueue& buffer = page->Display_Data();
    ASSERT_EQ(buffer.StartThread(), 1);
    auto* queues = Message_Queue_Manager::get_Instance();
    const auto engine = queues->Create_Queue_4096(false, named_objects::Display_Data_Processed);
    ASSERT_TRUE(engine);
    const auto send = [&](int channel, double value) {
        live_data::Live_Sample_Record record;
        record.channel = channel;
        record.value = value;
        ASSERT_TRUE(queues->Write_Record16(engine, record, 10000));
    };
    const auto value_of = [](int channel) { return 10.0 + 15.0 * channel; };
    const int height = graph->Chart()->Height();
    const auto row_of = [&](int channel) {
        return static_cast<int>((100.0F - static_cast<float>(value_of(channel))) / 100.0F *
                                static_cast<float>(height));
    };
    const auto drawn = [&](int curve) {
        std::vector<int> rows;
        const auto points = graph->Find<Polyline>(L"Graph" + std::to_wstring(curve + 1))->Get_Points();
        for (std::size_t i = 0; points && i < points->Size(); ++i)
            rows.push_back(static_cast<int>(points->Get(i).y));
        return rows;
    };
    struct Case {
        const char* what;
        int silent;  // the channel that has no value; -1: all have one
    };
    struct Step {
        const wchar_t* group;
        std::vector<int> channels;  // of curves 1, 2, ...
    };
    const Step steps[] = {
        {L"Group1", {0, 1, 2}}, {L"Group2", {3, 4}}, {L"Group4", {3, 4, 5}}, {L"Group3", {5}},
        {L"Group1", {0, 1, 2}}, {L"Group2", {3, 4}}, {L"Group1", {0, 1, 2}}, {L"Group3", {5}},
        {L"Group4", {3, 4, 5}}, {L"Group2", {3, 4}}, {L"Group4", {3, 4, 5}},
    };
    Test_Driver home(page);
    for (const Case& c : {Case{"with values", -1}, Case{"a channel without a value", 2},
                          Case{"another without a value", 5}}) {
        SCOPED_TRACE(c.what);
        double marker = 0;
        const auto interval = [&] {
            for (int ch = 0; ch < 6; ++ch)
                if (ch != c.silent) send(ch, value_of(ch));
            send(35, -99.0);
            ASSERT_TRUE(
                platform::testing::Eventually([&] { return buffer.Get_Channel_Value(35, marker) != 0; },
                                              platform::testing::Fault_Limit, 5ms));
            ASSERT_EQ(page->Update_Live_Values(), 0);
            ASSERT_EQ(page->Refresh_Graph_And_Statistics(), 0);
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(platform::To_Utf8(step.group));
            ASSERT_TRUE(home.Click(step.group));
            ASSERT_EQ(page->Groups().Displayed_Channel_Count(), static_cast<int>(step.channels.size()));
            // Right after the switch and after a few intervals.
            for (int i = 0; i < 4; ++i) {
                for (std::size_t k = 0; k < step.channels.size(); ++k) {
                    const int channel = step.channels[k];
                    const auto rows = drawn(static_cast<int>(k));
                    if (channel == c.silent) {
                        EXPECT_TRUE(rows.empty())
                            << "curve " << k + 1 << ": " << testing::PrintToString(rows);
                    } else {
                        EXPECT_TRUE(std::all_of(rows.begin(), rows.end(),
                                                [&](int y) { return y == row_of(channel); }))
                            << "curve " << k + 1 << " (channel " << channel << ", row " << row_of(channel)
                            << "): " << testing::PrintToString(rows);
                    }
                }
                ASSERT_NO_FATAL_FAILURE(interval());
            }
        }
    }
}

TEST_F(Live_Pages, TheBoxesShowTheGroupAndATapEnlargesOneUntilTheNextTap) {
    Store_Channels({{"Oven", "C", 2, 0, 100, 0, 100, 1, 3},
                    {"Room", "F", 1, 0, 100, 0, 100, 1, 0},
                    {"A name of thirty-four characters!!", "V", 0, 0, 10, 0, 10, 1, 1}});
    (void)page->Get_Channel_Row(0)->Set_Value(L"ChannelData", std::wstring(L"23.45"));
    (void)statistics->Go_To_State(L"Data");
    page->Sub<::Statistics>()->Set_Visibility(Visibility::Visible);
    statistics->Set_Channels(3);
    const std::wstring number0 = page->Get_Channel_Row(0)->Get_Text(L"ChannenlNum");
    EXPECT_EQ(Text(statistics->Find<TextBlock>(L"CH1Name")), number0 + L" : Oven");
    EXPECT_EQ(Text(statistics->Find<TextBlock>(L"CH1Value")), L"23.45\u00B0C");
    EXPECT_EQ(statistics->Find<TextBlock>(L"CH1Value")->Get_Property(Property::FontSize),
              Property_Value(64.0));
    // The name as long as the record holds it.
    EXPECT_EQ(Text(statistics->Find<TextBlock>(L"CH3Name")),
              page->Get_Channel_Row(2)->Get_Text(L"ChannenlNum") + L" : A name of thirty-four characters!!");
    EXPECT_TRUE(Shown(statistics->Find<Border>(L"CH3Box")));
    EXPECT_FALSE(Shown(statistics->Find<Border>(L"CH4Box")));
    EXPECT_EQ(std::get<std::shared_ptr<Solid_Color_Brush>>(
                  statistics->Find<Border>(L"CH1Box")->Get_Property(Property::BorderBrush))
                  ->Get_Color()
                  .Argb(),
              0xFF0000FFU);

    Test_Driver driver(page->Sub<::Statistics>());
    struct Tap {
        const wchar_t* box;
        const wchar_t* state;
        int zoomed;
    };
    for (const Tap& tap : {Tap{L"CH3Box", L"Ch3", 3}, Tap{L"CH3Box", L"Normal", 0}, Tap{L"CH1Box", L"Ch1", 1},
                           Tap{L"CH1Box", L"Normal", 0}}) {
        ASSERT_TRUE(driver.Click(tap.box)) << platform::To_Utf8(tap.box);
        EXPECT_EQ(statistics->Get_Current_State(L"Zoom"), tap.state);
        EXPECT_EQ(statistics->Zoomed_Box(), tap.zoomed);
    }
    // The enlarged box lies over the others, which take no touch meanwhile.
    ASSERT_TRUE(driver.Click(L"CH1Box"));
    EXPECT_FALSE(driver.Click(L"CH2Box"));
    statistics->Set_Channels(3);
    EXPECT_EQ(statistics->Find<TextBlock>(L"CH1Value")->Get_Property(Property::FontSize),
              Property_Value(106.0));

    statistics->Set_Channels(0);
    for (const auto& box : {statistics->Find<Border>(L"CH1Box"), statistics->Find<Border>(L"CH2Box"),
                            statistics->Find<Border>(L"CH3Box"), statistics->Find<Border>(L"CH4Box")})
        EXPECT_FALSE(Shown(box));
}

TEST_F(Live_Pages, TheTimeLabelsMoveOnRequestWhileFillingAndEveryTenthTickWhileScrolling) {
    Store_Channels({{"Oven", "C", 1, 0, 100, 0, 100, 1, 0}});
    graph->Find<TextBlock>(L"Time6")->Set_Text(L"old");
    // Filling: only a request at a live update rebuilds them, forward from now.
    EXPECT_EQ(page->Update_Time_Axis(false), 0);
    EXPECT_EQ(page->Update_Time_Axis(true), 1);  // the group change asked for it
    EXPECT_EQ(page->Update_Time_Axis(true), 0);
    ASSERT_EQ(page->Update_Time_Axis_Labels(1), 0);
    EXPECT_NE(Text(graph->Find<TextBlock>(L"Time6")), L"old");
    EXPECT_EQ(Text(graph->Find<TextBlock>(L"Time6")).size(), 8u);  // "hh:mm:ss" at 1 s/div

    // Scrolling: the chart is full after its point count of samples; then every tenth tick
    // rebuilds them, back from now.
    ASSERT_EQ(page->SetSamplingRate(100), 0);
    for (int s = 0; s < graph->Chart()->Point_Count(); ++s) {
        {
            // One value of the channel taken by a live update, as Update_Live_Values takes it.
            std::lock_guard guard(page->Live_Columns_Lock());
            page->Live_Columns()[0].values.assign(1, 1.0);
            page->Live_Columns()[0].fresh = 1;
        }
        ASSERT_EQ(page->Refresh_Graph_And_Statistics(), 0);
    }
    ASSERT_TRUE(graph->Chart()->Is_Scrolling());
    EXPECT_EQ(page->Live_View().Live_Graph_Scrolling(), 1);
    std::vector<int> directions;
    for (int tick = 0; tick < 30; ++tick) {
        if (const int d = page->Update_Time_Axis(tick % 3 == 0); d != 0) directions.push_back(d);
    }
    EXPECT_EQ(directions, (std::vector<int>{-1, -1, -1}));
    // A new time scale lays the chart out again: it fills anew.
    graph->Set_Time_Scale(2.0F);
    EXPECT_EQ(page->Live_View().Live_Graph_Scrolling(), 0);
    EXPECT_EQ(page->Update_Time_Axis(true), 1);
    // A paused live display (the operator annotates) leaves them.
    ASSERT_TRUE(Test_Driver(page).Click(L"Home_Annotate"));
    ASSERT_EQ(page->View().Graph_View_Active(), 0);
    for (int tick = 0; tick < 30; ++tick) EXPECT_EQ(page->Update_Time_Axis(true), 0);
}

}  // namespace live_pages_test
