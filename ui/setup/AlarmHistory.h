#pragma once

// The last alarm events (at most 50): channel, time and detection; the rows are the home
// page's history collection.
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
#define ALARMHISTORY_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(TextBlock, Channel_Label) X(TextBlock, DateTime_Label) X(TextBlock, Detection_Label) \
    X(ListBox, AlarmHistoryList) X(ScrollViewer, HelpScreen)
// clang-format on

class AlarmHistory : public Editor_Page<AlarmHistory>,
                     public List_Page<AlarmHistory>,
                     public Page_Help<AlarmHistory> {
public:
    static constexpr std::wstring_view Markup = L"AlarmHistory.xaml";

    [[nodiscard]] platform::xaml::HRESULT OnLoaded() { return InitializeComponent(); }
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();

    // No header box: the home page reaches the list and the help through `List_Page`.
    static constexpr List_Elements<AlarmHistory> List_Parts() {
        return {nullptr, &AlarmHistory::AlarmHistoryList};
    }

private:
    ALARMHISTORY_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<AlarmHistory>;
};
