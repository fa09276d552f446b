#pragma once

// The list of the channel thresholds of the start or of the stop trigger: one row per threshold
// with its check box, and a header box that checks or clears every row. The rows live in the
// home page's collections; the home page's threshold toolbar adds, edits and deletes them.
//
// UI thread only.

#include <memory>
#include <utility>

#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"
#include "ui/core/Page_Help.h"

// clang-format off
#define THRESHOLDLIST_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, ThresholdListGrid) \
    X(RadioButton, Logical_OR) X(RadioButton, Logical_AND) X(RadioButton, Edge_OR) X(RadioButton, Edge_AND) \
    X(CheckBox, multiThresholdSelect) \
    X(TextBlock, ChannelNumber_Label) X(TextBlock, ChannelName_Label) X(TextBlock, ThresholdType_Label) \
    X(TextBlock, Threshold_Label) X(ListBox, ThresholdList) X(ScrollViewer, HelpScreen)
// clang-format on

class TriggerSettings_ThresholdList : public Editor_Page<TriggerSettings_ThresholdList>,
                                      public Page_Help<TriggerSettings_ThresholdList> {
public:
    static constexpr std::wstring_view Markup = L"TriggerSettings_ThresholdList.xaml";

    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    void Set_Captions();

    // The header box: checks or clears every row of the list shown.
    void multiThresholdSelect_Click();

    // ---- What the home page calls ----
    // The header box and the rows take touches (false while a delete question is open).
    void Enable_List(bool enabled);
    void Check_Select_All(bool checked);
    // The rows shown are the context's collection.
    void Show_Rows(std::shared_ptr<platform::xaml::Property_Bag> context);
    int Rows_Shown() const;
    // The row at `row` scrolled into view; a row past either end brings nothing into view.
    void Scroll_To(int row);
    // The position of the first row shown whose "ThresholdSelected" is set, with the row; -1 and
    // empty when none is.
    std::pair<int, std::shared_ptr<platform::xaml::Property_Bag>> First_Checked_Row() const;

    THRESHOLDLIST_ELEMENTS(PAGE_ELEMENT_MEMBER)
};
