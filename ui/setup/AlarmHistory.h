#pragma once

// The last alarm events (at most 50): channel, time and detection; the rows are the home
// page's history collection.
//
// UI thread only.

#include <memory>

#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "ui/setup/List_Page_Base.h"

// clang-format off
#define ALARMHISTORY_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(TextBlock, Channel_Label) X(TextBlock, DateTime_Label) X(TextBlock, Detection_Label) \
    X(ListBox, AlarmHistoryList) X(ScrollViewer, HelpScreen)
// clang-format on

class AlarmHistory : public platform::xaml::UserControl {
public:
    static std::shared_ptr<platform::xaml::UserControl> Create();
    [[nodiscard]] platform::xaml::HRESULT OnLoaded() { return InitializeComponent(); }
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    platform::xaml::HRESULT Load_Result() const { return load_result_; }

    ALARMHISTORY_ELEMENTS(SETUP_PAGE_MEMBER)

protected:
    void On_Loaded() override {
        if (Load_Count() == 1) load_result_ = OnLoaded();
    }

private:
    platform::xaml::HRESULT load_result_ = platform::xaml::E_FAIL;
};
