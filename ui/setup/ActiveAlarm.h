#pragma once

// The alarms that occurred, one row each with its check box; the rows are the home page's.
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
#define ACTIVEALARM_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(TextBlock, ChannelNumber_Label) X(TextBlock, ChannelName_Label) \
    X(TextBlock, Detection_Label) X(TextBlock, Threshold_Label) X(TextBlock, Hysteresis_Label) \
    X(TextBlock, Action_Label) X(ListBox, Alarms) X(ScrollViewer, HelpScreen)
// clang-format on

class ActiveAlarm : public Editor_Page<ActiveAlarm>,
                    public List_Page<ActiveAlarm>,
                    public Page_Help<ActiveAlarm> {
public:
    static constexpr std::wstring_view Markup = L"ActiveAlarm.xaml";

    [[nodiscard]] platform::xaml::HRESULT OnLoaded() { return InitializeComponent(); }
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();

    // No header box: the home page reaches the list and the help through `List_Page`.
    static constexpr List_Elements<ActiveAlarm> List_Parts() { return {nullptr, &ActiveAlarm::Alarms}; }

private:
    ACTIVEALARM_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<ActiveAlarm>;
};
