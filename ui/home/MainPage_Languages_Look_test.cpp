// The screen in a language, walked by touches as an operator walks it after a log-in: the device
// started in the language, the built-in administrator's channels, alarms, thresholds and a log
// stored, and every page that shows them opened from the home screen. On each page, in both
// themes, no text is cut or runs over its cell, and every text is the language's (its message
// file, the English of an ID it lacks, the few fixed English texts) or the data stored.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "companions/samplestore/Log_File_Format.h"
#include "platform/fs/Wide_Text.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_Text_Codec.h"
#include "ui/app/testing/Screen_Texts.h"
#include "ui/device/DeviceSettings_About.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage_Events.h"
#include "ui/home/MainPage_Live_Values.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/Sub_Pages.h"
#include "ui/home/testing/Home_Page_Look_Test.h"
#include "ui/review/ReviewMode.h"
#include "ui/review/testing/Review_Page_Test_Support.h"
#include "ui/setup/AddChannel_InputSetup.h"

namespace languages_look_test {

using namespace platform::xaml;

struct Language {
    const char* name;
    int index;             // into page_look::Language_Codes
    const wchar_t* admin;  // the language's built-in administrator
    const wchar_t* password;
};

// Every built-in language; Japanese, Korean and Chinese are blocks that hold no texts of their own
// language yet.
constexpr Language Languages[] = {{"English", 0, L"kavri", L"brisk"},    {"French", 1, L"qz", L"qz"},
                                  {"Italian", 2, L"qz", L"qz"},          {"German", 3, L"ywo", L"ywo"},
                                  {"Spanish", 4, L"qz", L"qz"},          {"Portuguese", 5, L"pix", L"pix"},
                                  {"Japanese", 6, L"山川花", L"山川花"}, {"Korean", 7, L"하늘빛", L"하늘빛"},
                                  {"Chinese", 8, L"海风树", L"海风树"}};

// The channels stored, as long as a channel's name (34 characters) and unit (19) come.
struct Stored_Channel {
    const wchar_t* name;
    const wchar_t* unit;
    int input_type;  // 0 temperature, 2 voltage, 3 current, 4 digital
    int input;
};
constexpr Stored_Channel Channels[] = {
    {L"Corrente_Longa_Agua_Fria_Entrada_1", L"kgf/cm2_Manométrica", 2, 0},
    {L"Kühlwasser Nord", L"°C", 0, 1},
    {L"Tür", L"", 4, 17},
    // A name of 34 of the widest letters.
    {L"WMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWM", L"V", 2, 2},
};
constexpr const wchar_t* Log_Name = L"Messung_Nord.csv";
// The channel the walk makes in the wizard.
constexpr const wchar_t* New_Channel = L"Ofen";

class Language_Screen : public home_testing::Home_Page_Look_Test,
                        public ::testing::WithParamInterface<Language> {
protected:
    std::optional<screen_texts::Sources> sources;

    void SetUp() override {
        Home_Page_Look_Test::SetUp();
        if (HasFatalFailure()) return;
        // The device started in the language, as after the operator chose it and restarted.
        page_look::Switch_Language(GetParam().index);
        const auto language = page_look::Read_Language_Messages(GetParam().index);
        ASSERT_FALSE(language.empty());
        // The names stored, and the folders of the media, which are names too.
        std::vector<std::wstring> data = {GetParam().admin, Log_Name, L"Screen_Capture", New_Channel};
        for (const Stored_Channel& c : Channels) {
            data.push_back(c.name);
            data.push_back(c.unit);
        }
        sources.emplace(language, page_look::Read_Language_Messages(0),
                        screen_texts::Read_Fixed_Texts(std::string(RENDER_TEST_DATA) +
                                                       "/../../app/test_data/Fixed_English_Texts.txt"),
                        data);
        ASSERT_NO_FATAL_FAILURE(Store_Settings());
        Freeze_Clock();
        ASSERT_NO_FATAL_FAILURE(Load_Home());
        ASSERT_NO_FATAL_FAILURE(Log_In_As(GetParam().admin, GetParam().password));
    }

    void TearDown() override {
        if (page && page->Sub<::ReviewMode>()) (void)Test_Driver(page).Click(L"ReviewBack");
        Home_Page_Look_Test::TearDown();
    }

    // What the administrator has stored before he logs in: the channels, an alarm of each kind
    // on them (one disabled, one latching), a start threshold, and a log of the channels.
    void Store_Settings() {
        auto* mapper = Configuration_Setting_Mapper::get_Instance();
        const std::wstring admin = GetParam().admin;
        ASSERT_EQ(mapper->User_Login(admin, GetParam().password), 0);
        Configuration_Setting_Mapper::Begin_Screen_Session(admin);
        const std::wstring folder = std::wstring(L"/NANDFlash/") +
                                    page_look::Language_Codes[GetParam().index] + L"/Profiles/" + admin;
        Make_Folders(folder + L"/Config");
        Param_Store::Configuration_Manager::setCurrentPath(folder + L"/Config");
        (void)mapper->Initialize_Channel();
        (void)mapper->Initialize_Alarm();
        for (const Stored_Channel& c : Channels) {
            Param_Store::Channel_Parameters record;
            record.Channel_Type = 1;
            record.Input_Type = c.input_type;
            record.Channel_Number = c.input;
            record.Decimal_Places = c.input_type == 4 ? 0 : 1;
            record.Input_Range_Low = c.input_type == 4 ? 0.0F : -10.0F;
            record.Input_Range_High = c.input_type == 4 ? 1.0F : 10.0F;
            record.Display_Range_Low = record.Graph_Range_Low = record.Input_Range_Low;
            record.Display_Range_High = record.Graph_Range_High = record.Input_Range_High;
            record.Filter = c.input_type == 4 ? 0 : 2;
            record.Color_Index = c.input;
            record.Channel_Group[0] = 1;
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, c.name));
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Custom_Unit, c.unit));
            ASSERT_EQ(mapper->Channel_Param_Set(record, -1), 0) << platform::To_Utf8(c.name);
        }
        // Two alarms a channel: high and window in (disabled) on the first, low (latching) and
        // open sensor on the second.
        for (const int type : {0, 2, 1, 4}) {
            Param_Store::Alarm_Parameters alarm;
            alarm.Channel_Number = Channels[type == 0 || type == 2 ? 0 : 1].input;
            alarm.Alarm_Type = type;
            alarm.Lower_Limit = -5.0F;
            alarm.Upper_Limit = 5.0F;
            alarm.Alarm_Output = type % 3;
            alarm.Latch = type == 1 ? 1 : 0;
            alarm.Enable = type == 2 ? 0 : 1;
            alarm.Buzzer = 1;
            ASSERT_EQ(mapper->Alarm_Param_Set(alarm, -1), 0) << type;
        }
        home_testing::Store_Threshold_Trigger(true, false);
        Param_Store::Threshold_Parameters threshold;
        ASSERT_TRUE(Param_Store::Parse_Threshold_Text(L"0,5.00,0.00", threshold));
        threshold.Channel_Number = Channels[0].input;
        ASSERT_EQ(mapper->Threshold_Param_Set(threshold, -1, true), 0);
        ASSERT_NO_FATAL_FAILURE(Write_Log(mapper->Get_Default_Profile_Path(2) + L"/Log"));
    }

    // A log of the stored channels in the storage program's format, a slow wave each.
    static void Write_Log(const std::wstring& folder) {
        Make_Folders(folder);
        samplestore::Log_Header header;
        header.model = "3";
        header.logging_rate_name = "1 s";
        for (const Stored_Channel& c : Channels) {
            samplestore::Channel_Info info;
            info.number = std::to_string(c.input + 1);
            info.name = platform::To_Utf8(c.name);
            info.input_type = c.input_type == 0 ? "Temperature" : c.input_type == 4 ? "Digital" : "Voltage";
            info.graph_low = info.display_low = -10.0;
            info.graph_high = info.display_high = 10.0;
            info.decimal_places = 1;
            info.unit = platform::To_Utf8(c.unit);
            info.colour = "Red";
            header.channels.push_back(info);
        }
        auto stream = review_test::Start_Log(folder + L"/" + Log_Name, header);
        ASSERT_TRUE(stream);
        platform::System_Time time = review_test::Log_Day();
        time.wHour = 9;
        std::vector<std::optional<double>> values(std::size(Channels));
        for (int n = 1; n <= 120; ++n) {
            time.wSecond = static_cast<unsigned short>(n % 60);
            time.wMinute = static_cast<unsigned short>(n / 60);
            for (std::size_t c = 0; c < values.size(); ++c) values[c] = 5.0 * std::sin(n / (10.0 + c));
            const std::string row =
                samplestore::Format_Row(static_cast<std::uint64_t>(n), time, values, header.channels);
            std::fwrite(row.data(), 1, row.size(), stream.get());
        }
    }

    // The theme as the display options set it on the home page: its states and its pop-ups'
    // button brushes.
    page_look::Theme_Setter Theme() {
        return [this](std::wstring_view theme) {
            const int white = theme == L"White" ? 1 : 0;
            page->Apply_Theme(white);
            page_look::Set_Theme(*page, theme);
            page->Set_Button_Brush_Theme(white);
        };
    }

    // The screen as it stands, in both themes: nothing cut or over its cell, and no text that is
    // not the language's.
    void Expect_The_Language(const std::string& where) {
        Test_Driver(page).Run_Pending();
        page_look::Expect_Look(renderer, *page, where, GetParam().index, nullptr, Theme());
        auto foreign = screen_texts::Foreign_Texts(renderer.Frame_Record(*page), *sources);
        // The entries of the lists shown, which the frame holds only while a list is open.
        // An entry that cannot be picked is not offered; a list of colours shows no texts at all.
        Each_List_Shown(*page, [&](const ComboBox& list) {
            bool texts = false;
            for (std::size_t i = 0; i < list.Item_Count(); ++i)
                texts = texts || !list.Get_Item_Text(i).empty();
            for (std::size_t i = 0; texts && i < list.Item_Count(); ++i) {
                const auto item = list.Get_Item(i);
                if (item && item->Get_Visibility() == Visibility::Collapsed) continue;
                const std::wstring entry = list.Get_Item_Text(i);
                const std::string why = entry.empty() ? "an entry without a text" : sources->Finding(entry);
                if (!why.empty()) {
                    foreign.push_back("DropDownItem " + Narrow(list.Get_Name()) + " \"" +
                                      platform::To_Utf8(entry) + "\": " + why);
                }
            }
        });
        std::string listed;
        for (const std::string& f : foreign) listed += "\n  " + f;
        EXPECT_TRUE(foreign.empty()) << where << ": " << foreign.size()
                                     << " texts not of the language:" << listed;
    }

    // Only the texts of the screen as it stands: each is the language's.
    void Expect_Texts_Of_The_Language(const std::string& where) {
        Test_Driver(page).Run_Pending();
        const auto foreign = screen_texts::Foreign_Texts(renderer.Frame_Record(*page), *sources);
        std::string listed;
        for (const std::string& f : foreign) listed += "\n  " + f;
        EXPECT_TRUE(foreign.empty()) << where << ": " << foreign.size()
                                     << " texts not of the language:" << listed;
    }

    // Whether a text of that kind and name in the frame record shows the text whole.
    bool Frame_Shows(std::string_view name, const std::wstring& text) {
        for (const auto& shown : platform::testing::Parse_Screen_Record(renderer.Frame_Record(*page))) {
            if (shown.name == name && platform::From_Utf8(shown.text) == text) return true;
        }
        return false;
    }

    static void Each_List_Shown(const Element& element, const std::function<void(const ComboBox&)>& visit) {
        if (!element.Is_Effectively_Visible()) return;
        if (const auto* list = dynamic_cast<const ComboBox*>(&element)) visit(*list);
        for (const auto& child : element.Visual_Children()) Each_List_Shown(*child, visit);
    }

    bool Touch(std::wstring_view name) { return Test_Driver(page).Click(name); }

    bool Usable(std::wstring_view name) const {
        const auto element = Test_Driver(page).Find(name);
        return element && element->Is_Effectively_Visible() && element->Is_Effectively_Enabled();
    }

    // Back to the home screen with its toolbar out, as the home key leaves it.
    void Go_Home_Screen() {
        (void)page->Reset_User_Setting(false, true);
        Test_Driver(page).Run_Pending();
        ASSERT_TRUE(Usable(L"Home_Settings"));
    }

    // Checks the named row of the stored-files list and presses the toolbar's button once the
    // event thread has enabled it.
    void Check_And_Press(std::wstring_view row_name, std::wstring_view button) {
        ASSERT_NO_FATAL_FAILURE(home_testing::Check_Row(page, L"StoredList", L"FileName", row_name));
        ASSERT_NO_FATAL_FAILURE(Press_When_Offered(button));
    }

    // Presses the toolbar's button once the event thread has enabled it.
    void Press_When_Offered(std::wstring_view button) {
        Test_Driver driver(page);
        ASSERT_TRUE(platform::testing::Eventually([&] {
            driver.Run_Pending();
            return Usable(button);
        })) << platform::To_Utf8(button);
        ASSERT_TRUE(driver.Click(button));
    }
};

TEST_P(Language_Screen, EveryPageShowsTheLanguageAndKeepsEachTextInItsCell) {
    // The live views with values.
    for (const int s : {0, 1, 2}) {
        for (std::size_t k = 0; k < std::size(Channels); ++k) {
            const double v = 1.5 * s - static_cast<double>(k);
            page->Add_Statistics_Sample(static_cast<int>(k), v);
            (void)page->Get_Channel_Row(static_cast<int>(k))
                ->Set_Value(L"ChannelData", live_values::Format_Value(v, 1));
        }
    }
    for (const wchar_t* view : {L"Table", L"WaveformTable", L"Digital"}) {
        ASSERT_TRUE(Touch(L"Home_Views"));
        ASSERT_TRUE(Touch(view)) << platform::To_Utf8(view);
        page->Update_Live_View_Rows();
        ASSERT_EQ(page->Refresh_Graph_And_Statistics(), 0);
        Expect_The_Language("Home " + platform::To_Utf8(view));
    }
    // The digital view's boxes name each channel of the group as long as its record holds the name.
    for (int k = 0; k < 4; ++k) {
        const auto row = page->Get_Channel_Row(k);
        ASSERT_TRUE(row) << k;
        const std::string box = "CH" + std::to_string(k + 1) + "Name";
        EXPECT_TRUE(Frame_Shows(box, row->Get_Text(L"ChannenlNum") + L" : " + row->Get_Text(L"ChannelName")))
            << box;
    }

    // The channel list and the display groups.
    ASSERT_TRUE(Touch(L"Home_ChannelList"));
    Expect_The_Language("ChannelList");
    ASSERT_NO_FATAL_FAILURE(Go_Home_Screen());
    ASSERT_TRUE(Touch(L"Home_DisplayChannel"));
    Expect_The_Language("DisplayChannel");
    ASSERT_TRUE(Touch(L"CustomGroup"));
    Expect_The_Language("DisplayChannelSelect");
    ASSERT_NO_FATAL_FAILURE(Go_Home_Screen());

    // The settings: alarms, trigger and its thresholds, data session, the screen options.
    const std::vector<std::pair<std::string, std::vector<std::wstring_view>>> settings = {
        {"AlarmSettings", {L"Home_Settings", L"AlarmSetting"}},
        {"AddAlarm", {L"Home_Settings", L"AlarmSetting", L"AddAlarm"}},
        {"TriggerSettings", {L"Home_Settings", L"TriggerSetting"}},
        {"ThresholdList", {L"Home_Settings", L"TriggerSetting", L"StartThreshold"}},
        {"DataSessionSettings", {L"Home_Settings", L"DataSessionSetting"}},
        {"ScreenOptions", {L"Home_Settings", L"DeviceSetting", L"DeviceSettings_ScreenOptions"}},
    };
    for (const auto& [where, touches] : settings) {
        Test_Driver driver(page);
        for (const std::wstring_view touch : touches) {
            const bool tab = touch.starts_with(L"DeviceSettings_");
            ASSERT_TRUE(tab ? driver.Set_Checked(touch, true) : driver.Click(touch))
                << where << ": " << platform::To_Utf8(std::wstring(touch));
        }
        Expect_The_Language(where);
        ASSERT_NO_FATAL_FAILURE(Go_Home_Screen());
    }

    // The alarm editor's channel box: the widest name chosen, then its list open.
    {
        Test_Driver driver(page);
        ASSERT_TRUE(Touch(L"Home_Settings"));
        ASSERT_TRUE(Touch(L"AlarmSetting"));
        ASSERT_TRUE(Touch(L"AddAlarm"));
        const auto channels = driver.Find_As<ComboBox>(L"ChannelListAlarm");
        ASSERT_TRUE(channels);
        ASSERT_TRUE(driver.Select(L"ChannelListAlarm", static_cast<int>(std::size(Channels)) - 1));
        ASSERT_EQ(channels->Get_Item_Text(static_cast<std::size_t>(channels->Get_Selected_Index())),
                  Channels[std::size(Channels) - 1].name);
        Expect_The_Language("AddAlarm widest name");
        renderer.Set_Drop_Down(channels);
        Expect_The_Language("AddAlarm channel list");
        renderer.Set_Drop_Down(nullptr);
        ASSERT_NO_FATAL_FAILURE(Go_Home_Screen());
    }

    // The general settings while a log runs: the lists locked, the layout's note shown.
    {
        ASSERT_EQ(page->Set_Log_Mode(2), 0);
        page->Update_Log_Status(2);
        Test_Driver driver(page);
        ASSERT_TRUE(Touch(L"Home_Settings"));
        ASSERT_TRUE(Touch(L"DeviceSetting"));
        ASSERT_TRUE(driver.Set_Checked(L"DeviceSettings_Language", true));
        const auto note = driver.Find(L"LoggingModeText");
        ASSERT_TRUE(note && note->Is_Effectively_Visible());
        Expect_The_Language("DeviceSettings_Language logging");
        ASSERT_NO_FATAL_FAILURE(Go_Home_Screen());
        ASSERT_EQ(page->Set_Log_Mode(0), 0);
        page->Update_Log_Status(0);
    }

    // An upgrade started from the About page that failed, for each cause and for none.
    {
        Test_Driver driver(page);
        ASSERT_TRUE(Touch(L"Home_Settings"));
        ASSERT_TRUE(Touch(L"DeviceSetting"));
        ASSERT_TRUE(driver.Set_Checked(L"DeviceSettings_About", true));
        // The upgrade asked for from the card.
        Make_Folders(L"\\SDMemory");
        ASSERT_TRUE(page->Sub<::DeviceSettings_About>());
        Test_Driver about(page->Sub<::DeviceSettings_About>());
        ASSERT_TRUE(about.Click(L"Firmware_Upgrade"));
        ASSERT_TRUE(about.Set_Checked(L"SD_Memory", true));
        ASSERT_TRUE(driver.Click(L"Upgrade"));
        std::vector<std::int32_t> statuses;
        for (const home_events::Upgrade_Text& row : home_events::Upgrade_Failure_Texts)
            statuses.push_back(row.status);
        statuses.push_back(12);
        for (const std::int32_t status : statuses) {
            ASSERT_EQ(Param_Store::Configuration_Manager::Set_Firmware_Upgrade_Status(
                          static_cast<std::uint32_t>(status)),
                      Param_Store::Registry_Success);
            page->Handle_Home_Event(Slot_FW_Upgrade);
            const auto failure = driver.Find(L"RestartFailure");
            ASSERT_TRUE(failure && failure->Is_Effectively_Visible()) << status;
            Expect_Texts_Of_The_Language("DeviceSettings_About failure " + std::to_string(status));
        }
        Expect_The_Language("DeviceSettings_About failure");
        ASSERT_NO_FATAL_FAILURE(Go_Home_Screen());
    }

    // The channel list's question before a delete, answered with Cancel.
    {
        ASSERT_TRUE(Touch(L"Home_ChannelList"));
        ASSERT_NO_FATAL_FAILURE(home_testing::Check_Row(page, L"Channels", L"ChannelName", Channels[1].name));
        ASSERT_NO_FATAL_FAILURE(Press_When_Offered(L"DeleteChannel"));
        ASSERT_TRUE(Usable(L"DeleteCancelToolbar"));
        Expect_The_Language("ChannelList delete question");
        ASSERT_TRUE(Touch(L"CancelDelete"));
        ASSERT_NO_FATAL_FAILURE(Go_Home_Screen());
    }

    // The channel wizard's pages: a physical input, a math channel, the range page; the question
    // its Cancel asks; then a channel saved and the message that says so.
    {
        ASSERT_TRUE(Touch(L"Home_AddChannel"));
        ASSERT_TRUE(page->Sub<::AddChannel_InputSetup>());
        Test_Driver input(page->Sub<::AddChannel_InputSetup>());
        Expect_The_Language("AddChannel_InputSetup physical");
        ASSERT_TRUE(input.Set_Checked(L"Virtual_Math", true));
        Expect_The_Language("AddChannel_InputSetup math");
        ASSERT_TRUE(Touch(L"DataRange"));
        Expect_The_Language("AddChannel_DataRange math");
        ASSERT_TRUE(Touch(L"AddChannel_Cancel"));
        Expect_The_Language("AddChannel discard question");
        ASSERT_TRUE(Touch(L"Apply"));
        ASSERT_NO_FATAL_FAILURE(Go_Home_Screen());

        ASSERT_TRUE(Touch(L"Home_AddChannel"));
        Test_Driver again(page->Sub<::AddChannel_InputSetup>());
        ASSERT_TRUE(again.Retype(L"ChannelName", New_Channel));
        ASSERT_TRUE(Touch(L"DataRange"));
        Expect_The_Language("AddChannel_DataRange physical");
        ASSERT_TRUE(Touch(L"AddChannel_Save"));
        ASSERT_TRUE(Usable(L"Home_InfoMessage"));
        Expect_The_Language("AddChannel saved message");
        ASSERT_NO_FATAL_FAILURE(Go_Home_Screen());
    }

    // The display groups applied, and the message that says so.
    {
        ASSERT_TRUE(Touch(L"Home_DisplayChannel"));
        ASSERT_TRUE(Touch(L"CustomGroup"));
        ASSERT_TRUE(Touch(L"Apply"));
        ASSERT_TRUE(Usable(L"Home_InfoMessage"));
        Expect_The_Language("DisplayChannelSelect applied message");
        ASSERT_NO_FATAL_FAILURE(Go_Home_Screen());
    }

    // The stored files, the log folder, the log's review and the review's channel list.
    ASSERT_TRUE(Touch(L"Home_StoredFiles"));
    Expect_The_Language("StoredFiles");
    ASSERT_NO_FATAL_FAILURE(Check_And_Press(L"Log", L"Review"));
    Expect_The_Language("StoredFiles Log");
    ASSERT_NO_FATAL_FAILURE(Check_And_Press(Log_Name, L"Review"));
    const auto review = page->Sub<::ReviewMode>();
    ASSERT_TRUE(review);
    for (int i = 0; i < 4000 && page->Review_Page_State().Log_Loading(); ++i) page->Load_Review_Block();
    ASSERT_TRUE(Run_Ticks_Until(
        [&] {
            return !review->Windows().Empty() &&
                   review->Windows().Loaded_Records() == page->Review_Page_State().reader.Get_Record_Total();
        },
        100));
    Expect_The_Language("Review");
    ASSERT_TRUE(Touch(L"Review_DisplayChannel"));
    Expect_The_Language("ReviewChannels");
}

INSTANTIATE_TEST_SUITE_P(Languages, Language_Screen, ::testing::ValuesIn(Languages),
                         [](const ::testing::TestParamInfo<Language>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace languages_look_test
