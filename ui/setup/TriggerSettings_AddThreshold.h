#pragma once

// The threshold editor: adds or edits one channel threshold of the start or the stop trigger.
// The channel chosen decides what is asked: an analog channel offers the four threshold types
// with their level boxes and shows its display range, a digital channel asks for one count. The
// page stores nothing: the home page's Save takes its record (Collect_Record), checked by the
// page.
//
// UI thread only.

#include <memory>
#include <string>

#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "settings/channels/Threshold_Parameters.h"
#include "ui/app/Kavri_Page.h"
#include "ui/app/Record_Page.h"
#include "ui/core/Page_Help.h"

class Setup_Home;

// clang-format off
#define ADDTHRESHOLD_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(TextBlock, textBlock) X(TextBlock, textBlock1) X(TextBlock, textBlock2) \
    X(TextBlock, Threshold_Low_Label) X(TextBlock, Threshold_High_Label) X(TextBlock, textBlock3) \
    X(TextBlock, DisplayRangeLow) X(TextBlock, textBlock4) X(TextBlock, DisplayRangeHigh) \
    X(ComboBox, ThresholdChannelSelect) X(ComboBox, ThresholdType) \
    X(StackPanel, ThresholdTypeSelector) X(StackPanel, ThresholdSelector) X(StackPanel, LowerThreshold) \
    X(StackPanel, UpperThreshold) X(StackPanel, DisplayRangeBox) \
    X(TextBox, txtLowerThreshold) X(TextBox, txtUpperThreshold) X(ScrollViewer, HelpScreen)
// clang-format on

// What Save takes from the threshold editor: the record as the settings keep it (its channel
// number is the stored channel's at `channel_index`), the texts of the threshold list's row, and
// the message that refuses the entries (nullptr when they may be stored).
struct Threshold_Entry {
    Param_Store::Threshold_Parameters record;
    int channel_index = -1;
    std::wstring channel_number, channel_name, detection, level;
    const wchar_t* refusal = nullptr;
};

class TriggerSettings_AddThreshold : public Editor_Page<TriggerSettings_AddThreshold>,
                                     public Page_Help<TriggerSettings_AddThreshold>,
                                     public Record_Page<Param_Store::Threshold_Parameters, Threshold_Entry> {
public:
    // Kind of the chosen channel.
    static constexpr int Analog = 0;
    static constexpr int Digital = 1;
    static constexpr int External = 2;

    static constexpr std::wstring_view Markup = L"TriggerSettings_AddThreshold.xaml";

    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    void Set_Captions();

    // ---- What the home page fills ----
    // Offers the home page's channels and selects the first.
    void BindData();
    // The channel-number text of the first channel row of that name; empty when none has it.
    std::wstring Get_Channel_Number(const std::wstring& channel_name);

    void Set_Title(const std::wstring& text);
    // Whether the channel list offers any channel.
    bool Has_Channels() const;
    // A stored threshold on the page, as Edit shows it: its channel by name, its type, and its
    // levels in the two places the settings keep, which the boxes cut to the channel's places.
    // Nothing without a record.
    void Load_Record(const Param_Store::Threshold_Parameters* record) override;
    // The entries over `base`, checked against the channel's display range where their boxes
    // show.
    Threshold_Entry Collect_Record(const Param_Store::Threshold_Parameters& base) const override;

    // ---- Handlers ----
    void ThresholdChannelSelect_SelectionChanged();
    void ThresholdType_SelectionChanged();
    void Level_TextChanged(platform::xaml::TextBox& box);
    void Level_GotFocus(platform::xaml::TextBox& box);

    int m_i32ChannelKind = Analog;
    int m_i32ChannelDecimalPlaces = 0;
    int m_i32DetectionIndex = 0;

private:
    ADDTHRESHOLD_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<TriggerSettings_AddThreshold>;

    std::shared_ptr<Setup_Home> Main_Page() const;
    // Selects the channel of that name, which shows what its kind asks.
    void Select_Channel(const std::wstring& channel_name);
    void Fill_Type_List(std::initializer_list<const wchar_t*> texts);
    // The message that refuses the entries, nullptr when none does; fills the row's texts.
    const wchar_t* Check_Entries(Threshold_Entry& entry) const;
};
