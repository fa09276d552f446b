// Every kind of setting in a round trip on a device root: the settings library writes the user's
// files directly; the home page loads them into its rows and into the settings pages; the stored
// settings are then cleared and written again only from what the pages hold (a channel from the
// wizard's pages as its edit opens them, an alarm or a threshold from its editor); the files must
// come out byte for byte as the library wrote them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/clock/Test_Clock.h"
#include "settings/Record_Text.h"
#include "ui/app/User_Controls.h"
#include "ui/home/Home_Events.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/home/testing/Settings_Page_Test_Support.h"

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

// The entries a page's class puts into one of its lists; a list without entries refuses every
// selection.
inline void Fill_List(const std::shared_ptr<UserControl>& sub, std::wstring_view name,
                      const std::vector<std::wstring>& texts) {
    const auto list = sub->Find<Items_Control>(name);
    ASSERT_TRUE(list) << platform::To_Utf8(name);
    list->Get_Items().Clear();
    for (const std::wstring& text : texts) {
        auto item = std::make_shared<ComboBoxItem>();
        item->Set_Content(text);
        ASSERT_TRUE(list->Get_Items().Add(item));
    }
}

inline std::vector<std::wstring> Numbered(int count, std::wstring_view prefix = L"") {
    std::vector<std::wstring> texts;
    for (int i = 0; i < count; ++i) texts.push_back(std::wstring(prefix) + std::to_wstring(i));
    return texts;
}

class Home_Settings_Round_Trip : public Settings_Pages {
protected:
    // The pages the round trip fills: placed by the home page's opener and shown, with list
    // entries of the test's own in place of the pages' (the held data range page is markup
    // alone, and the channel entry below chooses by those positions).
    template <class Sub_Page>
    std::shared_ptr<Sub_Page> Open_Page() {
        const std::wstring_view class_name = Sub_Page_Class<Sub_Page>;
        // One the test gave stays where it is; the home page opens the others.
        std::shared_ptr<Sub_Page> member = page->Sub<Sub_Page>();
        if (!member) member = page->Open_Sub<Sub_Page>();
        EXPECT_TRUE(member) << platform::To_Utf8(class_name);
        if (!member) return nullptr;
        member->Set_Visibility(Visibility::Visible);
        const std::map<std::wstring_view, std::vector<std::wstring>> lists = {
            // channel wizard
            {L"InputType", {L"Temperature", L"Strain Gauge", L"Voltage", L"Current", L"Digital"}},
            {L"SensorType", Numbered(3)},
            {L"SensorRange", Numbered(18)},
            {L"ChannelNumber", Numbered(16)},
            {L"ChannelColor", Numbered(20)},
            {L"Channel1", home_test::Channel_Names},
            {L"Channel2", home_test::Channel_Names},
            {L"Operator", {L"+", L"-", L"*", L"/"}},
            {L"VirtualChannelNumberComboBox", Numbered(16, L"M")},
            {L"InputRangeVoltage", Numbered(8)},
            {L"DecimalPlaces", Numbered(5)},
            {L"InputUnitType", Numbered(18)},
            {L"EnggUnitType", Numbered(2)},
            {L"EnggUnit", {L"V", L"mV", L"kV"}},
            {L"AvgFilter", Numbered(6)},
            // threshold and alarm entry
            {L"ThresholdChannelSelect", home_test::Channel_Names},
            {L"ThresholdType", {L"High", L"Low", L"Window In", L"Window Out", L"Open Sensor"}},
            {L"ChannelListAlarm", home_test::Channel_Names},
            {L"AlarmType", {L"High", L"Low", L"Window In", L"Window Out", L"Open Sensor"}},
            // trigger
            {L"StartTriggerType", Numbered(7)},
            {L"StopTriggerType", Numbered(7)},
            {L"Start_AM_PM_Selector", {L"AM", L"PM"}},
            {L"Stop_AM_PM_Selector", {L"AM", L"PM"}},
            {L"day", Numbered(31)},
            {L"month", Numbered(12)},
            {L"year", Numbered(10)},
            {L"StopDay", Numbered(31)},
            {L"StopMonth", Numbered(12)},
            {L"StopYear", Numbered(10)},
            // data session
            {L"SamplingRate", Numbered(14, L"rate ")},
            {L"LoggingRate", Numbered(14, L"every ")},
            {L"LoggingMode", Numbered(2)},
            {L"FileType", Numbered(2)},
            {L"FileLocation", {L"USB", L"SD", L"Internal"}},
            {L"FileCreation", Numbered(2)},
            {L"FileNaming", {L"Auto", L"Custom"}},
            {L"SelectFile", Numbered(4)},
            // language, date and time
            {L"Language", Numbered(9)},
            {L"Day", Numbered(31)},
            {L"Month", Numbered(12)},
            {L"Year", {}},
            {L"Time_Hour", Numbered(24)},
            {L"Time_Minute", Numbered(60)},
            {L"AM_PM_Selector", {L"AM", L"PM"}},
            // screen options
            {L"ScreenTimeout", Numbered(6)},
            {L"SlideShowTime", Numbered(5)},
            {L"BackgroundColor", Numbered(3)},
            {L"GridColor", Numbered(5)},
            {L"KeySound", Numbered(2)},
            // users
            {L"RoleList", {L"Admin", L"Normal"}},
        };
        for (const auto& [name, texts] : lists) {
            if (member->template Find<Items_Control>(name)) Fill_List(member, name, texts);
        }
        return member;
    }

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
            {0, 0, 2, 0, 7.5F, 0.5F, 1, 1, 0, 1, 1},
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

    // Everything the saves write, back to the library's defaults, so that only the saves can
    // bring the settings back. The channels stay: each is blanked as its edit opens.
    void Clear_Stored() {
        mapper->Alarm_Param_Delete({});
        for (const bool start : {true, false}) mapper->Threshold_Delete_param({}, start);
        ASSERT_EQ(mapper->Trigger_Param_Set(Param_Store::Trigger_Parameters{}), 0);
        ASSERT_EQ(mapper->Data_Session_Configuration_Set(Param_Store::Data_Session_Parameters{}), 0);
        ASSERT_EQ(mapper->Language_Configuration_Set(Param_Store::Language_Parameters{}, -1), 0);
        ASSERT_EQ(mapper->Screen_Option_Configuration_Set(Param_Store::Screen_Option_Parameters{}), 0);
    }

    // The channel of that row opened for an edit as the list's Edit button opens it: the wizard's
    // pages load it from its stored record. The record is then blanked, so that only what the
    // pages hold can bring it back.
    void Edit_Channel(int row) {
        for (int i = 0; i < page->Get_Channel_Count(); ++i)
            ASSERT_EQ(page->Get_Channel_Row(i)->Set_Value(L"Selected", i == row), S_OK);
        ASSERT_TRUE(page->EditChannel);
        Routed_Event_Args args;
        (void)page->EditChannel_Click(page->EditChannel.get(), &args);
        ASSERT_TRUE(page->Sub<::AddChannel_InputSetup>() && page->Sub<::AddChannel_DataRange>());
        ASSERT_EQ(mapper->Channel_Param_Set(Param_Store::Channel_Parameters{}, row), 0);
    }

    // The alarm entry page given a stored alarm, as its edit gives it.
    void Enter_Alarm(const Param_Store::Alarm_Parameters& record) {
        ASSERT_TRUE(page->Sub<::AddAlarm>());
        page->Sub<::AddAlarm>()->Load_Record(&record);
    }

    // The threshold entry page set to a threshold row's channel and detection, as its edit does.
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
};

TEST_F(Home_Settings_Round_Trip, EveryKindOfSettingComesBackByteForByte) {
    // The language page shows the time of day: it must stay in its minute while the test runs,
    // the reload's pauses included.
    platform::testing::Test_Clock clock{home_test::Utc_Of_Local({2026, 6, 0, 15, 10, 2, 20, 0})};
    const platform::System_Time now = platform::Get_Local_Time();
    // The stick the log files go to is plugged: the data-session page checks it.
    Make_Folders(L"\\Hard Disk");
    Store_Directly(now);
    std::array<std::string, User_Files.size()> written;
    for (std::size_t f = 0; f < User_Files.size(); ++f) written[f] = Config_File(User_Files[f]);
    ASSERT_NE(written[0], "<missing>");

    // Files -> pages: the log-in's reload and the per-page loads, on a 16-input device.
    page->Handle_Home_Event(Slot_Model_2);
    ASSERT_EQ(page->Get_Model_Number(), 2);
    ASSERT_TRUE(Open_Page<::DataSessionSettings>());
    ASSERT_TRUE(Open_Page<::DeviceSettings_ScreenOpt>());
    ASSERT_TRUE(Open_Page<::TriggerSettings>());
    ASSERT_TRUE(Open_Page<::DeviceSettings_Language>());
    ASSERT_TRUE(Open_Page<::AddAlarm>());
    ASSERT_TRUE(Open_Page<::TriggerSettings_AddThreshold>());
    page->Init_Configuration_Setting();
    page->Language_Load_Parameters();
    page->Communication_Load_Parameters();
    // What the pages show of it.
    Test_Driver pages(page);
    EXPECT_EQ(pages.Find_As<Items_Control>(L"SamplingRate")->Get_Selected_Index(), 3);
    EXPECT_EQ(page->Sub<::TriggerSettings>()->Find<TextBox>(L"hour")->Get_Text(), L"14");
    EXPECT_TRUE(page->Sub<::TriggerSettings>()->Find<ToggleButton>(L"StartTh")->Get_Is_Checked());
    EXPECT_EQ(page->Sub<::TriggerSettings>()->Find<TextBox>(L"StopSec")->Get_Text(), L"5");
    EXPECT_EQ(page->Sub<::DeviceSettings_ScreenOpt>()->Find<Range_Base>(L"BrightnessSlide")->Get_Value(),
              73.0);
    EXPECT_EQ(page->Theme().Theme_Colour(), 0) << "background 1 is the black theme";
    EXPECT_EQ(page->Countdowns().Auto_Lock_Ticks(), 3000.0F);
    EXPECT_EQ(page->Time_Format(), 1);
    EXPECT_EQ(Test_Driver(page).State(L"Memory"), L"USBMemory1") << "the log files go to the USB stick";
    ASSERT_TRUE(page->Sub<::DeviceSettings_Communication>());
    EXPECT_TRUE(page->Sub<::DeviceSettings_Communication>()
                    ->Find<ToggleButton>(L"Communication_Ethernet")
                    ->Get_Is_Checked());
    EXPECT_EQ(page->Sub<::DeviceSettings_Communication>()->Find<Element>(L"Ethernet")->Get_Visibility(),
              Visibility::Visible);
    // The language page shows the format the load set (the page's own step).
    ASSERT_TRUE(Test_Driver(page->Sub<::DeviceSettings_Language>())
                    .Set_Checked(L"TimeFormat_24", page->Time_Format() == 1));

    // Pages -> records -> files, with nothing left of the stored settings. Edit hands the alarm
    // editor the stored alarm: the alarms are read before they go.
    Param_Store::Alarm_Parameter_List stored_alarms;
    (void)Configuration_Setting_Mapper::get_Instance()->Alarm_Parameter_List_Get(stored_alarms);
    Clear_Stored();
    ASSERT_EQ(page->Get_Channel_Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(Edit_Channel(i));
        ASSERT_NE(Config_File(L"/ChannelConf.txt"), written[0]);
        page->Save_Channel_Parameters(i);
    }
    ASSERT_EQ((*page->Alarm_Rows())->Size(), 3u);
    ASSERT_EQ(stored_alarms.Count, 3);
    for (int k = 0; k < stored_alarms.Count; ++k) {
        Enter_Alarm(stored_alarms.Records[k]);
        page->Save_Alarm_Parameters(-1);
    }
    for (const bool start : {true, false}) {
        const auto& rows = page->Threshold_Rows(start);
        ASSERT_TRUE(rows);
        for (std::size_t t = 0; t < (*rows)->Size(); ++t) {
            const auto row = (*rows)->Get(t);
            Enter_Threshold(*row);
            page->Save_Threshold_Parameters(-1, row.get(), start);
        }
    }
    page->Save_Trigger_Parameters();
    page->Data_Session_Save_Parameters();
    page->Language_Save_Parameters(false);
    page->Screen_Option_Save_Parameters();
    page->Communication_Leave_Page();

    for (std::size_t f = 0; f < User_Files.size(); ++f) {
        EXPECT_EQ(Config_File(User_Files[f]), written[f]) << platform::To_Utf8(User_Files[f]);
    }
}

}  // namespace mainpage_settings_round_trip_test
