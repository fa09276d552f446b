#pragma once

// Every configured channel, one row each with its check box, and a header box that checks or
// clears every row. The rows are the home page's channel collection.
//
// UI thread only.

#include <memory>

#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"
#include "ui/core/Page_Help.h"

// clang-format off
#define CHANNELLIST_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(CheckBox, SelectAllChannels) X(TextBlock, ChannelNumber_Label) \
    X(TextBlock, ChannelName_Label) X(TextBlock, InputType_Label) X(TextBlock, InputRange_Label) \
    X(TextBlock, DisplayRange_Label) X(TextBlock, Average_Label) X(ListBox, Channels) X(ScrollViewer, HelpScreen)
// clang-format on

class ChannelList : public Editor_Page<ChannelList>, public Page_Help<ChannelList> {
public:
    static constexpr std::wstring_view Markup = L"ChannelList.xaml";

    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    void Set_Captions();

    // The header box: every channel row checked or cleared, the class-wide count set for the
    // whole list and "ChannelSelectEvent" set once.
    void SelectAllChannels_Click();

    // ---- Operations of the home page ----
    // The rows shown: the home page's channel list context.
    void Show_Rows(std::shared_ptr<platform::xaml::Property_Bag> context);
    // The header box and the rows taking touches, or not (while a delete question is open).
    void Enable_List(bool enabled);
    void Enable_Select_All(bool enabled);
    // The header box's mark set without its click: the rows stay as they are.
    void Check_Select_All(bool checked);
    [[nodiscard]] int Row_Count() const;
    void Scroll_To_Top();
    void Scroll_To_Row(int row);

    CHANNELLIST_ELEMENTS(PAGE_ELEMENT_MEMBER)
};
