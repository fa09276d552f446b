// The settings stored from the pages' controls. The pages are touched as an operator touches them
// (typing, picking entries, checking) on the page's own markup; their lists get the entries that
// the pages' classes give them. Then the round trip of every kind of setting: stored by the
// settings library, loaded into the pages, saved back from the pages, and the user's files
// compared byte for byte with what the library wrote.

#include <gtest/gtest.h>

#include "common/Named_Objects.h"
#include "platform/clock/Test_Clock.h"
#include "settings/Record_Text.h"
#include "ui/core/Message_Texts.h"
#include "ui/device/Date_Time_Rules.h"
#include "ui/home/Home_Events.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/home/testing/Settings_Page_Test_Support.h"
#include "ui/review/Graph.h"
#include "ui/setup/Data_Range_Rules.h"

namespace mainpage_settings_save_test {

using namespace platform::xaml;

class Home_Settings_Save : public home_test::Settings_Pages {
protected:
    // Set-up steps for states only a long chain reaches (the tab a device-settings page was opened
    // under, the channel slots and rows and the group memberships a user's settings read in
    // give): written here, in one place.
    void Opened_Under_Tab(int tab) { home_test::Settings_State_Steps::Device_Settings_Tab_Open(*page, tab); }
    void No_Slot_Used() { page->Free_All_Slots(); }
    void Channel_Rows_Added(std::initializer_list<const wchar_t*> names) {
        if (!page->Channel_Rows()) home_test::Settings_State_Steps::Empty_Channel_Rows(*page);
        for (const wchar_t* name : names) {
            auto row = std::make_shared<InputChannel>();
            ASSERT_EQ(row->InitializeProperties(), S_OK);
            ASSERT_EQ(row->Set_Value(L"ChannelName", std::wstring(name)), S_OK);
            (*page->Channel_Rows())->Append(row);
        }
    }
    void In_Group(int group, int channel) { page->Set_Group_Member(group, channel, 1); }
};

TEST_F(Home_Settings_Save, ChannelFieldsFromTheWizardPages) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    struct Case {
        const char* what;
        bool physical;
        int input_type, sensor_type, number_entry;
        const wchar_t* zero_adjust;
        // Typed as a voltage input's own unit before the input is chosen; nullptr: the unit list's
        // entry counts.
        const wchar_t* custom_unit;
        int channel_type, channel_number, virtual_index;
        float scale_a, zero;
        const wchar_t* unit;
    };
    const Case cases[] = {
        // The data range page builds the unit list of the channel's input: a frequency's second
        // unit is KHz, a math channel's (Temperature, Metric) is K.
        {"digital input on entry 2", true, 4, 0, 2, L"", nullptr, 1, 18, -1, 1.0F, 0.0F, L"KHz"},
        {"virtual channel", false, 2, 0, 5, L"12abc", nullptr, 0, -1, 3, 2.5F, 12.0F, L"K"},
        {"voltage with the virtual section filled", true, 2, 0, 5, L"  -0.5", L"psi", 1, 5, -1, 1.0F, -0.5F,
         L"psi"},
        // An empty unit is stored empty.
        {"digital of sensor type 2 keeps no unit", true, 4, 2, 1, L"", L"psi", 1, 17, -1, 1.0F, 0.0F, L""},
    };
    // A 16-input device; the wizard offers the virtual section with two channels listed.
    home_test::Settings_State_Steps::Model_Reported(*page, 2);
    ASSERT_EQ(page->Get_Model_Number(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mapper->Channel_Param_Delete({});
        No_Slot_Used();
        ASSERT_NO_FATAL_FAILURE(Channel_Rows_Added({L"Volts", L"Door"}));
        // The wizard opened on those channels: its math section offers them as sources. Its
        // range page is shown beside it (the one opener), for the boxes typed in turn below.
        const auto setup = Open_Page<::AddChannel_InputSetup>();
        const auto range = page->Open_Sub<::AddChannel_DataRange>();
        ASSERT_TRUE(setup && range);
        Test_Driver input(setup), data(range);
        // The virtual section filled first, then (for a physical channel) left for the physical one.
        ASSERT_TRUE(input.Set_Checked(L"Virtual_Math", true));
        ASSERT_TRUE(input.Select(L"VirtualChannelNumberComboBox", 3));
        ASSERT_TRUE(input.Select(L"Channel1", 0));
        ASSERT_TRUE(input.Select(L"Channel2", 1));
        ASSERT_TRUE(input.Select(L"Operator", 2));
        ASSERT_TRUE(input.Retype(L"CHALinearScaleConstTextbox", L"2.5"));
        ASSERT_TRUE(input.Clear(L"CHBLinearScaleConstTextbox"));
        // The zero is typed while the range page shows it: a digital input's state hides it. The
        // box's filter keeps what makes a number of what is typed.
        const auto type_zero = [&] {
            ASSERT_TRUE(data.Clear(L"ZeroAdjust"));
            (void)data.Type(L"ZeroAdjust", c.zero_adjust);
        };
        ASSERT_NO_FATAL_FAILURE(type_zero());
        if (c.physical) {
            ASSERT_TRUE(input.Set_Checked(L"Physical_Input", true));
            if (c.custom_unit) {
                ASSERT_TRUE(input.Select(L"InputType", 2));
                ASSERT_TRUE(data.Select(L"InputUnitType", data_range::Custom_Unit_Family));
                ASSERT_TRUE(data.Retype(L"CustomEnggUnits", c.custom_unit));
            }
            ASSERT_TRUE(input.Select(L"InputType", c.input_type));
            if (c.input_type != 2 && c.input_type != 3) {  // voltage and current have no sensor to choose
                ASSERT_TRUE(input.Select(L"SensorType", c.sensor_type));
            }
            ASSERT_TRUE(input.Select(L"ChannelNumber", c.number_entry));
        }
        ASSERT_TRUE(input.Retype(L"ChannelName", L"Probe"));
        // A resettable counter shows no unit list; the others keep one decimal in their number boxes.
        if (range->Find<ComboBox>(L"EnggUnit")->Is_Effectively_Visible()) {
            ASSERT_TRUE(data.Select(L"EnggUnit", 1));
        }
        (void)data.Select(L"DecimalPlaces", 1);  // the frequency state hides it
        if (range->Find<TextBox>(L"ZeroAdjust")->Is_Effectively_Visible()) {
            ASSERT_NO_FATAL_FAILURE(type_zero());
        }

        page->Save_Channel_Parameters(-1);
        const Param_Store::Channel_Parameters stored = Stored_Channel(0);
        EXPECT_EQ(Param_Store::Record_Text(stored.Channel_Name), L"Probe");
        EXPECT_EQ(stored.Channel_Type, c.channel_type);
        EXPECT_EQ(stored.Channel_Number, c.channel_number);
        EXPECT_EQ(stored.Virtual_Channel_Number, c.virtual_index);
        EXPECT_EQ(stored.Scale_A, c.scale_a);
        EXPECT_EQ(stored.Scale_B, c.physical ? 1.0F : 0.0F) << "an empty scale text is 0";
        // The library writes an empty text as its "none".
        EXPECT_EQ(Param_Store::Record_Text(stored.Source_Channel_A), c.physical ? L"X" : L"Volts");
        EXPECT_EQ(stored.Math_Operator, c.physical ? 0 : 2);
        EXPECT_EQ(stored.Zero_Adjust, c.zero);
        EXPECT_EQ(Param_Store::Record_Text(stored.Custom_Unit), c.unit);
        for (const std::uint8_t flag : stored.Channel_Group)
            EXPECT_EQ(flag, 0) << "a new channel is in no group";
    }
}

TEST_F(Home_Settings_Save, AnEditedChannelKeepsItsThresholdsAndTakesItsDisplayGroups) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    Store_Channels();
    Param_Store::Threshold_Parameters threshold;
    threshold.Channel_Number = 17;
    threshold.Condition = 0;
    threshold.Upper_Level = 1;
    ASSERT_EQ(mapper->Threshold_Param_Set(threshold, -1, true), 0);
    threshold.Condition = 1;
    ASSERT_EQ(mapper->Threshold_Param_Set(threshold, -1, false), 0);
    const Param_Store::Channel_Parameters before = Stored_Channel(1);
    ASSERT_NE(Param_Store::Record_Text(before.Start_Threshold_Text), L"X");
    In_Group(1, 1);
    In_Group(3, 1);

    auto setup = Open_Page<::AddChannel_InputSetup>();
    ASSERT_TRUE(Open_Page<::AddChannel_DataRange>() && setup);
    Test_Driver input(setup);
    ASSERT_TRUE(input.Set_Checked(L"Physical_Input", true));
    ASSERT_TRUE(input.Select(L"InputType", 4));
    ASSERT_TRUE(input.Select(L"ChannelNumber", 1));
    ASSERT_TRUE(input.Type(L"ChannelName", L"Gate"));
    page->Save_Channel_Parameters(1);

    const Param_Store::Channel_Parameters after = Stored_Channel(1);
    EXPECT_EQ(Param_Store::Record_Text(after.Channel_Name), L"Gate");
    EXPECT_EQ(Param_Store::Record_Text(after.Start_Threshold_Text),
              Param_Store::Record_Text(before.Start_Threshold_Text));
    EXPECT_EQ(Param_Store::Record_Text(after.Stop_Threshold_Text),
              Param_Store::Record_Text(before.Stop_Threshold_Text));
    EXPECT_EQ(Param_Store::Record_Text(after.Alarm_Text_1), L"X");
    const std::uint8_t groups[] = {0, 1, 0, 1};
    for (std::size_t g = 0; g < 4; ++g) EXPECT_EQ(after.Channel_Group[g], groups[g]) << g;
    auto start = std::make_unique<Param_Store::Threshold_Parameter_List>();
    (void)mapper->Initialize_Threshold(true, *start);
    ASSERT_EQ(start->Count, 1);
    EXPECT_EQ(start->Records[0].Upper_Level, 1.0F);
}

TEST_F(Home_Settings_Save, ThresholdLevelsFromTheRowText) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    Store_Channels();
    // The editor offers the channels of the page's rows, as after the log-in's reload.
    page->Getchannel_Parameter_List(*mapper->Initialize_Channel());
    // The threshold list that offers the editor: a start trigger that waits for thresholds.
    home_testing::Store_Threshold_Trigger(true, false);
    auto entry = Open_Page<::TriggerSettings_AddThreshold>();
    ASSERT_TRUE(entry);
    Test_Driver driver(entry);
    ASSERT_TRUE(driver.Select(L"ThresholdChannelSelect", 0));  // the voltage input: the four types
    struct Case {
        int condition;
        const wchar_t* text;
        float lower, upper;
    };
    const Case cases[] = {
        // clang-format off
        {2, L"1.00-2.00", 1, 2},
        {3, L"-5.00-3.00", -5, 3},
        {3, L"1.00--2.00", 1, -2},
        {0, L"7.50", 0, 7.5F},
        {1, L"-2.25", -2.25F, 0},
        {0, L"", 0, 0},
        {2, L"abc", 0, 0},
        // clang-format on
    };
    int index = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::To_Utf8(c.text));
        ASSERT_TRUE(driver.Select(L"ThresholdType", c.condition));
        Threshold row;
        ASSERT_EQ(row.Initialize(L"1", L"Volts", L"", c.text), S_OK);
        page->Save_Threshold_Parameters(index, &row, true);
        index = 0;  // the channel's one start threshold is replaced from now on
        auto start = std::make_unique<Param_Store::Threshold_Parameter_List>();
        (void)mapper->Initialize_Threshold(true, *start);
        ASSERT_EQ(start->Count, 1);
        EXPECT_EQ(start->Records[0].Channel_Number, 0) << "the channel chosen on the page";
        EXPECT_EQ(start->Records[0].Condition, c.condition);
        EXPECT_EQ(start->Records[0].Lower_Level, c.lower);
        EXPECT_EQ(start->Records[0].Upper_Level, c.upper);
    }
    // A digital input offers no type: its count is the lower level, under no condition.
    ASSERT_TRUE(driver.Select(L"ThresholdChannelSelect", 1));
    ASSERT_EQ(entry->Find<Items_Control>(L"ThresholdType")->Item_Count(), 0u);
    Threshold count;
    ASSERT_EQ(count.Initialize(L"D2", L"Door", L"", L"3"), S_OK);
    page->Save_Threshold_Parameters(-1, &count, true);
    auto start = std::make_unique<Param_Store::Threshold_Parameter_List>();
    (void)mapper->Initialize_Threshold(true, *start);
    ASSERT_EQ(start->Count, 2);
    EXPECT_EQ(start->Records[1].Channel_Number, 17);
    EXPECT_EQ(start->Records[1].Condition, -1);
    EXPECT_EQ(start->Records[1].Lower_Level, 3.0F);
    EXPECT_EQ(start->Records[1].Upper_Level, 0.0F);
    const std::string stored = Config_File(L"/ChannelConf.txt");
    page->Save_Threshold_Parameters(-1, nullptr, false);
    EXPECT_EQ(Config_File(L"/ChannelConf.txt"), stored) << "no row, nothing stored";
}

TEST_F(Home_Settings_Save, AnAlarmIsStoredDisabledAndItsRowsAreRebuilt) {
    Store_Channels();
    // The editor's boxes take the decimals of the channel row chosen (two here).
    if (const auto channels = mapper->Initialize_Channel()) page->Getchannel_Parameter_List(*channels);
    auto engine_told = platform::Named_Event::Create_Or_Open(named_objects::Alarm_State_Change);
    ASSERT_TRUE(engine_told);
    auto alarm_page = Open_Page<::AddAlarm>();
    ASSERT_TRUE(alarm_page);
    Test_Driver driver(alarm_page);
    struct Case {
        int type;
        int output;  // 0: no output checked
        bool latch;
        float upper, lower;
    };
    // Both texts are typed every time: the type decides which the record takes.
    const Case cases[] = {{1, 3, true, 0.0F, -2.5F}, {2, 0, false, 9.0F, -2.5F}};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(driver.Select(L"ChannelListAlarm", 0));
        // Every box typed under a window type, which shows them all; the type chosen then hides
        // those it does not read, and they keep their texts.
        ASSERT_TRUE(driver.Select(L"AlarmType", 2));
        for (const auto& [box, text] :
             {std::pair{L"AlarmHighThreshold", L"9"}, std::pair{L"AlarmLowThreshold", L"-2.5"},
              std::pair{L"AlarmHysteresis", L"0.25"}}) {
            ASSERT_TRUE(driver.Retype(box, text)) << platform::To_Utf8(box);
        }
        ASSERT_TRUE(driver.Select(L"AlarmType", c.type));
        ASSERT_TRUE(driver.Set_Checked(
            c.output != 0 ? L"AlarmOutput" + std::to_wstring(c.output) : std::wstring(L"AlarmOutputNone"),
            true));
        ASSERT_TRUE(driver.Set_Checked(L"AlarmLatching", c.latch));
        ASSERT_TRUE(driver.Set_Checked(L"AlarmBuzzer", true));
        page->Save_Alarm_Parameters(-1);

        Param_Store::Alarm_Parameter_List alarms;
        (void)mapper->Alarm_Parameter_List_Get(alarms);
        ASSERT_EQ(alarms.Count, static_cast<int>(k + 1));
        const Param_Store::Alarm_Parameters& stored = alarms.Records[k];
        EXPECT_EQ(stored.Alarm_Type, c.type);
        EXPECT_EQ(stored.Alarm_Output, c.output);
        EXPECT_EQ(stored.Latch, c.latch ? 1 : 0);
        EXPECT_EQ(stored.Buzzer, 1);
        EXPECT_EQ(stored.Enable, 0);
        EXPECT_EQ(stored.Upper_Limit, c.upper);
        EXPECT_EQ(stored.Lower_Limit, c.lower);
        EXPECT_EQ(stored.Hysteresis, 0.25F);
        EXPECT_EQ(stored.Channel_Number, 0);
        // The rows are rebuilt and the engine is told to read the alarms' states again.
        ASSERT_EQ((*page->Alarm_Rows())->Size(), k + 1);
        EXPECT_EQ((*page->Alarm_Rows())->Get(k)->Get_Text(L"AlarmStatus"), L"Disabled");
        EXPECT_EQ(engine_told.Wait(0), platform::Wait_Result::Signalled);
    }
}

TEST_F(Home_Settings_Save, TriggerTimesWeekDaysAndTheHalfOfTheDay) {
    // Without the page nothing is stored.
    page->Save_Trigger_Parameters();
    EXPECT_EQ(Config_File(L"/TriggerConf.txt"), "<missing>");

    platform::testing::Test_Clock clock;
    auto trigger = Open_Page<::TriggerSettings>();
    ASSERT_TRUE(trigger);
    Test_Driver driver(trigger);
    struct Case {
        const char* what;
        int local_hour, time_format, start_event;
        int am_pm, weekday;
    };
    const Case cases[] = {
        {"24-hour clock in the afternoon", 14, 1, 3, 4, 3},
        {"24-hour clock in the morning", 9, 1, 3, 3, 3},
        {"12-hour clock: the list's choice", 14, 0, 3, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::System_Time local = platform::Get_Local_Time();
        local.wHour = static_cast<std::uint16_t>(c.local_hour);
        local.wMinute = 5;
        ASSERT_TRUE(platform::Set_Local_Time(local));
        page->Set_Time_Format(c.time_format);
        // Chosen afresh, so that the type shows its AM/PM list for the clock format.
        ASSERT_TRUE(driver.Select(L"StartTriggerType", 0));
        ASSERT_TRUE(driver.Select(L"StartTriggerType", c.start_event));
        ASSERT_TRUE(driver.Select(L"StopTriggerType", 4));
        ASSERT_TRUE(driver.Set_Checked(L"StartWe", true));
        ASSERT_TRUE(driver.Set_Checked(L"StopAlarmOutput2", true));
        // The list is there to choose from under the 12-hour clock only.
        if (c.time_format == 0) {
            ASSERT_TRUE(driver.Select(L"Start_AM_PM_Selector", 1));
        }
        for (const auto& [box, text] :
             {std::pair{L"hour", L"7"}, std::pair{L"min", L"30"}, std::pair{L"sec", L"15"}}) {
            ASSERT_TRUE(driver.Retype(box, text)) << platform::To_Utf8(box);
        }
        page->Save_Trigger_Parameters();
        const Param_Store::Trigger_Parameter_List stored = reader.Initialize_Trigger(true);
        ASSERT_EQ(stored.Count, 1);
        const Param_Store::Trigger_Parameters& record = stored.Records[0];
        EXPECT_EQ(record.Event_Type[0], c.start_event);
        EXPECT_EQ(record.AM_PM[0], c.am_pm);
        EXPECT_EQ(record.Weekday[0], c.weekday);
        EXPECT_EQ(record.Hour[0], 7);
        EXPECT_EQ(record.Minute[0], 30);
        EXPECT_EQ(record.Second[0], 15);
        EXPECT_EQ(record.Alarm_Output[1], 2);
        EXPECT_EQ(record.Threshold_Logical_Operation[0], 0);
        EXPECT_EQ(record.Threshold_Logical_Operation[1], 0);
    }
}

TEST_F(Home_Settings_Save, DataSessionLanguageAndScreenOptionEdges) {
    // Without their pages: no data session is stored (the file keeps what the log-in gave the
    // new user); the screen options store their defaults and say so; the language stores a
    // record of zeros.
    const std::string first_session = Config_File(L"/DataSessionConf.txt");
    page->Data_Session_Save_Parameters();
    EXPECT_EQ(Config_File(L"/DataSessionConf.txt"), first_session);
    page->Screen_Option_Save_Parameters();
    Param_Store::Screen_Option_Parameter_List options;
    EXPECT_TRUE(reader.Initialize_ScreenOption(options));
    EXPECT_EQ(options.Records[0].Brightness, 100);
    EXPECT_EQ(options.Records[0].Screen_Timeout, 0);
    std::wstring saved;
    (void)Get_Message_Text(L"15014", saved);
    EXPECT_EQ(saved, L"Display settings saved.");
    EXPECT_EQ(Info_Text(), saved);

    auto session = Open_Page<::DataSessionSettings>();
    ASSERT_TRUE(session);
    Test_Driver session_driver(session);
    ASSERT_TRUE(session_driver.Select(L"SamplingRate", 4));
    ASSERT_TRUE(session_driver.Set_Checked(L"IIR_None", true));
    // The names stored are the entries the lists show; the logging rate follows the sampling
    // rate up, never faster than it.
    const auto shown = [&](std::wstring_view list) {
        return page_elements::Text_Of(session->Find<Items_Control>(list));
    };
    EXPECT_EQ(shown(L"SamplingRate"), L"5 Samples/Sec");
    page->Data_Session_Save_Parameters();
    const Param_Store::Data_Session_Parameter_List sessions = reader.Initialize_Data_Session(true);
    EXPECT_EQ(sessions.Records[0].Sampling_Rate_Index, 4);
    EXPECT_EQ(Param_Store::Record_Text(sessions.Records[0].Sampling_Rate_Name), shown(L"SamplingRate"));
    EXPECT_EQ(sessions.Records[0].Logging_Rate_Index, 4);
    EXPECT_EQ(Param_Store::Record_Text(sessions.Records[0].Logging_Rate_Name), shown(L"LoggingRate"));
    EXPECT_EQ(sessions.Records[0].Input_Filter, 2) << "neither 50 Hz nor 60 Hz";

    auto screen = Open_Page<::DeviceSettings_ScreenOpt>();
    ASSERT_TRUE(screen);
    Test_Driver screen_driver(screen);
    ASSERT_TRUE(screen_driver.Select(L"ScreenTimeout", 5));
    ASSERT_TRUE(screen_driver.Drag_To(L"BrightnessSlide", 73.9));
    page->Screen_Option_Save_Parameters();
    EXPECT_EQ(page->Countdowns().Auto_Lock_Ticks(), 0.0F) << "never lock";
    EXPECT_TRUE(reader.Initialize_ScreenOption(options));
    EXPECT_EQ(options.Records[0].Brightness, 73);
    EXPECT_EQ(options.Records[0].Screen_Timeout, 5);

    // Mid-morning: the save's pauses between the time-format events move the clock on, and the
    // date it sets must be the one read back.
    platform::testing::Test_Clock clock{home_test::Utc_Of_Local({2026, 6, 0, 15, 10, 2, 20, 0})};
    auto language = Open_Page<::DeviceSettings_Language>();
    ASSERT_TRUE(language);
    // The year list is the load's: it needs a stored record.
    ASSERT_EQ(mapper->Language_Configuration_Set(Param_Store::Language_Parameters{}, -1), 0);
    page->Language_Load_Parameters();
    Test_Driver language_driver(language);
    // A leap year of the list, whose February offers the 29th; 2016 has it as well.
    int leap = 0;
    while (!date_time::Is_Leap_Year(platform::Get_Local_Time().wYear + leap)) ++leap;
    ASSERT_TRUE(language_driver.Select(L"Year", leap));
    ASSERT_TRUE(language_driver.Select(L"Month", 1));
    ASSERT_TRUE(language_driver.Select(L"Day", 28));
    ASSERT_TRUE(language_driver.Set_Checked(L"TimeFormat_24", true));
    page->Language_Save_Parameters(true);
    const Param_Store::Language_Parameter_List languages = reader.Initialize_Language(true);
    EXPECT_EQ(languages.Records[0].Year, 2016);
    EXPECT_TRUE(languages.Records[0].Clock_24_Hour);
    EXPECT_EQ(page->Time_Format(), 1);
    const platform::System_Time now = platform::Get_Local_Time();
    EXPECT_EQ(now.wYear, 2016);
    EXPECT_EQ(now.wMonth, 2);
    EXPECT_EQ(now.wDay, 29);
}

// One channel on the live graph, a few samples drawn every 100 ms: the chart is filling.
Graph* Filling_Graph(MainPage& page, Configuration_Setting_Mapper& mapper) {
    Param_Store::Channel_Parameters oven;
    oven.Channel_Type = 1;
    oven.Input_Type = 2;
    oven.Channel_Number = 0;
    oven.Channel_Group[0] = 1;
    EXPECT_TRUE(Param_Store::Set_Record_Text(oven.Channel_Name, L"Oven"));
    EXPECT_EQ(mapper.Channel_Param_Set(oven, -1), 0);
    page.Getchannel_Parameter_List(*mapper.Initialize_Channel());
    page.Choose_Group(0);
    EXPECT_EQ(page.Update_Channel_Tiles(), 0);
    EXPECT_GT(page.Groups().Displayed_Channel_Count(), 0);
    auto* graph = dynamic_cast<Graph*>(page.Sub<::Graph>().get());
    if (graph == nullptr || !graph->Find<TextBlock>(L"Time1") || !graph->Chart()) return nullptr;
    EXPECT_EQ(page.SetSamplingRate(100), 0);
    for (int s = 0; s < 5; ++s) {
        {
            std::lock_guard guard(page.Live_Columns_Lock());
            page.Live_Columns()[0].values.assign(1, 1.0);
            page.Live_Columns()[0].fresh = 1;
        }
        EXPECT_EQ(page.Refresh_Graph_And_Statistics(), 0);
    }
    EXPECT_GT(graph->Chart()->Current_Point(), 0);
    EXPECT_FALSE(graph->Chart()->Is_Scrolling());
    return graph;
}

// The label's field at the offset ("hh:mm:ss"), -1 where it reads otherwise.
int Label_Field(const Graph& graph, std::size_t offset) {
    const std::wstring text = graph.Find<TextBlock>(L"Time1")->Get_Text();
    return text.size() == 8 ? std::stoi(text.substr(offset, 2)) : -1;
}

// A new clock saved on the General tab moves the live graph's time labels to it at once, while
// the chart is still filling (a scrolling chart moves its labels every tenth tick anyway).
TEST_F(Home_Settings_Save, SavingANewClockRebuildsTheLiveGraphsTimeLabels) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    Graph* graph = Filling_Graph(*page, *mapper);
    ASSERT_TRUE(graph);
    ASSERT_FALSE(HasFailure());
    // Its first label reads "hh:mm:ss" at 1 s a division.
    ASSERT_TRUE(Eventually([&] { return graph->Find<TextBlock>(L"Time1")->Get_Text().size() == 8; }))
        << "the channel's labels";
    // A rebuild asked for before the save is taken now, on the old clock.
    (void)page->Update_Time_Axis(true);

    ASSERT_TRUE(Touch_On(L"Home_Settings"));
    ASSERT_TRUE(Test_Driver(page).Click(L"DeviceSetting"));
    ASSERT_TRUE(page->Sub<::DeviceSettings_Language>());
    const int minute = (platform::Get_Local_Time().wMinute + 30) % 60;
    ASSERT_TRUE(Test_Driver(page->Sub<::DeviceSettings_Language>()).Select(L"Time_Minute", minute));
    ASSERT_TRUE(Test_Driver(page).Click(L"DeviceSettings_Save"));
    const auto near_minute = [minute](int m) { return m == minute || m == (minute + 1) % 60; };
    EXPECT_TRUE(near_minute(platform::Get_Local_Time().wMinute));
    EXPECT_TRUE(Eventually([&] { return near_minute(Label_Field(*graph, 3)); }))
        << "labels on the old clock: " << platform::To_Utf8(graph->Find<TextBlock>(L"Time1")->Get_Text());
    EXPECT_EQ(graph->Chart()->Current_Point(), 0) << "the chart fills again from the new time";
}

// In the afternoon, the General tab switched from the 12-hour to the 24-hour clock: the graph's
// labels read the 24-hour hour at once, not when the chart next scrolls.
TEST_F(Home_Settings_Save, TheTwentyFourHourClockReachesTheGraphsLabelsAtOnce) {
    platform::testing::Test_Clock clock{home_test::Utc_Of_Local({2026, 6, 0, 15, 15, 10, 0, 0})};
    Param_Store::Language_Parameters twelve;
    twelve.Clock_24_Hour = false;
    ASSERT_EQ(mapper->Language_Configuration_Set(twelve, -1), 0);
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    page->Set_Time_Format(0);
    Graph* graph = Filling_Graph(*page, *mapper);
    ASSERT_TRUE(graph);
    ASSERT_FALSE(HasFailure());
    // Its first label reads "hh:mm:ss" at 1 s a division.
    // The page's timers run on the test clock.
    ASSERT_TRUE(Eventually([&] {
        clock.Advance(std::chrono::milliseconds(100));
        return graph->Find<TextBlock>(L"Time1")->Get_Text().size() == 8;
    })) << "the channel's labels";
    // A rebuild asked for before the save is taken now, on the old clock.
    (void)page->Update_Time_Axis(true);
    EXPECT_EQ(Label_Field(*graph, 0), 3) << platform::To_Utf8(graph->Find<TextBlock>(L"Time1")->Get_Text());

    ASSERT_TRUE(Touch_On(L"Home_Settings"));
    ASSERT_TRUE(Test_Driver(page).Click(L"DeviceSetting"));
    ASSERT_TRUE(page->Sub<::DeviceSettings_Language>());
    ASSERT_TRUE(Test_Driver(page->Sub<::DeviceSettings_Language>()).Set_Checked(L"TimeFormat_24", true));
    ASSERT_TRUE(Test_Driver(page).Click(L"DeviceSettings_Save"));
    EXPECT_EQ(platform::Get_Local_Time().wHour, 15);
    EXPECT_TRUE(Eventually([&] {
        clock.Advance(std::chrono::milliseconds(100));
        return Label_Field(*graph, 0) == 15;
    })) << "labels on the 12-hour clock: "
        << platform::To_Utf8(graph->Find<TextBlock>(L"Time1")->Get_Text());
}

TEST_F(Home_Settings_Save, LeavingTheScreenOptionsOrDisplayTabStoresWhatItShows) {
    for (const auto& [tab, timeout] : {std::pair{15, 3}, std::pair{12, 1}}) {
        auto screen = Open_Page<::DeviceSettings_ScreenOpt>();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(Test_Driver(screen).Select(L"ScreenTimeout", timeout));
        // Then the display tab, for the second case.
        if (tab == 12) {
            ASSERT_TRUE(Open_Page<::DeviceSettings_Contrast>());
        }
        // A message still up from the case before is touched away.
        if (Shown(L"Home_Info")) {
            ASSERT_TRUE(Touch_On(L"Home_InfoMessage"));
        }
        ASSERT_EQ(Info_Text(), L"");
        Opened_Under_Tab(tab);
        EXPECT_EQ(page->Close_Device_Settings(), 0);
        Param_Store::Screen_Option_Parameter_List options;
        EXPECT_TRUE(reader.Initialize_ScreenOption(options));
        EXPECT_EQ(options.Records[0].Screen_Timeout, timeout) << tab;
        EXPECT_EQ(Info_Text(), L"Display settings saved.") << tab;
    }
}

TEST_F(Home_Settings_Save, UsersFromTheUserPage) {
    // The user list as the page's start-up reads it.
    (void)mapper->Initialize_User();
    auto users = Open_Page<::UserManagement>();
    ASSERT_TRUE(users);
    ASSERT_TRUE(Test_Driver(page).Click(L"User_Add"));
    Test_Driver driver(users);
    struct Case {
        const wchar_t* name;
        const wchar_t* password;
        int role;
        int result;
    };
    const Case cases[] = {
        {L"anna", L"s3cret", 1, Param_Store::User_Success},
        {L"anna", L"other", 0, Param_Store::User_Name_Exists},
        {L"a-name-of-thirty-three-characters", L"pw", 1, Param_Store::User_Invalid_Input},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::To_Utf8(c.name));
        ASSERT_EQ(users->Clear_New_User_Fields(), 0);
        ASSERT_TRUE(driver.Type(L"UserName", c.name));
        ASSERT_TRUE(driver.Type(L"Password", c.password));
        ASSERT_TRUE(driver.Select(L"RoleList", c.role));
        EXPECT_EQ(page->User_Save_Parameters(), c.result);
    }
    const Param_Store::User_Parameter_List stored = mapper->Initialize_User();
    int found = 0;
    for (int i = 0; i < stored.Count; ++i) {
        const std::wstring name = Param_Store::Record_Text(stored.Records[i].User_Name);
        if (name == L"anna") {
            ++found;
            EXPECT_EQ(stored.Records[i].Role, 1);
        }
        EXPECT_NE(name.size(), 33u);
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(mapper->User_Login(L"anna", L"s3cret"), 0) << "the password typed is the one stored";
}

}  // namespace mainpage_settings_save_test
