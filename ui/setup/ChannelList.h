#pragma once

// Every configured channel, one row each with its check box, and a header box that checks or
// clears every row. The rows are the home page's channel collection; the home page reaches the
// list through its operations (`List_Page`).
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
#define CHANNELLIST_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(CheckBox, SelectAllChannels) X(TextBlock, ChannelNumber_Label) \
    X(TextBlock, ChannelName_Label) X(TextBlock, InputType_Label) X(TextBlock, InputRange_Label) \
    X(TextBlock, DisplayRange_Label) X(TextBlock, Average_Label) X(ListBox, Channels) X(ScrollViewer, HelpScreen)
// clang-format on

class ChannelList : public Editor_Page<ChannelList>,
                    public List_Page<ChannelList>,
                    public Page_Help<ChannelList> {
public:
    static constexpr std::wstring_view Markup = L"ChannelList.xaml";

    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    void Set_Captions();

    // The header box: every channel row checked or cleared, the list's count set for the
    // whole list and "ChannelSelectEvent" set once.
    void SelectAllChannels_Click();

    // ---- The names the channel list's buttons call ----
    [[nodiscard]] int Row_Count() const { return Rows_Shown(); }
    void Scroll_To_Row(int row) { Scroll_To(row); }

    static constexpr List_Elements<ChannelList> List_Parts() {
        return {&ChannelList::SelectAllChannels, &ChannelList::Channels};
    }

private:
    CHANNELLIST_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<ChannelList>;
};
