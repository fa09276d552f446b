// Every kind of setting in a round trip on a device root: the settings library writes the user's
// files directly; the log-in reads them into the home page's rows; then one page at a time is
// opened by the touches that open it and filled from them, its stored settings are cleared and
// written again only from what the page holds (a channel from the wizard's pages as the list's Edit
// opens them, an alarm from its editor as Edit opens it, a threshold from its editor); each file
// must come out byte for byte as the library wrote it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock/Test_Clock.h"
#include "settings/Record_Text.h"
#include "ui/app/User_Controls.h"
#include "ui/home/Home_Events.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/home/testing/Settings_Page_Test_Support.h"
#include "ui/review/testing/Review_Page_Test_Support.h"

namespace mainpage_settings_round_trip_test {

using namespace platform::xaml;
using home_test::Settings_Pages;

constexpr std::array<std::wstring_view, 11> User_Files = {
    L"/ChannelConf.txt",       L"/AlarmConf.txt",        L"/TriggerConf.txt",  L"/StartThresholdConf.txt",
    L"/StopThresholdConf.txt", L"/DataSessionConf.txt",  L"/LanguageConf.txt", L"/ScreenOptionConf.txt",
    L"/CommunicationConf.txt", L"/EmailSettingConf.txt", L"/AboutConf.txt"};

constexpr std::array<std::wstring_view, 5> Detections = {L"High", L"Low", L"Window In", L"Window Out",
                                                         L"Open Sensor"};

template <std::size_t N>
int Position(const std::array<std::wstring_view, N>& table, const std::wstring& text) {
    const auto found = std::find(table.begin(), table.end(), text);
    return found == table.end() ? -1 : static_cast<int>(found - table.begin());
}

class Home_Settings_Round_Trip : public Settings_Pages {
protected:
    // What a device holds after its pages were used: channels of three kinds, alarms with every
    // flag, start and stop thresholds, a trigger, a data session, the clock and language, screen
    // options and a network setting.
    void Store_Directly(const platform::System_Time& now) {
        Param_Store::Channel_Parameters voltage;
        voltage.Channel_Type = 1;
        voltage.Input_Type = 2;
        voltage.Channel_Number = 0;
        voltage.Virtual_Channel_Number = -1;
        voltage.Color_Index = 7;
        voltage.Decimal_Places = 2;
        voltage.Input_Range = 3;
        voltage.Input_Range_Low = -10;
        voltage.Input_Range_High = 10;
        voltage.Display_Range_Low = -5;
        voltage.Display_Range_High = 5;
        voltage.Graph_Range_Low = -2.5F;
        voltage.Graph_Range_High = 2.5F;
        voltage.Zero_Adjust = 0.25F;
        voltage.Scale_Factor = 1.5F;
        voltage.Reset_Time = 60;
        voltage.Input_Unit_Type = 14;  // the voltage units: mV, V, kV
        voltage.Unit_Type = 1;
        voltage.Unit = 1;
        voltage.Filter = 3;
        ASSERT_TRUE(Param_Store::Set_Record_Text(voltage.Custom_Unit, L"V"));
        Param_Store::Channel_Parameters digital = voltage;
        digital.Input_Type = 4;
        digital.Channel_Number = 17;
        digital.Color_Index = 2;
        digital.Decimal_Places = 0;
        digital.Input_Range_Low = 0;
        digital.Input_Range_High = 1;
        digital.Zero_Adjust = 0;
        digital.Graph_Range_Low = -2;  // shown without decimals
        digital.Graph_Range_High = 2;
        digital.Reset_Time = 0;
        ASSERT_TRUE(
            Param_Store::Set_Record_Text(digital.Custom_Unit, L"KHz"));  // the frequency's second unit
        Param_Store::Channel_Parameters sum;
        sum.Channel_Type = 0;
        sum.Channel_Number = -1;
        sum.Input_Type = 0;
        sum.Virtual_Channel_Number = 3;
        sum.Decimal_Places = 1;
        sum.Math_Operator = 2;
        sum.Scale_A = 2.5F;
        sum.Scale_B = -1;
        sum.Unit_Type = 1;
        sum.Unit = 1;
        ASSERT_TRUE(Param_Store::Set_Record_Text(sum.Source_Channel_A, L"Volts"));
        ASSERT_TRUE(Param_Store::Set_Record_Text(sum.Source_Channel_B, L"Door"));
        ASSERT_TRUE(Param_Store::Set_Record_Text(sum.Custom_Unit, L"K"));  // temperature, metric
        for (auto* physical : {&voltage, &digital}) {
            ASSERT_TRUE(Param_Store::Set_Record_Text(physical->Source_Channel_A, L""));
            ASSERT_TRUE(Param_Store::Set_Record_Text(physical->Source_Channel_B, L""));
        }
        Param_Store::Channel_Parameters* channels[] = {&voltage, &digital, &sum};
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(Param_Store::Set_Record_Text(channels[i]->Channel_Name, home_test::Channel_Names[i]));
            ASSERT_EQ(mapper->Channel_Param_Set(*channels[i], -1), 0);
        }

        struct Alarm {
            int channel, type, output;
            float lower, upper, hysteresis;
            std::uint8_t screenshot, mail, buzzer, latch, sensor_check;
        };
        const Alarm alarms[] = {
            {0, 0, 2, 0, 4.5F, 0.5F, 1, 1, 0, 1, 1},
            {0, 3, 0, 1.5F, 3, 0.25F, 0, 0, 1, 0, 0},
            {1, 1, 4, -1, 0, 0, 0, 1, 1, 0, 1},
        };
        for (const Alarm& a : alarms) {
            Param_Store::Alarm_Parameters record;
            record.Channel_Index = a.channel;
            record.Channel_Number = channels[a.channel]->Channel_Number;
            record.Alarm_Type = a.type;
            record.Alarm_Output = a.output;
            record.Lower_Limit = a.lower;
            record.Upper_Limit = a.upper;
            record.Hysteresis = a.hysteresis;
            record.Screenshot = a.screenshot;
            record.Send_Mail = a.mail;
            record.Buzzer = a.buzzer;
            record.Latch = a.latch;
            record.Unused_Flag = a.latch;
            record.Sensor_Check = a.sensor_check;
            ASSERT_EQ(mapper->Alarm_Param_Set(record, -1), 0);
        }

        struct Level {
            int channel, condition;
            float lower, upper;
            bool start;
        };
        // The digital input's threshold as its editor makes it: a count in the lower level, no type.
        const Level levels[] = {{0, 2, -1.5F, 2, true}, {1, -1, 1, 0, true}, {0, 1, -3, 0, false}};
        for (const Level& l : levels) {
            Param_Store::Threshold_Parameters record;
            record.Channel_Number = channels[l.channel]->Channel_Number;
            record.Condition = l.condition;
            record.Lower_Level = l.lower;
            record.Upper_Level = l.upper;
            ASSERT_EQ(mapper->Threshold_Param_Set(record, -1, l.start), 0);
        }

        // The half of the day a trigger saved now under the 24-hour clock carries.
        const int half = now.wHour >= 12 ? 4 : 3;
        Param_Store::Trigger_Parameters trigger;
        trigger.Event_Type[0] = 3;
        trigger.Event_Type[1] = 2;
        trigger.Repeat = true;
        trigger.Weekday[0] = 4;
        trigger.Hour[0] = 14;
        trigger.Minute[0] = 30;
        trigger.AM_PM[0] = half;
        trigger.Hour[1] = 18;
        trigger.Second[1] = 5;
        trigger.AM_PM[1] = half;
        trigger.Day[1] = 4;
        trigger.Month[1] = 6;
        trigger.Year[1] = 1;
        ASSERT_EQ(mapper->Trigger_Param_Set(trigger), 0);

        Param_Store::Data_Session_Parameters session;
        session.Sampling_Rate_Index = 3;
        session.Logging_Rate_Index = 5;
        // The rate names as the page's own lists give them: the page fills its lists itself.
        ASSERT_TRUE(Param_Store::Set_Record_Text(session.Sampling_Rate_Name, L"10 Samples/Sec"));
        ASSERT_TRUE(Param_Store::Set_Record_Text(session.Logging_Rate_Name, L"1 Sample/Sec"));
        session.Logging_Mode = 1;
        session.File_Type = 1;
        session.Storage_Field = 0;
        session.File_Creation = 1;
        session.File_Naming = 1;
        session.Selected_File = 2;
        ASSERT_TRUE(Param_Store::Set_Record_Text(session.File_Name, L"batch_7"));
        session.External_Excitation = 1;
        session.Input_Filter = 1;
        ASSERT_EQ(mapper->Data_Session_Configuration_Set(session), 0);

        // The language page shows the device's own date and time, and the stored year.
        Param_Store::Language_Parameters language;
        for (int i = 0; i < static_cast<int>(mapper->Languages().size()); ++i) {
            if (mapper->Is_Selected_Language(i) == 1) {
                language.Language_Index = i;
                break;
            }
        }
        language.Day = now.wDay - 1;
        language.Month = now.wMonth - 1;
        language.Year = now.wYear + 2;
        language.Clock_24_Hour = true;
        language.Hour = now.wHour;
        language.Minute = now.wMinute;
        language.AM_PM = now.wHour < 12 ? 0 : 1;
        ASSERT_EQ(mapper->Language_Configuration_Set(language, -1), 0);

        Param_Store::Screen_Option_Parameters screen;
        screen.Screen_Timeout = 2;
        screen.Background_Colour = 1;
        screen.Grid_Colour = 3;
        screen.Slide_Show_Time = 4;
        screen.Key_Sound = 1;
        screen.Brightness = 73;
        screen.Contrast = 40;
        ASSERT_EQ(mapper->Screen_Option_Configuration_Set(screen), 0);

        Param_Store::Communication_Parameters network;
        network.Interface = 0;
        network.Device_Identifier = 12;
        ASSERT_TRUE(Param_Store::Set_Record_Text(network.IP_Address[0], L"192.168.001.020"));
        ASSERT_EQ(reader.Communication_Configuration_Set(network), 0);
    }

    bool Click(std::wstring_view name) { return Test_Driver(page).Click(name); }

    // The file as the library wrote it.
    void Expect_As_Written(std::size_t file) {
        EXPECT_EQ(Config_File(User_Files[file]), written[file]) << platform::To_Utf8(User_Files[file]);
    }

    // The home screen back, as the home key brings it, with the home toolbar out.
    void Go_Home() {
        if (!Touchable(L"Home_ChannelList")) (void)page->Reset_User_Setting(false, true);
        if (!Touchable(L"Home_ChannelList")) {
            ASSERT_TRUE(Click(L"Home_Tools"));
        }
        ASSERT_TRUE(Touchable(L"Home_ChannelList"));
    }

    // A toolbar button touched once the page's event thread has offered it.
    void Press(std::wstring_view button) {
        const auto element = page->Find_Name(button);
        ASSERT_TRUE(element) << platform::To_Utf8(button);
        ASSERT_TRUE(Eventually([&] {
            return element->Is_Effectively_Visible() && element->Is_Effectively_Enabled();
        })) << platform::To_Utf8(button);
        ASSERT_TRUE(Click(button)) << platform::To_Utf8(button);
    }

    // The boxes of the page's list touched once each where a row's check differs from the one
    // wanted (`row` checked, the others not; every row with `all`), then the button pressed once
    // the page has offered it for those checks.
    template <class Rows>
    void Check_And_Press(const std::function<Rows()>& rows, const std::shared_ptr<UserControl>& owner,
                         std::wstring_view list, std::size_t row, bool all, std::wstring_view flag,
                         std::wstring_view button) {
        ASSERT_TRUE(owner);
        const auto items = owner->Find<Items_Control>(list);
        ASSERT_TRUE(items) << platform::To_Utf8(list);
        const Rows shown = rows();
        ASSERT_TRUE(shown && (all || row < (*shown)->Size())) << platform::To_Utf8(list);
        for (std::size_t i = 0; i < (*shown)->Size(); ++i) {
            if ((*shown)->Get(i)->Get_Bool(std::wstring(flag)) == (all || i == row)) continue;
            const auto box = review_test::Check_Box_In(items->Get_Item(i));
            ASSERT_TRUE(box && box->Input_Click()) << platform::To_Utf8(list) << " " << i;
        }
        ASSERT_NO_FATAL_FAILURE(Press(button));
    }

    // The threshold entry page set to a threshold row's channel and detection by touches.
    void Enter_Threshold(const Threshold& row) {
        Test_Driver driver(page->Sub<::TriggerSettings_AddThreshold>());
        const auto names = home_test::Channel_Names;
        const int channel = static_cast<int>(
            std::find(names.begin(), names.end(), row.Get_Text(L"ChannelName")) - names.begin());
        ASSERT_TRUE(driver.Select(L"ThresholdChannelSelect", channel));
        // A digital channel's threshold has no type: the editor offers none to choose.
        const int type = Position(Detections, row.Get_Text(L"detection"));
        const auto types = page->Sub<::TriggerSettings_AddThreshold>()->Find<Items_Control>(L"ThresholdType");
        if (type >= 0 && types && static_cast<std::size_t>(type) < types->Item_Count()) {
            ASSERT_TRUE(driver.Select(L"ThresholdType", type));
        }
    }

    std::array<std::string, User_Files.size()> written;
};

TEST_F(Home_Settings_Round_Trip, EveryKindOfSettingComesBackByteForByte) {
    // The language page shows the time of day: it must stay in its minute while the test runs,
    // the reload's pauses included.
    platform::testing::Test_Clock clock{home_test::Utc_Of_Local({2026, 6, 0, 15, 10, 2, 20, 0})};
    const platform::System_Time now = platform::Get_Local_Time();
    // The stick the log files go to is plugged: the data-session page checks it.
    Make_Folders(L"\\Hard Disk");
    Store_Directly(now);
    for (std::size_t f = 0; f < User_Files.size(); ++f) written[f] = Config_File(User_Files[f]);
    ASSERT_NE(written[0], "<missing>");
    const Param_Store::Trigger_Parameters trigger = mapper->Trigger_Param_Get().Records[0];

    // Files -> rows: the log-in's reload, on a 16-input device with a network interface.
    home_test::Settings_State_Steps::Model_Reported(*page, 4);
    ASSERT_EQ(page->Get_Model_Number(), 4);
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    ASSERT_EQ(page->Get_Channel_Count(), 3);
    EXPECT_EQ(page->Time_Format(), 1);

    // The data session: its page shows the stored rates and medium; what it holds is stored again.
    {
        SCOPED_TRACE("data session");
        const auto session = Open_Page<::DataSessionSettings>();
        ASSERT_TRUE(session);
        EXPECT_EQ(session->Find<Items_Control>(L"SamplingRate")->Get_Selected_Index(), 3);
        EXPECT_EQ(Test_Driver(page).State(L"Memory"), L"USBMemory1") << "the log files go to the USB stick";
        ASSERT_EQ(mapper->Data_Session_Configuration_Set(Param_Store::Data_Session_Parameters{}), 0);
        ASSERT_NE(Config_File(User_Files[5]), written[5]);
        page->Data_Session_Save_Parameters();
        Expect_As_Written(5);
        ASSERT_TRUE(Click(L"Cancel"));
    }
    // The screen options.
    {
        SCOPED_TRACE("screen options");
        const auto screen = Open_Page<::DeviceSettings_ScreenOpt>();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->Find<Range_Base>(L"BrightnessSlide")->Get_Value(), 73.0);
        EXPECT_EQ(page->Theme().Theme_Colour(), 0) << "background 1 is the black theme";
        EXPECT_EQ(page->Countdowns().Auto_Lock_Ticks(), 3000.0F);
        ASSERT_EQ(mapper->Screen_Option_Configuration_Set(Param_Store::Screen_Option_Parameters{}), 0);
        ASSERT_NE(Config_File(User_Files[7]), written[7]);
        page->Screen_Option_Save_Parameters();
        Expect_As_Written(7);
        ASSERT_TRUE(Click(L"DeviceSettingsBack"));
        Expect_As_Written(7);
    }
    // The network setting, kept as it is when its page is left.
    {
        SCOPED_TRACE("communication");
        const auto network = Open_Page<::DeviceSettings_Communication>();
        ASSERT_TRUE(network);
        EXPECT_TRUE(network->Find<ToggleButton>(L"Communication_Ethernet")->Get_Is_Checked());
        EXPECT_EQ(network->Find<Element>(L"Ethernet")->Get_Visibility(), Visibility::Visible);
        page->Communication_Leave_Page();
        ASSERT_TRUE(Click(L"DeviceSettingsBack"));
        Expect_As_Written(8);
    }
    // The language, date and time.
    {
        SCOPED_TRACE("language");
        const auto language = Open_Page<::DeviceSettings_Language>();
        ASSERT_TRUE(language);
        // The page shows the format the load set (the page's own step).
        ASSERT_TRUE(Test_Driver(language).Set_Checked(L"TimeFormat_24", page->Time_Format() == 1));
        ASSERT_EQ(mapper->Language_Configuration_Set(Param_Store::Language_Parameters{}, -1), 0);
        ASSERT_NE(Config_File(User_Files[6]), written[6]);
        page->Language_Save_Parameters(false);
        Expect_As_Written(6);
        ASSERT_TRUE(Click(L"DeviceSettingsBack"));
    }
    // The trigger.
    {
        SCOPED_TRACE("trigger");
        const auto triggers = Open_Page<::TriggerSettings>();
        ASSERT_TRUE(triggers);
        EXPECT_EQ(triggers->Find<TextBox>(L"hour")->Get_Text(), L"14");
        EXPECT_TRUE(triggers->Find<ToggleButton>(L"StartTh")->Get_Is_Checked());
        EXPECT_EQ(triggers->Find<TextBox>(L"StopSec")->Get_Text(), L"5");
        ASSERT_EQ(mapper->Trigger_Param_Set(Param_Store::Trigger_Parameters{}), 0);
        ASSERT_NE(Config_File(User_Files[2]), written[2]);
        page->Save_Trigger_Parameters();
        Expect_As_Written(2);
        ASSERT_TRUE(Click(L"Cancel"));
    }
    // The channels, with the alarms and thresholds that their records name: those are cleared
    // with them and come back from their editors below.
    Param_Store::Alarm_Parameter_List stored_alarms;
    (void)mapper->Alarm_Parameter_List_Get(stored_alarms);
    ASSERT_EQ(stored_alarms.Count, 3);
    std::vector<std::pair<std::shared_ptr<Threshold>, bool>> thresholds;
    for (const bool start : {true, false}) {
        ASSERT_TRUE(page->Threshold_Rows(start));
        for (std::size_t t = 0; t < (*page->Threshold_Rows(start))->Size(); ++t)
            thresholds.emplace_back((*page->Threshold_Rows(start))->Get(t), start);
    }
    ASSERT_EQ(thresholds.size(), 3u);
    // The alarms go by the alarm list's Delete on every row checked, as the operator clears them.
    {
        SCOPED_TRACE("alarms deleted");
        ASSERT_NO_FATAL_FAILURE(Go_Home());
        ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Home_Settings", L"AlarmSetting"}));
        ASSERT_NO_FATAL_FAILURE(Check_And_Press<std::shared_ptr<Row_List<::AlarmSetting>>>(
            [&] { return page->Alarm_Rows(); }, page->Sub<::AlarmSettings>(), L"Alarms", 0, true,
            L"AlarmSelected", L"DeleteAlarm"));
        ASSERT_TRUE(Click(L"Delete"));
        Param_Store::Alarm_Parameter_List left;
        (void)mapper->Alarm_Parameter_List_Get(left);
        ASSERT_EQ(left.Count, 0);
        ASSERT_EQ((*page->Alarm_Rows())->Size(), 0u);
        ASSERT_TRUE(Click(L"AlarmListBack"));
    }
    for (const bool start : {true, false}) mapper->Threshold_Delete_param({}, start);
    // Each channel from the wizard's pages as the list's Edit opens them, its record blanked
    // first; the wizard is then left by its Cancel.
    {
        SCOPED_TRACE("channels");
        ASSERT_NO_FATAL_FAILURE(Go_Home());
        ASSERT_TRUE(Click(L"Home_ChannelList"));
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NO_FATAL_FAILURE(Check_And_Press<std::shared_ptr<Row_List<InputChannel>>>(
                [&] { return page->Channel_Rows(); }, page->Sub<::ChannelList>(), L"Channels",
                static_cast<std::size_t>(i), false, L"Selected", L"EditChannel"));
            ASSERT_TRUE(page->Sub<::AddChannel_InputSetup>() && page->Sub<::AddChannel_DataRange>());
            ASSERT_EQ(mapper->Channel_Param_Set(Param_Store::Channel_Parameters{}, i), 0);
            ASSERT_NE(Config_File(User_Files[0]), written[0]);
            page->Save_Channel_Parameters(i);
            ASSERT_TRUE(Click(L"AddChannel_Cancel"));
            ASSERT_TRUE(Click(L"Apply"));
        }
    }
    // Each alarm from the editor the list's Add opens, given the stored alarm as Edit gives it;
    // the editor's Save stores it.
    {
        SCOPED_TRACE("alarms");
        ASSERT_NO_FATAL_FAILURE(Go_Home());
        ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Home_Settings", L"AlarmSetting"}));
        for (int k = 0; k < stored_alarms.Count; ++k) {
            SCOPED_TRACE(k);
            ASSERT_NO_FATAL_FAILURE(Press(L"AddAlarm"))
                << "checked " << page->Alarm_Rows()->Selection().Get_Checked_Count() << " of "
                << (*page->Alarm_Rows())->Size();
            ASSERT_TRUE(page->Sub<::AddAlarm>());
            page->Sub<::AddAlarm>()->Load_Record(&stored_alarms.Records[k]);
            ASSERT_TRUE(Click(L"Save"));
            ASSERT_FALSE(page->Sub<::AddAlarm>()) << platform::To_Utf8(Info_Text());
        }
        Expect_As_Written(1);
    }
    // The thresholds, each from the editor, which the start-threshold list offers on a threshold
    // start trigger (the stored trigger is put back after).
    {
        SCOPED_TRACE("thresholds");
        ASSERT_NO_FATAL_FAILURE(Go_Home());
        home_testing::Store_Threshold_Trigger(true, false);
        ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Home_Settings", L"TriggerSetting"}));
        ASSERT_TRUE(Test_Driver(page->Sub<::TriggerSettings>()).Click(L"StartThreshold"));
        for (const auto& [row, start] : thresholds) {
            ASSERT_TRUE(Eventually([&] { return Click(L"AddTrigger"); }));
            ASSERT_TRUE(page->Sub<::TriggerSettings_AddThreshold>());
            ASSERT_NO_FATAL_FAILURE(Enter_Threshold(*row));
            page->Save_Threshold_Parameters(-1, row.get(), start);
            ASSERT_TRUE(Click(L"Cancel"));
        }
        Expect_As_Written(3);
        Expect_As_Written(4);
        ASSERT_TRUE(Click(L"ThresholdListBack"));
        ASSERT_TRUE(Click(L"Cancel"));
        ASSERT_EQ(mapper->Trigger_Param_Set(trigger), 0);
    }
    Expect_As_Written(0);

    for (std::size_t f = 0; f < User_Files.size(); ++f) Expect_As_Written(f);
}

}  // namespace mainpage_settings_round_trip_test
