#pragma once

// The alarm editor: one alarm of one channel (channel, detection type, thresholds, hysteresis,
// output line and the actions on alarm). The same page adds and edits; it stores nothing
// itself: the home page offers it the channels (BindData), on Edit hands it the stored alarm
// (Load_Record) and on Save takes its record (Collect_Record), checked by the page.
//
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "settings/channels/Alarm_Parameters.h"
#include "ui/app/Kavri_Page.h"
#include "ui/app/Record_Page.h"
#include "ui/core/Page_Help.h"

class Setup_Home;

// clang-format off
#define ADDALARM_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(TextBlock, textBlock2) X(TextBox, AlarmHysteresis) X(TextBlock, textBlock4) \
    X(TextBlock, textBlock) X(StackPanel, ChannrlName_Panel) X(TextBlock, textBlock1) X(ComboBox, ChannelListAlarm) \
    X(StackPanel, AlarmType_Panel) X(TextBlock, textBlock5) X(ComboBox, AlarmType) X(TextBlock, textBlock6) \
    X(TextBox, AlarmLowThreshold) X(TextBlock, toLabel) X(TextBox, AlarmHighThreshold) X(TextBlock, textBlock7) \
    X(TextBlock, DisplayRangeLow) X(TextBlock, textBlock8) X(TextBlock, DisplayRangeHigh) \
    X(StackPanel, AlarmOutput_StackPanel) X(TextBlock, textBlock9) X(RadioButton, AlarmOutputNone) \
    X(RadioButton, AlarmOutput1) X(RadioButton, AlarmOutput2) X(RadioButton, AlarmOutput3) \
    X(RadioButton, AlarmOutput4) X(CheckBox, AlarmLatching) X(CheckBox, AlarmSensorCheck) X(TextBlock, textBlock3) \
    X(CheckBox, AlarmEmail) X(CheckBox, AlarmScreenshot) X(CheckBox, AlarmBuzzer) X(ScrollViewer, HelpScreen) \
    X(TextBlock, AlarmList)
// clang-format on

// What Save takes from the alarm editor: the record as the settings keep it (its channel number,
// enable flag and slot are the store's), the texts of the alarm list's row, and the message that
// refuses the entries (nullptr when they may be stored).
struct Alarm_Entry {
    Param_Store::Alarm_Parameters record;
    std::wstring channel_name, channel_number, detection, threshold, hysteresis, output;
    const wchar_t* refusal = nullptr;
};

class AddAlarm : public Editor_Page<AddAlarm>,
                 public Page_Help<AddAlarm>,
                 public Record_Page<Param_Store::Alarm_Parameters, Alarm_Entry> {
public:
    static constexpr std::wstring_view Markup = L"AddAlarm.xaml";

    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    void Set_Captions();

    // Offers the home page's channels and selects the first.
    void BindData();
    int Get_Channel_Count() const;
    // The ChannenlNum of the first channel row of that exact name; empty when none has it.
    std::wstring Get_Channel_Number(const std::wstring& channel_name) const;
    // "None" or "1" to "4".
    std::wstring Get_Alarm_Output() const { return m_AlarmOutput; }

    // ---- What the home page calls ----
    void Set_Title(const std::wstring& text);
    void Enable_Channel_List(bool enabled);
    // A stored alarm on the page: its channel by position, its type, the levels that type uses and
    // the hysteresis in the channel's decimal places, its output and its actions. A channel, type
    // or output that the lists do not offer leaves its list as it is. Nothing without a record.
    void Load_Record(const Param_Store::Alarm_Parameters* record) override;
    // The entries over `base`, checked against the channel's display range. An open-sensor alarm
    // has no hysteresis: its box is set to "0" first.
    Alarm_Entry Collect_Record(const Param_Store::Alarm_Parameters& base) const override;

    int Channel_Decimal_Places() const { return m_i32ChannelDecimalPlaces; }

private:
    ADDALARM_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<AddAlarm>;

    std::shared_ptr<Setup_Home> Main_Page() const;
    void AlarmType_SelectionChanged();
    void AlarmOutput_Checked(const platform::xaml::Element& sender);
    void ChannelListAlarm_SelectionChanged();
    void Threshold_TextChanged(platform::xaml::TextBox& box);
    void AlarmHysteresis_TextChanged();
    // The boxes' handlers: Enter in the low threshold moves on to the high one, a box taking the
    // focus selects its text, the thresholds share their filter.
    void AlarmLowThreshold_KeyDown(const platform::xaml::Key_Event_Args& args);
    void AlarmLowThreshold_GotFocus() { Select_All(AlarmLowThreshold.get()); }
    void AlarmHighThreshold_GotFocus() { Select_All(AlarmHighThreshold.get()); }
    void AlarmHysteresis_GotFocus() { Select_All(AlarmHysteresis.get()); }
    void AlarmLowThreshold_TextChanged() { Threshold_TextChanged(*AlarmLowThreshold); }
    void AlarmHighThreshold_TextChanged() { Threshold_TextChanged(*AlarmHighThreshold); }
    void Select_All(platform::xaml::TextBox* box);
    // The message that refuses the entries, nullptr when none does; fills the row's texts.
    const wchar_t* Check_Entries(Alarm_Entry& entry) const;

    std::wstring m_AlarmOutput = L"None";
    int m_i32ChannelDecimalPlaces = 0;
};

// The stored detection texts by their index in AlarmType.
inline constexpr const wchar_t* Alarm_Detection_Texts[] = {L"High", L"Low", L"Window In", L"Window Out",
                                                           L"Open Sensor"};

// The threshold column of an alarm row for a window detection, low level first: the one form of
// the loaded rows and of the rows the alarm editor adds or edits.
std::wstring Alarm_Window_Text(std::wstring_view low, std::wstring_view high);
