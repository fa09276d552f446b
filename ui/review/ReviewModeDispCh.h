#pragma once

// The channel list of the log under review: one row per channel of the file, of which the
// graph shows the checked ones (one to four). The rows are the reader's; the home screen hands
// them to the page (Fill) and reads the channels chosen (Chosen) when the graph comes back.

#include <memory>
#include <vector>

#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"
#include "ui/core/List_Scroll.h"
#include "ui/core/Page_Help.h"

struct Review_Channel_List;

// clang-format off
#define REVIEWMODEDISPCH_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, ChannelLabels) X(TextBlock, ReviewMode_DispCh_Num) \
    X(TextBlock, ReviewMode_DispCh_Name) X(TextBlock, ReviewMode_DispCh_InputType) \
    X(TextBlock, ReviewMode_DispCh_DispRange) X(TextBlock, ReviewMode_DispCh_EngUnit) \
    X(TextBlock, ReviewMode_DispCh_MAF) X(TextBlock, DispCh_Color) X(ListBox, ReviewMode_ChList) \
    X(Grid, HelpScreen)
// clang-format on

// Made bound and captioned: the home screen hands it the rows as soon as it made it.
class ReviewModeDispCh : public Editor_Page<ReviewModeDispCh, Load_Step::Creation>,
                         public Page_Help<ReviewModeDispCh> {
public:
    static constexpr std::wstring_view Markup = L"ReviewModeDispCh.xaml";

    // The load step: binds and captions. The result is that of InitializeComponent.
    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    // S_OK when every named element was bound, else E_FAIL.
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    // The column headers: fixed English texts of the device, not from the message table.
    void Set_Captions();

    // The list shows the reader's rows, from the top.
    void Fill(const Review_Channel_List& channels);
    // The indexes of the checked rows, in file order.
    std::vector<int> Chosen() const;
    // A step of the list's up or down button.
    void Step_List(bool down);

private:
    REVIEWMODEDISPCH_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<ReviewModeDispCh>;

    // The rows the list shows at once.
    static constexpr int Rows_In_View = 5;
    List_Scroll scroll_;
};
