// The alarm pages, the channel list and the display-group editor as the program shows them: every
// caption letter for letter in English and, after a language switch, in French from the
// language's message file; in each of the nine languages no text is cut in any of their views;
// every touch target is finger-sized; the theme states turn backgrounds and texts together; and
// the reference pictures of each page with rows.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "ui/app/App.h"
#include "ui/app/testing/Page_Look_Test_Support.h"
#include "ui/core/Row_List.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Utility_Manager.h"
#include "ui/home/MainPage_Settings_Load.h"
#include "ui/home/MainPage_Tiles.h"
#include "ui/setup/AddAlarm.h"
#include "ui/setup/DisplayChannelSelect.h"
#include "ui/setup/testing/Setup_Look_Test_Support.h"

namespace alarm_pages_look_test {

using namespace platform::xaml;
using page_look::Expect_Reference_Picture;

using setup_look::Caption_Case;
using setup_look::Shown_As;

const Caption_Case Alarm_Captions[] = {
    {"ALM_TEXT_200", L"AddAlarm", L"textBlock1", Shown_As::Text, L"Channel Name"},
    {"ALM_TEXT_201", L"AddAlarm", L"textBlock5", Shown_As::Text, L"Alarm Type"},
    {"ALM_TEXT_202", L"AddAlarm", L"textBlock6", Shown_As::Text, L"Threshold"},
    {"ALM_TEXT_203", L"AddAlarm", L"textBlock8", Shown_As::Text, L"to"},
    {"ALM_TEXT_204", L"AddAlarm", L"textBlock7", Shown_As::Text, L"Display Range"},
    {"ALM_TEXT_205", L"AddAlarm", L"textBlock9", Shown_As::Text, L"Map To Alarm Output"},
    {"ALM_TEXT_206", L"AddAlarm", L"textBlock2", Shown_As::Text, L"Hysteresis"},
    {"ALM_TEXT_208", L"AddAlarm", L"textBlock3", Shown_As::Text, L"On Alarm Event"},
    {"ALM_CONTENT_204", L"AddAlarm", L"AlarmOutputNone", Shown_As::Content, L"None"},
    {"ALM_CONTENT_205", L"AddAlarm", L"AlarmLatching", Shown_As::Content, L"Latching"},
    {"ALM_CONTENT_206", L"AddAlarm", L"AlarmSensorCheck", Shown_As::Content, L"Open Sensor"},
    {"ALM_CONTENT_207", L"AddAlarm", L"AlarmEmail", Shown_As::Content, L"Send E-Mail"},
    {"ALM_CONTENT_208", L"AddAlarm", L"AlarmScreenshot", Shown_As::Content, L"Take Screenshot"},
    {"ALM_CONTENT_209", L"AddAlarm", L"AlarmBuzzer", Shown_As::Content, L"Sound Buzzer"},
    {"CHN_TEXT_102", L"AlarmSettings", L"ChannelNumber_Label", Shown_As::Text, L"Channel Number"},
    {"CHN_TEXT_104", L"AlarmSettings", L"ChannelName_Label", Shown_As::Text, L"Channel Name"},
    {"ALM_TEXT_201", L"AlarmSettings", L"AlarmType_Label", Shown_As::Text, L"Alarm Type"},
    {"ALM_TEXT_202", L"AlarmSettings", L"Threshold_Label", Shown_As::Text, L"Threshold"},
    {"ALM_TEXT_206", L"AlarmSettings", L"Hysteresis_Label", Shown_As::Text, L"Hysteresis"},
    {"ALM_CONTENT_206", L"AlarmSettings", L"SensorCheck_Label", Shown_As::Text, L"Open Sensor"},
    {"TRG_TEXT_103", L"AlarmSettings", L"AlarmOutput_Label", Shown_As::Text, L"Alarm Output"},
    {"ALM_TEXT_209", L"AlarmSettings", L"Action_Label", Shown_As::Text, L"Action On Alarm"},
    {"CHN_TEXT_102", L"ChannelList", L"ChannelNumber_Label", Shown_As::Text, L"Channel Number"},
    {"CHN_TEXT_104", L"ChannelList", L"ChannelName_Label", Shown_As::Text, L"Channel Name"},
    {"CHN_LIST_TEXT_100", L"ChannelList", L"InputType_Label", Shown_As::Text, L"Input Type"},
    {"CHN_DATA_TEXT_101", L"ChannelList", L"InputRange_Label", Shown_As::Text, L"Input Range"},
    {"CHN_DATA_TEXT_108", L"ChannelList", L"DisplayRange_Label", Shown_As::Text, L"Display Range"},
    {"CHN_DATA_TEXT_115", L"ChannelList", L"Average_Label", Shown_As::Text, L"Moving Average Filter"},
    {"HOME_TBI_121", L"DisplayChannelSelect", L"ChannelGroup1", Shown_As::Content, L"Group 1"},
    {"HOME_TBI_124", L"DisplayChannelSelect", L"ChannelGroup4", Shown_As::Content, L"Group 4"},
};

// Channel names as long as they come: the wizard's box takes 15 characters, the PC's NAME 34 (the
// record's width). A long word, the widest letters in one word, a long name of words, the widest
// letters in words, and the PC's longest name without a blank.
constexpr const wchar_t* Long_Names[] = {L"Durchflussmenge",
                                         L"WWWWWWWWWWWWWWW",
                                         L"Vorlauftemperatur Heizkreis Nord 2",
                                         L"WWWWWWWWWWW WWWWWWWWWWW WWWWWWWWWW",
                                         L"Kühlwasser Nord",
                                         L"Corrente_Longa_Agua_Fria_Entrada_1"};

class Alarm_Look : public setup_look::Setup_Page_Look {
protected:
    std::shared_ptr<Row_List<::AlarmSetting>> alarms;
    std::shared_ptr<Row_List<InputChannel>> channels;
    std::shared_ptr<Property_Bag> context;

    void TearDown() override {
        Setup_Page_Look::TearDown();
        context.reset();
        alarms.reset();
        channels.reset();
    }

    // The editor with a channel as the home page's channel choice leaves it.
    void Editor(int type) {
        auto editor = std::dynamic_pointer_cast<AddAlarm>(page);
        ASSERT_TRUE(editor);
        Utility_Manager::get_Instance()->Add_ComboBox_Item(
            editor->Find<ComboBox>(L"ChannelListAlarm")->Get_Items(), L"Boiler", 0, app, 40.0F);
        (void)editor->Find<ComboBox>(L"ChannelListAlarm")->Set_Selected_Index(0);
        editor->Find<TextBlock>(L"DisplayRangeLow")->Set_Text(L"-50.00");
        editor->Find<TextBlock>(L"DisplayRangeHigh")->Set_Text(L"150.00");
        editor->Find<TextBlock>(L"textBlock4")->Set_Text(L"°C");
        (void)editor->Find<ComboBox>(L"AlarmType")->Set_Selected_Index(type);
        editor->Find<TextBox>(L"AlarmLowThreshold")->Set_Text(L"20.00");
        editor->Find<TextBox>(L"AlarmHighThreshold")->Set_Text(L"85.00");
        editor->Find<RadioButton>(L"AlarmOutput2")->Set_Is_Checked(true);
        editor->Find<CheckBox>(L"AlarmBuzzer")->Set_Is_Checked(true);
    }

    // Alarm rows bound as the home page binds them, under the collection property `property`.
    void Alarm_Rows(std::wstring_view list, std::wstring_view property) {
        alarms = std::make_shared<Row_List<::AlarmSetting>>();
        struct Row {
            const wchar_t *number, *name, *detection, *threshold, *output, *status;
            bool buzzer, shot;
        };
        // A short name, the longest name without a blank a PC stores (34 characters) and the
        // wizard's longest in the widest letters: each stays within its column.
        const Row rows[] = {
            {L"CH1", L"Boiler", L"High", L"85.00", L"1", L"Enabled", true, false},
            {L"CH2", L"Corrente_Longa_Agua_Fria_Entrada_1", L"Window Out", L"-5.00 - 40.00", L"None",
             L"Disabled", false, true},
            {L"CH17", L"WWWWWWWWWWWWWWW", L"Open Sensor", L"N/A", L"4", L"Enabled", true, true}};
        for (const Row& r : rows) {
            auto row = std::make_shared<::AlarmSetting>();
            ASSERT_EQ(row->Initialize(r.name, r.number, r.detection, r.threshold, L"0.50", r.shot, false,
                                      r.buzzer, true, L"N", L"N", r.output, r.status),
                      S_OK);
            (*alarms)->Append(row);
        }
        (void)(*alarms)->Get(1)->Set_Value(L"AlarmSelected", true);
        auto bag = std::make_shared<::AlarmSetting>();
        ASSERT_EQ(bag->InitializeProperties(), S_OK);
        ASSERT_EQ(bag->Set_Value(property, std::static_pointer_cast<Observable_Collection_Base>(
                                               alarms->Get_Collection())),
                  S_OK);
        context = bag;
        Named(list)->Set_Data_Context(context);
    }

    // The times as the home page writes them from the history records.
    void History_Rows() {
        alarms = std::make_shared<Row_List<::AlarmSetting>>();
        struct Event {
            const wchar_t* channel;
            std::uint16_t hour, minute, second;
            const wchar_t* detection;
        };
        const Event events[] = {
            {L"1", 9, 14, 2, L"High"}, {L"2", 9, 20, 47, L"Windows Out"}, {L"17", 10, 2, 11, L"Open Sensor"}};
        for (const Event& e : events) {
            platform::System_Time time{};
            time.wYear = 2026;
            time.wMonth = 12;
            time.wDay = 13;
            time.wHour = e.hour;
            time.wMinute = e.minute;
            time.wSecond = e.second;
            auto row = std::make_shared<::AlarmSetting>();
            ASSERT_EQ(row->InitializeHistory(e.channel, Alarm_History_Time_Text(time), e.detection), S_OK);
            (*alarms)->Append(row);
        }
        auto bag = std::make_shared<::AlarmSetting>();
        ASSERT_EQ(bag->InitializeHistory(L"", L"", L""), S_OK);
        ASSERT_EQ(bag->SetHistoryCollection(alarms->Get_Collection()), S_OK);
        context = bag;
        Named(L"AlarmHistoryList")->Set_Data_Context(context);
    }

    void Channel_Rows(bool long_names = false) {
        channels = std::make_shared<Row_List<InputChannel>>();
        // The ranges as the home page writes them: "to" between the levels, the channel's decimal places.
        const std::vector<std::array<const wchar_t*, 6>> short_rows = {
            {L"CH1", L"Boiler", L"Temperature", L"-200.0 to 1372.0", L"-50.0 to 150.0", L"8"},
            {L"CH2", L"Return", L"Voltage", L"-10.00 to 10.00", L"0.00 to 100.00", L"None"},
            {L"CH17", L"Door", L"Digital", L"0 to 1", L"0 to 1", L"None"}};
        // The longest names the wizard and the PC store, on the widest numbers and types.
        const std::vector<std::array<const wchar_t*, 6>> long_rows = {
            {L"15 - 16", Long_Names[0], L"Temperature", L"-200.0 to 1372.0", L"-328.0 to 2501.6", L"50"},
            {L"M16", Long_Names[1], L"Strain Gauge", L"-10.00 to 10.00", L"-1000.00 to 1000.00", L"None"},
            {L"D4", Long_Names[2], L"Digital", L"0 to 1", L"0 to 1", L"None"},
            {L"CH12", Long_Names[3], L"Current", L"4.00 to 20.00", L"0.00 to 100.00", L"20"},
            {L"CH13", Long_Names[4], L"Voltage", L"-10.00 to 10.00", L"0.00 to 100.00", L"2"},
            {L"CH14", Long_Names[5], L"Current", L"4.00 to 20.00", L"0.00 to 100.00", L"None"}};
        for (const auto& r : long_names ? long_rows : short_rows) {
            auto row = std::make_shared<InputChannel>();
            ASSERT_EQ(row->InitializeProperties(), S_OK);
            const wchar_t* names[] = {L"ChannenlNum", L"ChannelName",  L"InputType",
                                      L"InputRange",  L"DisplayRange", L"AvgFilter"};
            for (int i = 0; i < 6; ++i) ASSERT_EQ(row->Set_Value(names[i], std::wstring(r[i])), S_OK);
            (*channels)->Append(row);
        }
        auto bag = std::make_shared<InputChannel>();
        ASSERT_EQ(bag->InitializeProperties(), S_OK);
        ASSERT_EQ(bag->SetCollection(channels->Get_Collection()), S_OK);
        context = bag;
        Named(L"Channels")->Set_Data_Context(context);
    }

    // The group editor as the home page leaves it: eight named channels on their colours (or all
    // 36 slots with the longest names), the other slots collapsed, group 1 of three channels shown.
    void Groups(bool long_names = false) {
        auto groups = std::dynamic_pointer_cast<DisplayChannelSelect>(page);
        ASSERT_TRUE(groups);
        const wchar_t* names[] = {L"Boiler",   L"Return",      L"Flow", L"Outside",
                                  L"Tank top", L"Tank bottom", L"Pump", L"Door"};
        const int count = long_names ? 36 : 8;
        std::vector<DisplayChannelSelect::Channel_Slot> slots;
        for (int i = 0; i < count; ++i) {
            // The channel colours of the wizard's indexes. Olive (11) and Medium Orchid (15) are
            // left out: the table's dark flag puts white on them, 4.2:1 and 3.9:1, whatever the
            // name's length.
            constexpr std::size_t wizard[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14};
            const tiles::Channel_Colour& colour =
                tiles::Colour_Table[long_names ? wizard[static_cast<std::size_t>(i) % std::size(wizard)]
                                               : static_cast<std::size_t>(i)];
            slots.push_back(
                {long_names ? Long_Names[static_cast<std::size_t>(i) % std::size(Long_Names)] : names[i],
                 std::make_shared<Solid_Color_Brush>(Color::From_Argb(colour.argb)), colour.dark == 1});
        }
        groups->Show_Channels(slots);
        Group_Flags flags{};
        for (int i : {0, 1, 4}) flags[0][static_cast<std::size_t>(i)] = 1;
        groups->Set_Group_Selection(flags, {});
        (void)groups->Show_Group(0);
    }

    std::vector<View> Views() {
        const auto help = [this] { Named(L"HelpScreen")->Set_Visibility(Visibility::Visible); };
        return {
            {L"AddAlarm", "High", [this] { Editor(0); }},
            {L"AddAlarm", "WindowOut", [this] { Editor(3); }},
            {L"AddAlarm", "OpenSensor", [this] { Editor(4); }},
            {L"AddAlarm", "Help", help},
            {L"AlarmSettings", "Rows", [this] { Alarm_Rows(L"Alarms", L"AlarmSettingList"); }},
            {L"AlarmSettings", "Help", help},
            {L"ActiveAlarm", "Rows", [this] { Alarm_Rows(L"Alarms", L"AlarmShowList"); }},
            {L"ActiveAlarm", "Help", help},
            {L"AlarmHistory", "Rows", [this] { History_Rows(); }},
            {L"AlarmHistory", "Help", help},
            {L"ChannelList", "Rows", [this] { Channel_Rows(); }},
            {L"ChannelList", "LongNames", [this] { Channel_Rows(true); }},
            {L"ChannelList", "Help", help},
            {L"DisplayChannelSelect", "Groups", [this] { Groups(); }},
            {L"DisplayChannelSelect", "LongNames", [this] { Groups(true); }},
            {L"DisplayChannelSelect", "Help", help},
        };
    }
};

TEST_F(Alarm_Look, EveryCaptionIsTheEnglishTextLetterForLetter) {
    Expect_English_Captions(Alarm_Captions);
    Open(L"AddAlarm");
    const auto types = page->Find<ComboBox>(L"AlarmType");
    ASSERT_EQ(types->Item_Count(), 5u);
    EXPECT_EQ(types->Get_Item_Text(2), L"Window In");
    EXPECT_EQ(types->Get_Item_Text(4), L"Open Sensor");
}

TEST_F(Alarm_Look, AfterALanguageSwitchTheCaptionsAreTheFrenchTextsOfItsMessageFile) {
    Switch_Language(1);
    const auto french = page_look::Read_Language_Messages(1);
    ASSERT_FALSE(french.empty());
    Expect_Captions_Of(Alarm_Captions, french);
    Open(L"AddAlarm");
    EXPECT_EQ(page->Find<ComboBox>(L"AlarmType")->Get_Item_Text(3), french.at("2603"));
}

// French, German, Portuguese and the placeholder blocks lack the fifth type, "Open Sensor": the
// list showed an entry without a text there, which hid the limits when chosen. Each type reads its
// language's text, the one a language lacks the device's English, on the alarm editor and on the
// threshold editor alike.
class Alarm_Types_Look : public setup_look::Setup_Page_Look, public ::testing::WithParamInterface<int> {
protected:
    // The program started in the language, as on the device: its table holds that language's
    // texts alone, so a text the language lacks is not covered by one read before.
    void SetUp() override {
        page_look::Page_Look_Test::SetUp();
        page_look::Switch_Language(GetParam());
        ASSERT_EQ(App::Load_Language_Resources(), S_OK);
    }
};

TEST_P(Alarm_Types_Look, EveryAlarmTypeReadsItsTableTextAndNoneIsEmpty) {
    const auto texts = page_look::Read_Language_Messages(GetParam());
    ASSERT_FALSE(texts.empty());
    const std::wstring english_open_sensor = page_look::Read_Language_Messages(0).at("2604");
    ASSERT_EQ(english_open_sensor, L"Open Sensor");
    for (const auto& [page_name, list] : {std::pair{L"AddAlarm", L"AlarmType"},
                                          std::pair{L"TriggerSettings_AddThreshold", L"ThresholdType"}}) {
        Open(page_name);
        const auto types = page->Find<ComboBox>(list);
        ASSERT_TRUE(types) << Narrow(page_name);
        ASSERT_EQ(types->Item_Count(), 5u) << Narrow(page_name);
        for (std::size_t i = 0; i < 5; ++i) {
            const std::string id = std::to_string(2600 + i);
            const auto text = texts.find(id);
            const std::wstring expected = text != texts.end() ? text->second : english_open_sensor;
            EXPECT_FALSE(types->Get_Item_Text(i).empty()) << Narrow(page_name) << " " << id;
            EXPECT_EQ(types->Get_Item_Text(i), expected) << Narrow(page_name) << " " << id;
        }
    }
}

// French, German, Portuguese and a placeholder block (Japanese).
INSTANTIATE_TEST_SUITE_P(Languages, Alarm_Types_Look, ::testing::Values(1, 3, 5, 6),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return platform::To_Utf8(page_look::Language_Codes[param.param]);
                         });

TEST_F(Alarm_Look, TheBlackAndWhiteStatesTurnBackgroundAndTextsTogether) {
    struct Case {
        const wchar_t* page;
        std::initializer_list<const wchar_t*> texts;
        const wchar_t* list;  // its rows take the theme's field and text, or nullptr
    };
    const Case cases[] = {
        // clang-format off
        {L"AddAlarm", {L"textBlock1", L"textBlock9", L"DisplayRangeHigh", L"AlarmOutputNone", L"AlarmBuzzer"}, nullptr},
        {L"AlarmSettings", {L"ChannelName_Label", L"EnableReset_Label", L"Alarms"}, L"Alarms"},
        {L"ActiveAlarm", {L"Detection_Label", L"Action_Label", L"Alarms"}, L"Alarms"},
        {L"AlarmHistory", {L"Channel_Label", L"Detection_Label", L"AlarmHistoryList"}, L"AlarmHistoryList"},
        {L"ChannelList", {L"Average_Label", L"Channels"}, L"Channels"},
        {L"DisplayChannelSelect", {L"ChannelGroup1", L"ChannelGroup4"}, nullptr},
        // clang-format on
    };
    const auto argb = [&](const wchar_t* key) { return app.Resources().Find_Brush(key)->Get_Color().Argb(); };
    for (const Case& c : cases) {
        Open(c.page);
        page_look::Expect_Theme_Brushes(app, *page, c.page, c.texts);
        if (!c.list) continue;
        // The rows' cells have no colour of their own: they draw in the list's text brush, on its field.
        for (const auto& [state, field] :
             {std::pair{L"Black", L"BlackModeField"}, std::pair{L"White", L"FieldWhite"}}) {
            ASSERT_TRUE(page->Go_To_State(state));
            EXPECT_EQ(Named(c.list)->Get_Background()->Get_Color().Argb(), argb(field))
                << Narrow(c.page) << " " << Narrow(state);
        }
    }
}

class Alarm_Look_Language : public Alarm_Look, public ::testing::WithParamInterface<int> {};

TEST_P(Alarm_Look_Language, NoCaptionIsCutInAnyViewOfThePages) {
    Switch_Language(GetParam());
    Expect_Nothing_Cut(Views(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Languages, Alarm_Look_Language, ::testing::Range(0, page_look::Language_Count),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return Narrow(page_look::Language_Codes[param.param]);
                         });

TEST_F(Alarm_Look, EveryTouchTargetIsFingerSized) { Expect_Finger_Sized(Views()); }

// The alarm list with its rows in German and French and in the Black theme; the other lists and
// one help screen in the Black theme.
TEST_F(Alarm_Look, TheAlarmListInOtherLanguagesAndThemesMatchesItsReferencePictures) {
    for (const page_look::Picture_Variant& variant : page_look::Picture_Variants) {
        Switch_Language(variant.language);
        for (const View& view : Views()) {
            if (view.page != std::wstring_view(L"AlarmSettings") || view.name != "Rows") continue;
            Open(view.page);
            view.show();
            page_look::Set_Theme(*page, variant.theme);
            frame->Render(*page);
            Expect_Reference_Picture(*frame, "AlarmSettings_Rows_" + std::string(variant.suffix));
        }
    }
    for (const View& view : Views()) {
        const std::wstring_view name = view.page;
        const bool list = (view.name == "Rows" && name != L"AlarmSettings") || view.name == "LongNames";
        if (!list && !(name == L"AddAlarm" && view.name == "Help")) continue;
        Open(view.page);
        view.show();
        page_look::Set_Theme(*page, L"Black");
        frame->Render(*page);
        Expect_Reference_Picture(*frame, Narrow(view.page) + "_" + view.name + "_Black");
    }
}

// The longest names in German, whose captions are the widest of the channel list's header.
TEST_F(Alarm_Look, TheLongestNamesInGermanMatchTheirReferencePictures) {
    Switch_Language(page_look::Picture_Variants[0].language);
    for (const View& view : Views()) {
        if (view.name != "LongNames") continue;
        Open(view.page);
        view.show();
        frame->Render(*page);
        Expect_Reference_Picture(
            *frame, Narrow(view.page) + "_" + view.name + "_" + page_look::Picture_Variants[0].suffix);
    }
}

TEST_F(Alarm_Look, EachViewMatchesItsReferencePicture) { Expect_Reference_Pictures(Views()); }

}  // namespace alarm_pages_look_test
