#pragma once

// The alarm table: every configured alarm with its check box, status and settings, and a
// header box that checks or clears every row. The rows live in the home page's alarm
// collection; the home page's alarm toolbar adds, edits, enables, disables and deletes them.
//
// UI thread only.

#include <memory>

#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"
#include "ui/core/Page_Help.h"

// clang-format off
#define ALARMSETTINGS_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(CheckBox, SelectAllAlarm) X(TextBlock, ChannelNumber_Label) X(TextBlock, ChannelName_Label) \
    X(TextBlock, AlarmType_Label) X(TextBlock, Threshold_Label) X(TextBlock, Hysteresis_Label) \
    X(TextBlock, SensorCheck_Label) X(TextBlock, AlarmOutput_Label) X(TextBlock, Action_Label) \
    X(TextBlock, LatchedAlarm_Label) X(TextBlock, EnableReset_Label) X(ListBox, Alarms) X(ScrollViewer, HelpScreen) \
    X(TextBlock, AlarmStatus) X(TextBlock, AlarmTable) X(TextBlock, AlarmToolbar) X(TextBlock, ToolbarList)
// clang-format on

class AlarmSettings : public Editor_Page<AlarmSettings>, public Page_Help<AlarmSettings> {
public:
    static constexpr std::wstring_view Markup = L"AlarmSettings.xaml";

    // Always 0, whatever was found.
    platform::xaml::HRESULT OnLoaded();
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    void Set_Captions();

    // The header box: every row of the home page's alarm collection checked or cleared, the
    // class-wide count set for the whole list and "AlarmSelectEvent" set once.
    void SelectAllAlarm_Click();

    // ---- What the home page calls ----
    // The header box and the rows take touches (false while a delete question is open).
    void Enable_List(bool enabled);
    void Enable_Select_All(bool enabled);
    void Check_Select_All(bool checked);
    // The rows shown are the context's collection.
    void Show_Rows(std::shared_ptr<platform::xaml::Property_Bag> context);
    int Rows_Shown() const;
    // The rows as the list shows them; empty before the list has any.
    std::shared_ptr<platform::xaml::Observable_Collection_Base> Rows() const;
    // The row at `row` scrolled into view; a row past either end brings nothing into view.
    void Scroll_To(int row);

    ALARMSETTINGS_ELEMENTS(PAGE_ELEMENT_MEMBER)
};
