#pragma once

// The alarm table: every configured alarm with its check box, status and settings, and a
// header box that checks or clears every row. The rows live in the home page's alarm
// collection; the home page's alarm toolbar adds, edits, enables, disables and deletes them, and
// reaches the list through its operations (`List_Page`).
//
// UI thread only.

#include <memory>

#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"
#include "ui/core/List_Page.h"
#include "ui/core/Page_Help.h"

// clang-format off
#define ALARMSETTINGS_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(CheckBox, SelectAllAlarm) X(TextBlock, ChannelNumber_Label) X(TextBlock, ChannelName_Label) \
    X(TextBlock, AlarmType_Label) X(TextBlock, Threshold_Label) X(TextBlock, Hysteresis_Label) \
    X(TextBlock, SensorCheck_Label) X(TextBlock, AlarmOutput_Label) X(TextBlock, Action_Label) \
    X(TextBlock, LatchedAlarm_Label) X(TextBlock, EnableReset_Label) X(ListBox, Alarms) X(ScrollViewer, HelpScreen) \
    X(TextBlock, AlarmStatus) X(TextBlock, AlarmTable) X(TextBlock, AlarmToolbar) X(TextBlock, ToolbarList)
// clang-format on

// Bound as it is made: a user's settings load shows the rows on it before it is first opened.
class AlarmSettings : public Editor_Page<AlarmSettings, Load_Step::Creation>,
                      public List_Page<AlarmSettings>,
                      public Page_Help<AlarmSettings> {
public:
    static constexpr std::wstring_view Markup = L"AlarmSettings.xaml";

    // Always 0, whatever was found.
    platform::xaml::HRESULT OnLoaded();
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    void Set_Captions();

    // The header box: every row of the home page's alarm collection checked or cleared, the
    // list's count set for the whole list and "AlarmSelectEvent" set once.
    void SelectAllAlarm_Click();

    static constexpr List_Elements<AlarmSettings> List_Parts() {
        return {&AlarmSettings::SelectAllAlarm, &AlarmSettings::Alarms};
    }

private:
    ALARMSETTINGS_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<AlarmSettings>;
};
