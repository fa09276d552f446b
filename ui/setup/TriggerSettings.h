#pragma once

// The trigger settings page: how a logging session starts and how it stops. Two halves of the
// same shape, each a trigger-type list and the selectors of the chosen type (a time, a date, a
// week day, an alarm output, the channel thresholds or the external input), and the repeat box.
// The home page opens it, hands it the stored record (Load_Record), runs its check on Apply and
// stores the record the page collects (Collect_Record); the page itself never touches the
// settings store.
//
// UI thread only.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "settings/trigger/Trigger_Parameters.h"
#include "ui/app/Kavri_Page.h"
#include "ui/app/Record_Page.h"
#include "ui/core/Page_Help.h"
#include "ui/setup/Trigger_Page_Rules.h"

class Setup_Home;

// The page's named elements, (kind, x:Name), in the order they are bound.
// clang-format off
#define TRIGGERSETTINGS_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, StartTrigger) X(TextBlock, textBlock) X(TextBlock, textBlock1) \
    X(ComboBox, StartTriggerType) \
    X(StackPanel, StartTimeSelector) X(TextBlock, textBlock13) X(TextBlock, textBlock2) X(TextBlock, textBlock3) \
    X(TextBlock, textBlock4) X(TextBox, hour) X(TextBlock, textBlock5) X(TextBox, min) X(TextBlock, textBlock6) \
    X(TextBox, sec) X(ComboBox, Start_AM_PM_Selector) \
    X(StackPanel, StartAlarmOutput) X(TextBlock, textBlock7) X(RadioButton, TAlarmOutput1) \
    X(RadioButton, TAlarmOutput2) X(RadioButton, TAlarmOutput3) X(RadioButton, TAlarmOutput4) \
    X(Button, StartThreshold) \
    X(Grid, StartDateSelector) X(TextBlock, textBlock8) X(ComboBox, day) X(TextBlock, textBlock9) \
    X(ComboBox, month) X(TextBlock, textBlock10) X(ComboBox, year) \
    X(StackPanel, StartDaySelector) X(TextBlock, textBlock11) X(RadioButton, StartSu) X(RadioButton, StartMo) \
    X(RadioButton, StartTu) X(RadioButton, StartWe) X(RadioButton, StartTh) X(RadioButton, StartFr) \
    X(RadioButton, StartSa) \
    X(StackPanel, StartDigitalSignalSelector) X(Border, border) X(RadioButton, StartDigitalChannel1) \
    X(RadioButton, StartDigitalChannel2) X(RadioButton, StartDigitalChannel3) X(RadioButton, StartDigitalChannel4) \
    X(Grid, StopTrigger) X(TextBlock, textBlock15) X(TextBlock, textBlock16) X(ComboBox, StopTriggerType) \
    X(StackPanel, StopTimeSelector) X(TextBlock, textBlock12) X(TextBlock, textBlock17) X(TextBlock, textBlock18) \
    X(TextBlock, textBlock19) X(TextBox, StopHour) X(TextBlock, textBlock20) X(TextBox, StopMin) \
    X(TextBlock, textBlock21) X(TextBox, StopSec) X(ComboBox, Stop_AM_PM_Selector) \
    X(StackPanel, StopAlarmOutput) X(TextBlock, textBlock22) X(RadioButton, StopAlarmOutput1) \
    X(RadioButton, StopAlarmOutput2) X(RadioButton, StopAlarmOutput3) X(RadioButton, StopAlarmOutput4) \
    X(Button, StopThreshold) \
    X(Grid, StopDateSelector) X(TextBlock, textBlock23) X(ComboBox, StopDay) X(TextBlock, textBlock24) \
    X(ComboBox, StopMonth) X(TextBlock, textBlock25) X(ComboBox, StopYear) \
    X(StackPanel, StopDaySelector) X(TextBlock, textBlock26) X(RadioButton, StopSu) X(RadioButton, StopMo) \
    X(RadioButton, StopTu) X(RadioButton, StopWe) X(RadioButton, StopTh) X(RadioButton, StopFr) \
    X(RadioButton, StopSa) \
    X(StackPanel, StopDigitalSignalSelector) X(RadioButton, StopDigitalChannel1) \
    X(RadioButton, StopDigitalChannel2) X(RadioButton, StopDigitalChannel3) X(RadioButton, StopDigitalChannel4) \
    X(StackPanel, StopDigitalThreshold) X(StackPanel, StopThresholdCountSelector) X(TextBlock, textBlock28) \
    X(TextBox, StopThresholdCount) X(StackPanel, StopDetectionTypeSelector) X(TextBlock, textBlock29) \
    X(ComboBox, StopDetectionType) \
    X(CheckBox, RepeatTrigger) X(ScrollViewer, HelpScreen) X(Grid, HelpScreen_Timer) X(Grid, HelpScreen_None) \
    X(Grid, HelpScreen_Date) X(Grid, HelpScreen_Week) X(Grid, HelpScreen_Alarm) X(Grid, HelpScreen_External) \
    X(Grid, HelpScreen_Threshold)
// clang-format on

class TriggerSettings : public Editor_Page<TriggerSettings>,
                        public Page_Help<TriggerSettings>,
                        public Record_Page<Param_Store::Trigger_Parameters> {
public:
    static constexpr std::wstring_view Markup = L"TriggerSettings.xaml";

    // The page's load step, run on its first load: binds the elements, sets the captions and
    // lists, attaches the handlers of the elements found. S_OK only when all 104 were found.
    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    void Set_Captions();

    // ---- The stored record, and the check run on Apply ----
    // The record's start and stop halves and repeat flag on the page (null: no record is stored,
    // both type lists go to None and nothing else changes). A stored choice whose button the page
    // does not have (a week day, alarm output or external option out of range) checks nothing.
    void Load_Record(const Param_Store::Trigger_Parameters* record) override;
    // What the page holds as a trigger record, over `base` (a record of zeros on Apply): the
    // fields of each half's chosen type only; under the 24-hour clock a time's AM/PM code tells
    // the half of the day of the device's local time (3 before noon, 4 after).
    Param_Store::Trigger_Parameters Collect_Record(
        const Param_Store::Trigger_Parameters& base) const override;
    // True when the entries may be stored; false with the text of the first failed check in
    // Validation_Message() (which may be empty: some of its message IDs have no text).
    [[nodiscard]] bool Validate_Trigger_Settings();
    const std::wstring& Validation_Message() const { return m_ValidationMessage; }

    // Put a stored time back into a half's boxes and AM/PM list (code: the stored AM/PM code).
    void Set_Start_Time(const std::wstring& hour, const std::wstring& minute, const std::wstring& second,
                        int code);
    void Set_Stop_Time(const std::wstring& hour, const std::wstring& minute, const std::wstring& second,
                       int code);

    // What the check reads: both halves' entries and the home page's clock format and threshold
    // lists (absent ones count as empty).
    trigger_page::Trigger_Entries Read_Entries() const;

    // ---- Handlers ----
    void StartTriggerType_SelectionChanged();
    void StopTriggerType_SelectionChanged();
    void StartThreshold_Click();
    void StopThreshold_Click();
    void AlarmOutput_Checked(const platform::xaml::Element& sender);
    void WeekDay_Checked(const platform::xaml::Element& sender);
    void StartDigitalChannel_Checked(const platform::xaml::Element& sender);
    void StopDigitalChannel_Checked(const platform::xaml::Element& sender);
    void Time_TextChanged(platform::xaml::TextBox& box);
    void Time_GotFocus(platform::xaml::TextBox& box);
    void StartTime_KeyDown(int key);
    void StopTime_KeyDown(int key);
    void month_SelectionChanged();
    void year_SelectionChanged();
    void StopMonth_SelectionChanged();
    void StopYear_SelectionChanged();

    // ---- Members ----
    int m_SelectedTriggerIndex = 0;
    std::wstring m_TriggerAlarmOutput;
    std::wstring m_TriggerDigitalChannel;
    std::wstring m_StopDigitalChannel;
    std::array<wchar_t, 6> m_pWeek{};
    std::wstring m_StopAlarmOutput;
    std::array<wchar_t, 6> m_pStopWeek{};
    std::wstring m_ValidationMessage;

private:
    TRIGGERSETTINGS_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<TriggerSettings>;

    // One half's elements, so that the start and stop handlers share their steps.
    struct Half {
        std::shared_ptr<platform::xaml::ComboBox> type, am_pm, day, month, year;
        std::shared_ptr<platform::xaml::TextBox> hour, minute, second;
        std::shared_ptr<platform::xaml::StackPanel> week_days;
        std::array<std::shared_ptr<platform::xaml::RadioButton>, 7> week{};
        std::array<std::shared_ptr<platform::xaml::RadioButton>, 4> outputs{};
        std::array<std::shared_ptr<platform::xaml::RadioButton>, 4> external{};
    };
    Half Start_Half() const;
    Half Stop_Half() const;
    void Type_Changed(const Half& half, bool start);
    void Propose(const Half& half, trigger_page::Proposal_Kind kind);
    void Rebuild_Days(const Half& half, int year);
    void Show_Time(const Half& half, const trigger_page::Shown_Time& shown);
    void Load_Side(const Half& half, bool start, const Param_Store::Trigger_Parameters& record);
    void Collect_Side(const Half& half, std::size_t side, int time_format, int local_hour,
                      Param_Store::Trigger_Parameters& record) const;
    trigger_page::Trigger_Side Read_Side(const Half& half, int threshold_rows) const;
    void Attach_Handlers();
    std::shared_ptr<Setup_Home> Main_Page() const;
};
