#pragma once

// The channel list of the log under review: one row per channel of the file, of which the
// graph shows the checked ones (one to four). The rows are the reader's; the home screen makes
// them the list's data context.

#include <memory>

#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"

// clang-format off
#define REVIEWMODEDISPCH_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, ChannelLabels) X(TextBlock, ReviewMode_DispCh_Num) \
    X(TextBlock, ReviewMode_DispCh_Name) X(TextBlock, ReviewMode_DispCh_InputType) \
    X(TextBlock, ReviewMode_DispCh_DispRange) X(TextBlock, ReviewMode_DispCh_EngUnit) \
    X(TextBlock, ReviewMode_DispCh_MAF) X(TextBlock, DispCh_Color) X(ListBox, ReviewMode_ChList) \
    X(Grid, HelpScreen)
// clang-format on

// Made bound and captioned: the home screen hands it the rows as soon as it made it.
class ReviewModeDispCh : public Editor_Page<ReviewModeDispCh, Load_Step::Creation> {
public:
    static constexpr std::wstring_view Markup = L"ReviewModeDispCh.xaml";

    // The load step: binds and captions. The result is that of InitializeComponent.
    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    // S_OK when every named element was bound, else E_FAIL.
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    // The column headers: fixed English texts of the device, not from the message table.
    void Set_Captions();

    REVIEWMODEDISPCH_ELEMENTS(PAGE_ELEMENT_MEMBER)
};
