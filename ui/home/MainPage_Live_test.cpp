// The live view's page side on a device root of its own: the display groups on the home page's
// panels, the rate texts, and live values taken from the engine's display-data queue.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/Live_Data.h"
#include "common/Named_Objects.h"
#include "platform/clock/Test_Clock.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "ui/display_data/ChannelDataQueue.h"
#include "ui/home/MainPage.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/home/testing/MainPage_Test_Support.h"

using namespace std::chrono_literals;

namespace mainpage_live_test {

using namespace platform::xaml;

class Live_View : public home_test::Home_Page_Root {
protected:
    void SetUp() override {
        Home_Page_Root::SetUp();
        if (HasFatalFailure()) return;
        Host(MainPage::Create_From_Markup(home_test::Element_Markup()));
    }

    // n channel rows: number i + 1, name "Ch<i>", unit "C", `decimals` decimals.
    void Add_Channels(int n, int decimals = 1) {
        Add_Channels_With(n, [decimals](InputChannel& row, int) {
            ASSERT_EQ(row.Set_Value(L"EngUnits", std::wstring(L"C")), S_OK);
            ASSERT_EQ(row.Set_Value(L"DecimalPlaces", decimals), S_OK);
        });
    }

    // The group's button touched, as the operator picks a group.
    void Show_Group(int group) {
        ASSERT_TRUE(platform::xaml::Test_Driver(page).Click(L"Group" + std::to_wstring(group + 1)));
    }
    // Set-up steps the device reaches through a panel's touch or a group's stored colours.
    void Enlarged_Panel(int panel) { home_test::Display_State_Steps::Panel_Enlarged(*page, panel); }
    void Group_Colours(int group, const std::array<int, 4>& colours) {
        for (std::size_t p = 0; p < colours.size(); ++p)
            page->Set_Group_Colour(static_cast<std::size_t>(group), p, colours[p]);
    }

    std::wstring Data(int channel) const {
        return (*page->Channel_Rows())->Get(static_cast<std::size_t>(channel))->Get_Text(L"ChannelData");
    }
};

Visibility Vis(const std::shared_ptr<Element>& e) { return e->Get_Visibility(); }

TEST_F(Live_View, TheCurrentGroupFillsItsPanelsInChannelOrder) {
    Add_Channels(10);
    Group(1, {5, 2});
    Show_Group(1);
    ASSERT_EQ(page->Update_Channel_Tiles(), 0);

    EXPECT_EQ(page->Groups().Displayed_Channel_Count(), 2);
    EXPECT_EQ(Vis(On_Screen_As<Grid>(L"DisplayCH1")), Visibility::Visible);
    EXPECT_EQ(Vis(On_Screen_As<Grid>(L"DisplayCH2")), Visibility::Visible);
    EXPECT_EQ(Vis(On_Screen_As<Grid>(L"DisplayCH3")), Visibility::Collapsed);
    EXPECT_EQ(Vis(On_Screen_As<Grid>(L"DisplayCH4")), Visibility::Collapsed);
    EXPECT_EQ(On_Screen_As<Button>(L"DisplayCH1_Collapsed")->Get_Content(), L"3 : Ch2");
    EXPECT_EQ(On_Screen_As<Button>(L"DisplayCH2_Collapsed")->Get_Content(), L"6 : Ch5");
    EXPECT_EQ(On_Screen_As<Button>(L"DisplayCH1_Collapsed")->Get_Background()->Get_Color().Argb(),
              0xFFFF0000U);  // red
    EXPECT_EQ(On_Screen_As<Button>(L"DisplayCH2_Collapsed")->Get_Background()->Get_Color().Argb(),
              0xFF008000U);  // green
    EXPECT_EQ(On_Screen_As<Button>(L"DisplayCH1_Collapsed")->Get_Foreground()->Get_Color().Argb(),
              0xFF000000U);  // on red
    EXPECT_EQ(On_Screen_As<Button>(L"DisplayCH2_Collapsed")->Get_Foreground()->Get_Color().Argb(),
              0xFFFFFFFFU);  // on green
    // The enlarged form keeps its symbol and shows the tile's caption under it, on the
    // channel's colour; the tiles start compact, so no tile shows it yet.
    EXPECT_EQ(On_Screen_As<Button>(L"DisplayCH2_Expanded")->Get_Content(), L"");
    EXPECT_EQ(On_Screen_As<Button>(L"DisplayCH2_Expanded")->Get_Tag(), L"6 : Ch5");
    EXPECT_EQ(On_Screen_As<Button>(L"DisplayCH2_Expanded")->Get_Background()->Get_Color().Argb(),
              0xFF008000U);
    EXPECT_EQ(On_Screen_As<Button>(L"DisplayCH2_Expanded")->Get_Foreground()->Get_Color().Argb(),
              0xFFFFFFFFU);
    for (const auto& form :
         {On_Screen_As<Button>(L"DisplayCH1_Expanded"), On_Screen_As<Button>(L"DisplayCH2_Expanded")}) {
        EXPECT_EQ(Vis(form), Visibility::Collapsed);
    }
    EXPECT_EQ(page->Tiles().Row_Channels(), (std::array<int, 8>{2, 5, 0, 1, 3, 4, 6, 7}));
    EXPECT_EQ(On_Screen_As<Button>(L"Group2")->Get_Background(), page->Theme().selectedButtonBrush);
    EXPECT_EQ(On_Screen_As<Button>(L"Group1")->Get_Background(), page->Theme().whiteButtonBrush);
    EXPECT_EQ(On_Screen_As<Button>(L"Group4")->Get_Background(), page->Theme().lightButtonBrush);
    EXPECT_EQ(page->Get_Nth_Display_Channel(2), 5);
    EXPECT_EQ(page->Get_Nth_Display_Channel(3), -1);

    EXPECT_EQ(page->Set_Display_Channel_View(2), 0);
    EXPECT_EQ(Vis(On_Screen_As<Button>(L"DisplayCH2_Expanded")), Visibility::Visible);
    EXPECT_EQ(Vis(On_Screen_As<Button>(L"DisplayCH2_Collapsed")), Visibility::Collapsed);
    EXPECT_EQ(Vis(On_Screen_As<Button>(L"DisplayCH1_Expanded")), Visibility::Collapsed);
    // Tiles made anew keep the panel that is enlarged; the home page made anew shows all compact.
    Enlarged_Panel(2);
    EXPECT_EQ(page->Update_Channel_Tiles(), 0);
    EXPECT_EQ(Vis(On_Screen_As<Button>(L"DisplayCH2_Expanded")), Visibility::Visible);
    EXPECT_EQ(Vis(On_Screen_As<Button>(L"DisplayCH1_Expanded")), Visibility::Collapsed);
    EXPECT_EQ(page->Reset_Main_Page(), 0);
    EXPECT_EQ(Vis(On_Screen_As<Button>(L"DisplayCH2_Expanded")), Visibility::Collapsed);
    EXPECT_EQ(Vis(On_Screen_As<Button>(L"DisplayCH2_Collapsed")), Visibility::Visible);

    EXPECT_EQ(page->Is_Any_Group_Channel_Selected(), 1);
    EXPECT_EQ(page->Reset_Channel_Groups(), 0);
    EXPECT_EQ(page->Is_Any_Group_Channel_Selected(), 0);
    EXPECT_EQ(page->Groups().Displayed_Channel_Count(), 0);
    EXPECT_EQ(Vis(On_Screen_As<Grid>(L"DisplayCH1")), Visibility::Collapsed);
}

TEST_F(Live_View, EachTileIsOneColourItsChannelsFromFrameToBody) {
    Add_Channels(6);
    Group(2, {0, 1, 3, 5});
    Show_Group(2);
    // Colours other than the panels' places would give: the frame must not keep a colour of the
    // place while the body takes the channel's.
    Group_Colours(2, {7, 14, 3, 25});
    ASSERT_EQ(page->Update_Channel_Tiles(), 0);
    const auto argb = [](const std::shared_ptr<Button>& tile, Property property) {
        const auto brush = std::get<std::shared_ptr<Solid_Color_Brush>>(tile->Get_Property(property));
        return brush ? brush->Get_Color().Argb() : 0U;
    };
    const struct {
        std::shared_ptr<Button> tile;
        std::uint32_t colour;
    } panels[] = {
        {On_Screen_As<Button>(L"DisplayCH1_Collapsed"), 0xFFA0522DU},  // Sienna
        {On_Screen_As<Button>(L"DisplayCH2_Collapsed"), 0xFFFFE4E1U},  // Misty_Rose
        {On_Screen_As<Button>(L"DisplayCH3_Collapsed"), 0xFF0000FFU},  // Blue
        {On_Screen_As<Button>(L"DisplayCH4_Collapsed"), 0xFFFF0000U},  // outside the table: red
    };
    for (std::size_t k = 0; k < std::size(panels); ++k) {
        EXPECT_EQ(argb(panels[k].tile, Property::Background), panels[k].colour) << k;
        EXPECT_EQ(argb(panels[k].tile, Property::BorderBrush), panels[k].colour) << k;
    }
}

TEST_F(Live_View, RateTextsAndTheLoggingIntervalNeverBelowTheSampleInterval) {
    struct Step {
        bool sampling;
        int ms;
        const wchar_t* sampling_text;
        const wchar_t* logging_text;
        std::size_t column_size;
    };
    const Step steps[] = {
        // clang-format off
        {true, 8, L"125 /s", L"125 /s", 100},
        {false, 60000, L"125 /s", L"1 /min", 100},
        {true, 5000, L"12 /min", L"1 /min", 1},
        {true, 300000, L"12 /hr", L"12 /hr", 1},
        {true, 20, L"50 /s", L"12 /hr", 100},
        // 100-ms rows cannot be made from 40-ms samples: the logging rate goes on to 200 ms.
        {false, 100, L"50 /s", L"10 /s", 100},
        {true, 40, L"25 /s", L"5 /s", 1},
        {true, 8, L"125 /s", L"5 /s", 100},
        // clang-format on
    };
    for (const auto& s : steps) {
        EXPECT_EQ(s.sampling ? page->SetSamplingRate(s.ms) : page->SetLoggingRate(s.ms), 0);
        EXPECT_EQ(On_Screen_As<TextBlock>(L"Home_Sampling")->Get_Text(), s.sampling_text) << s.ms;
        EXPECT_EQ(On_Screen_As<TextBlock>(L"Home_Logging")->Get_Text(), s.logging_text) << s.ms;
        for (const auto& column : page->Live_Columns())
            EXPECT_EQ(column.values.size(), s.column_size) << s.ms;
    }
}

TEST_F(Live_View, LiveValuesComeFromTheDisplayDataWithDecimalsAndStatistics) {
    auto* buffer = &page->Display_Data();
    ASSERT_EQ(buffer->StartThread(), 1);
    auto writer = Message_Queue_Manager::get_Instance()->Create_Queue_4096(
        false, named_objects::Display_Data_Processed);
    ASSERT_TRUE(writer);
    const auto write = [&](int channel, double value) {
        live_data::Live_Sample_Record record;
        record.value = value;
        record.channel = channel;
        ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Record16(writer, record, 10000));
    };
    // The queue keeps order: once the marker on channel 35 arrived, everything before it has.
    const auto delivered = [&] {
        write(35, -99.0);
        double marker = 0.0;
        ASSERT_TRUE(platform::testing::Eventually([&] { return buffer->Get_Channel_Value(35, marker) != 0; },
                                                  platform::testing::Fault_Limit, 5ms));
        ASSERT_EQ(marker, -99.0);
    };

    Add_Channels(4, 2);
    Group(0, {1});
    Show_Group(0);
    ASSERT_EQ(page->SetSamplingRate(8), 0);
    page->Reset_Statistics();

    for (double v : {1.0, -3.0, 4.25}) write(1, v);
    write(2, 7.5);
    delivered();
    ASSERT_EQ(page->Update_Live_Values(), 0);
    EXPECT_EQ(Data(1), L"4.25");  // the newest of the batch
    EXPECT_EQ(Data(2), L"7.50");
    EXPECT_EQ(Data(0), L"");  // nothing came
    EXPECT_EQ(page->Live_View().Samples_Per_Update(), 3);
    EXPECT_EQ(std::vector<double>(page->Live_Columns()[0].values.begin(),
                                  page->Live_Columns()[0].values.begin() + 3),
              (std::vector<double>{1.0, -3.0, 4.25}));
    // Only the newest value of a batch enters the statistics.
    EXPECT_EQ(page->Channel_Statistics(1).m_SampleCount, 1);

    write(1, -1.75);
    delivered();
    ASSERT_EQ(page->Update_Live_Values(), 0);
    EXPECT_EQ(Data(2), L"7.50");  // kept
    EXPECT_EQ(live_values::Format_Statistics(page->Channel_Statistics(1), 2),
              (live_values::Statistics_Texts{L"6.00", L"1.25", L"-1.75", L"4.25", L"3.25"}));
}

// The engine's side of the display-data queue, and the wait until what it wrote has reached the
// screen's buffer.
class Live_View_Fed : public Live_View {
protected:
    ChannelDataQueue* buffer = nullptr;
    Queue_Handle writer;

    void SetUp() override {
        Live_View::SetUp();
        buffer = &page->Display_Data();
        ASSERT_EQ(buffer->StartThread(), 1);
        writer = Message_Queue_Manager::get_Instance()->Create_Queue_4096(
            false, named_objects::Display_Data_Processed);
        ASSERT_TRUE(writer);
    }

    void Write(int channel, double value) {
        live_data::Live_Sample_Record record;
        record.value = value;
        record.channel = channel;
        ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Record16(writer, record, 10000));
    }

    // The queue keeps order: once the marker on channel 35 arrived, everything before it has.
    void Delivered() {
        Write(35, -99.0);
        double marker = 0.0;
        ASSERT_TRUE(platform::testing::Eventually([&] { return buffer->Get_Channel_Value(35, marker) != 0; },
                                                  platform::testing::Fault_Limit, 5ms));
        ASSERT_EQ(marker, -99.0);
    }

    std::shared_ptr<InputChannel> Voltage_Row() {
        auto row = std::make_shared<InputChannel>();
        EXPECT_EQ(row->InitializeProperties(), S_OK);
        EXPECT_EQ(row->Set_Value(L"ChannenlNum", std::wstring(L"1")), S_OK);
        EXPECT_EQ(row->Set_Value(L"ChannelName", std::wstring(L"Supply")), S_OK);
        EXPECT_EQ(row->Set_Value(L"InputType", std::wstring(L"Voltage")), S_OK);
        EXPECT_EQ(row->Set_Value(L"EngUnits", std::wstring(L"V")), S_OK);
        EXPECT_EQ(row->Set_Value(L"DecimalPlaces", 3), S_OK);
        return row;
    }
};

// A thermocouple on input 1 reads 1370; the engine's last values of it still wait in the screen's
// buffer when the operator deletes it and adds a voltage channel on the same input, or edits it
// into one. The new channel's value, maximum and peak to peak are its own from its first sample.
TEST_F(Live_View_Fed, AChannelMadeOrChangedOnAnInputStartsItsStatisticsAgain) {
    struct Case {
        const char* what;
        bool delete_and_add;
    };
    for (const Case& c : {Case{"deleted and added", true}, Case{"edited in place", false}}) {
        SCOPED_TRACE(c.what);
        Add_Channels(1, 3);
        auto thermocouple = (*page->Channel_Rows())->Get(0);
        ASSERT_EQ(thermocouple->Set_Value(L"InputType", std::wstring(L"Temperature")), S_OK);
        Group(0, {0});
        Show_Group(0);
        ASSERT_EQ(page->SetSamplingRate(100), 0);
        ASSERT_EQ(page->Update_Channel_Tiles(), 0);
        page->Reset_Statistics();
        Write(0, 1370.0);
        ASSERT_NO_FATAL_FAILURE(Delivered());
        ASSERT_EQ(page->Update_Live_Values(), 0);
        ASSERT_EQ(page->Channel_Statistics(0).m_Maximum, 1370.0F);
        // Sent before the engine took the change; the screen has not taken them yet.
        Write(0, 1370.0);
        Write(0, 1370.0);
        ASSERT_NO_FATAL_FAILURE(Delivered());

        if (c.delete_and_add) {
            ASSERT_TRUE((*page->Channel_Rows())->Remove_At(0));
            ASSERT_EQ(page->Update_Channel_Tiles(), 0);
            (*page->Channel_Rows())->Append(Voltage_Row());
        } else {
            ASSERT_EQ(thermocouple->Set_Value(L"InputType", std::wstring(L"Voltage")), S_OK);
            ASSERT_EQ(thermocouple->Set_Value(L"EngUnits", std::wstring(L"V")), S_OK);
        }
        ASSERT_EQ(page->Update_Channel_Tiles(), 0);
        for (const double v : {2.5, 2.5}) {
            Write(0, v);
            ASSERT_NO_FATAL_FAILURE(Delivered());
            ASSERT_EQ(page->Update_Live_Values(), 0);
            EXPECT_EQ(Data(0), L"2.500");
        }
        EXPECT_EQ(live_values::Format_Statistics(page->Channel_Statistics(0), 3),
                  (live_values::Statistics_Texts{L"0.000", L"2.500", L"2.500", L"2.500", L"2.500"}));
        EXPECT_EQ(page->Channel_Statistics(0).m_SampleCount, 2);
    }
}

// Three channels: "Ch0", "Ch1" and a math channel of Ch0 and a source of the case's name. Values
// come at every place, the math channel's too (sent before the engine took a change). A math
// channel whose source no channel is named shows no figure, enters no statistics and hands its
// graph column nothing; one whose sources are there shows its value. A place that another channel
// took shows no figure of the one before until its own first value comes.
TEST_F(Live_View_Fed, AChannelWithoutAValueShowsNoneInAnyView) {
    struct Case {
        const char* what;
        const wchar_t* second_source;
        bool shown;
    };
    for (const Case& c :
         {Case{"its source deleted", L"V4", false}, Case{"its sources there", L"Ch1", true}}) {
        SCOPED_TRACE(c.what);
        Add_Channels_With(3, [&](InputChannel& row, int i) {
            ASSERT_EQ(row.Set_Value(L"DecimalPlaces", 0), S_OK);
            ASSERT_EQ(row.Set_Value(L"ChannelType", i == 2 ? 0 : 1), S_OK);
            if (i == 2) {
                ASSERT_EQ(row.Set_Value(L"Channel1", std::wstring(L"Ch0")), S_OK);
                ASSERT_EQ(row.Set_Value(L"Channel2", std::wstring(c.second_source)), S_OK);
            }
        });
        Group(0, {2});
        Show_Group(0);
        ASSERT_EQ(page->SetSamplingRate(100), 0);
        ASSERT_EQ(page->Update_Channel_Tiles(), 0);
        page->Reset_Statistics();
        for (int ch = 0; ch < 3; ++ch) Write(ch, 3.3);
        ASSERT_NO_FATAL_FAILURE(Delivered());
        ASSERT_EQ(page->Update_Live_Values(), 0);
        EXPECT_EQ(Data(0), L"3");
        EXPECT_EQ(Data(2), c.shown ? L"3" : L"");
        EXPECT_EQ(page->Channel_Statistics(2).m_SampleCount, c.shown ? 1 : 0);
        EXPECT_EQ(page->Live_Columns()[0].fresh, c.shown ? 1U : 0U);
    }
    // Ch0's place taken by another channel: its "3" is gone until the new channel's value.
    ASSERT_EQ(page->Get_Channel_Row(0)->Set_Value(L"InputType", std::wstring(L"Current")), S_OK);
    ASSERT_EQ(page->Update_Channel_Tiles(), 0);
    EXPECT_EQ(Data(0), L"");
    Write(0, -0.16);
    ASSERT_NO_FATAL_FAILURE(Delivered());
    ASSERT_EQ(page->Update_Live_Values(), 0);
    EXPECT_EQ(Data(0), L"0");
}

// A rebuild of the time labels asked of one home page is that page's, taken once at its next live
// update: a second page (the one a restart of the screen makes) neither takes it nor loses its own.
TEST_F(Live_View, ATimeLabelRebuildAskedOfOnePageIsThatPagesOnly) {
    const auto other = MainPage::Create_From_Markup(home_test::Element_Markup());
    ASSERT_TRUE(other);
    page->Request_Time_Axis_Refresh();
    EXPECT_EQ(other->Update_Time_Axis(true), 0) << "the other page took this page's rebuild";
    EXPECT_EQ(page->Update_Time_Axis(false), 0) << "not before a live update is due";
    EXPECT_EQ(page->Update_Time_Axis(true), 1);
    EXPECT_EQ(page->Update_Time_Axis(true), 0) << "once per request";
    other->Request_Time_Axis_Refresh();
    EXPECT_EQ(page->Update_Time_Axis(true), 0);
    EXPECT_EQ(other->Update_Time_Axis(true), 1);
}

// A clock frozen at a local time, made before the page so that the page's timers run on it.
platform::File_Time Utc_Of_Local(std::uint16_t h, std::uint16_t m, std::uint16_t s, std::uint16_t ms) {
    platform::System_Time local{2026, 3, 0, 12, h, m, s, ms};
    platform::File_Time file_time = 0;
    EXPECT_TRUE(platform::System_Time_To_File_Time(local, file_time));
    return platform::Local_File_Time_To_File_Time(file_time);
}

class Live_View_At_Ten : public Live_View {
protected:
    platform::testing::Test_Clock clock{Utc_Of_Local(10, 2, 7, 250)};

    // The live graph the page makes, opened by its view button, on the time scale whose caption
    // its time-scale button shows (the page's own restore of a stored scale writes it so).
    // The waveform view with the time scale chosen by its button, as the operator chooses it.
    void Show_Graph(std::wstring_view scale_button) {
        if (!page->Sub<::Graph>()) {
            ASSERT_TRUE(Touch_On(L"Waveform"));
        }
        ASSERT_TRUE(page->Sub<::Graph>());
        Test_Driver graph(page->Sub<::Graph>());
        // The scales' panel stays open after a choice, until its button is touched again.
        const auto button = graph.Find(scale_button);
        if (!button || !button->Is_Effectively_Visible()) {
            ASSERT_TRUE(graph.Click(L"RescaleGraph"));
        }
        ASSERT_TRUE(graph.Click(scale_button)) << platform::To_Utf8(std::wstring(scale_button));
    }

    std::array<std::wstring, 6> Labels() const {
        std::array<std::wstring, 6> texts;
        for (int k = 0; k < 6; ++k) {
            auto label = std::dynamic_pointer_cast<TextBlock>(
                page->Sub<::Graph>()->Find_In_Scope(L"Time" + std::to_wstring(k + 1)));
            if (label) texts[static_cast<std::size_t>(k)] = label->Get_Text();
        }
        return texts;
    }
};

TEST_F(Live_View_At_Ten, TimeLabelsFollowTheScaleTheClockAndItsFormatAndTheGroup) {
    using Labels_Of = std::array<std::wstring, 6>;
    Group(0, {1});
    ASSERT_EQ(page->Groups().Current_Group(), 0);  // the group shown at the start
    page->Set_Time_Format(1);
    Show_Graph(L"_5min");
    ASSERT_EQ(page->Update_Time_Axis_Labels(-1), 0);
    EXPECT_EQ(Labels(),
              (Labels_Of{L"09:37:07", L"09:42:07", L"09:47:07", L"09:52:07", L"09:57:07", L"10:02:07"}));

    // The hour is the clock's, whatever the status bar still shows: its text lags a format change.
    // The scale's caption names the hour in the language's word (German's table says "1 Stunde /
    // div"): the labels follow the scale chosen, not the caption's word.
    Show_Graph(L"_1hr");
    page->Sub<::Graph>()->Set_Time_Scale_Text(L"1 Stunde / div ");
    page->Set_Time_Format(0);
    ASSERT_EQ(page->Update_Time_Axis_Labels(1), 0);
    EXPECT_EQ(Labels(), (Labels_Of{L"10:02", L"11:02", L"12:02", L"01:02", L"02:02", L"03:02"}));
    page->Set_Time_Format(1);
    ASSERT_EQ(page->Update_Time_Axis_Labels(1), 0);
    EXPECT_EQ(Labels(), (Labels_Of{L"10:02", L"11:02", L"12:02", L"13:02", L"14:02", L"15:02"}));

    Show_Graph(L"_400ms");
    ASSERT_EQ(page->Update_Time_Axis_Labels(1), 0);
    EXPECT_EQ(Labels()[1].size(), 12u) << platform::To_Utf8(Labels()[1]);

    Show_Group(2);  // no channel
    ASSERT_EQ(page->Update_Time_Axis_Labels(1), 0);
    EXPECT_EQ(Labels(), Labels_Of{});
}

}  // namespace mainpage_live_test
