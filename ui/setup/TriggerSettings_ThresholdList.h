#pragma once

// The list of the channel thresholds of the start or of the stop trigger: one row per threshold
// with its check box, and a header box that checks or clears every row. The rows live in the
// home page's collections; the home page's threshold toolbar adds, edits and deletes them, and
// reaches the list through its operations (`List_Page`).
//
// UI thread only.

#include <memory>
#include <utility>

#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"
#include "ui/core/List_Page.h"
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
                                      public List_Page<TriggerSettings_ThresholdList>,
                                      public Page_Help<TriggerSettings_ThresholdList> {
public:
    static constexpr std::wstring_view Markup = L"TriggerSettings_ThresholdList.xaml";

    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    void Set_Captions();

    // The header box: checks or clears every row of the list shown.
    void multiThresholdSelect_Click();

    // The position of the first row shown whose "ThresholdSelected" is set, with the row; -1 and
    // empty when none is.
    std::pair<int, std::shared_ptr<platform::xaml::Property_Bag>> First_Checked_Row() const {
        return List_Page::First_Checked_Row(L"ThresholdSelected");
    }

    static constexpr List_Elements<TriggerSettings_ThresholdList> List_Parts() {
        return {&TriggerSettings_ThresholdList::multiThresholdSelect,
                &TriggerSettings_ThresholdList::ThresholdList};
    }

private:
    THRESHOLDLIST_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<TriggerSettings_ThresholdList>;
};
