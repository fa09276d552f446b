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

class ReviewModeDispCh : public platform::xaml::UserControl {
public:
    // A page with its markup loaded, bound and captioned; empty when the markup cannot be loaded.
    static std::shared_ptr<platform::xaml::UserControl> Create();

    // S_OK when every named element was bound, else E_FAIL.
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    // The column headers: fixed English texts of the device, not from the message table.
    void Set_Captions();
    platform::xaml::HRESULT Load_Result() const { return load_result_; }

    REVIEWMODEDISPCH_ELEMENTS(PAGE_ELEMENT_MEMBER)

private:
    platform::xaml::HRESULT load_result_ = platform::xaml::E_FAIL;
};
