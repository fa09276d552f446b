#pragma once

// The channel list of the log under review: one row per channel of the file, of which the
// graph shows the checked ones (one to four). The rows are the reader's; the home screen makes
// them the list's data context.

#include <memory>

#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"

class ReviewModeDispCh : public platform::xaml::UserControl {
public:
    // A page with its markup loaded, bound and captioned; empty when the markup cannot be loaded.
    static std::shared_ptr<platform::xaml::UserControl> Create();

    // S_OK when every named element was bound, else E_FAIL.
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    // The column headers: fixed English texts of the device, not from the message table.
    void Set_Captions();
    platform::xaml::HRESULT Load_Result() const { return load_result_; }

    std::shared_ptr<platform::xaml::ListBox> ReviewMode_ChList;
    std::shared_ptr<platform::xaml::Grid> HelpScreen;

private:
    platform::xaml::HRESULT load_result_ = platform::xaml::E_FAIL;
    std::shared_ptr<platform::xaml::Grid> LayoutRoot, ChannelLabels;
    std::shared_ptr<platform::xaml::TextBlock> ReviewMode_DispCh_Num, ReviewMode_DispCh_Name,
        ReviewMode_DispCh_InputType, ReviewMode_DispCh_DispRange, ReviewMode_DispCh_EngUnit, ReviewMode_DispCh_MAF,
        DispCh_Color;
};
