#pragma once

// The channel wizard's second page: the input, display and graph ranges, the zero adjustment,
// the decimal places, the engineering unit (family, English or Metric, unit, or a custom text),
// the K factor of pulse inputs and the moving average filter. The page stores nothing and writes
// only its own elements: the wizard (Channel_Wizard) hands it the input page's choice and its preset
// (Start_From_Input, Take_Preset_Frame, Take_Preset_Values, Take_Virtual_Preset) and its part of a
// stored channel and of the record on save (Load_Record, Collect_Record); the home page reads the
// row's texts on save (Get_Range_Settings). The channel it works for (input type, sensor, sub-type,
// physical or math) is the wizard's, which the page reads (Kind) and never keeps a copy of.
//
// The four unit lists fill one from the other: a family refills the systems, a system the units,
// a unit the decimal places, and the decimal places recompute the ranges. Each refill selects an
// entry and so raises the next handler; the pending flags mark a run that comes from its
// predecessor. The selection change that emptying a selected list raises never reaches the
// chain (Refill), so no later change needs to be swallowed: every touch of the operator on a
// list runs its handler. Everything runs on the UI thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "settings/channels/Channel_Parameters.h"
#include "ui/app/Kavri_Page.h"
#include "ui/app/Record_Page.h"
#include "ui/core/Page_Help.h"
#include "ui/setup/Data_Range_Rules.h"
#include "ui/setup/Input_Setup_Rules.h"

class Setup_Home;

// What the page hands to saving (Get_Range_Settings): the list row's texts, read beside the
// record. The range levels stay as typed ("5", "5.0"), and the graph's range tool shows them so,
// which the record's numbers cannot give back.
struct Range_Settings {
    int input_range = -1;
    std::wstring input_range_text, input_low, input_high;
    std::wstring display_range_text, display_low, display_high;
    std::wstring graph_low, graph_high, zero_adjust;
    int decimal_places = -1;
    int input_unit_type = -1;
    int unit_type = -1;
    std::wstring unit;
    int unit_index = -1;
    std::wstring filter;
    std::wstring k_factor;
};

// clang-format off
#define ADDCHANNEL_DATARANGE_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, InputRangeValues) X(Grid, Display_Scale) \
    X(Grid, HelpScreen_Temperature) X(Grid, HelpScreen_Voltage) X(Grid, HelpScreen_Strain) \
    X(Grid, HelpScreen_Frequency) X(Grid, HelpScreen_Current) X(Grid, HelpScreen_Virtual) \
    X(Grid, HelpScreen_Totalizer) X(Grid, HelpScreen_Resettablecounter) X(Grid, HelpScreen_Flow) \
    X(ScrollViewer, HelpScreen) \
    X(StackPanel, InputRangeSelector) X(StackPanel, GraphRangeSelector) X(StackPanel, ScalingFactorSelector) \
    X(StackPanel, DisplayRangeSelector) X(StackPanel, EnggUnitMenus) X(StackPanel, InputUnitTypeSelector) \
    X(StackPanel, EnggUnitTypeSelector) X(StackPanel, EnggUnitSelector) X(StackPanel, AvgFilterSelector) \
    X(StackPanel, K_Factor) \
    X(TextBlock, RangeSectionLabel) X(TextBlock, InputRangeLabel) X(TextBlock, CustomInputRangeLabel) \
    X(TextBlock, InputRangeEUlabelLow) X(TextBlock, InputRangeToLabel) X(TextBlock, InputRangeEUlabelHigh) \
    X(TextBlock, GraphRangeLabel) X(TextBlock, textBlock) X(TextBlock, ScalingFactorLabel) \
    X(TextBlock, DisplayRangeLabel) X(TextBlock, DisplayRangeToLabel) X(TextBlock, ZeroAdjustLabel) \
    X(TextBlock, DecimalPlacesLabel) X(TextBlock, EnggUnitSectionLabel) X(TextBlock, textBlock1) \
    X(TextBlock, textBlock2) X(TextBlock, textBlock3) X(TextBlock, textBlock4) X(TextBlock, K_FactorLabel) \
    X(TextBlock, PulsePerLabel) \
    X(TextBox, InputRangeLow) X(TextBox, InputRangeHigh) X(TextBox, GraphRangeLow) X(TextBox, GraphRangeHigh) \
    X(TextBox, ScalingFactor) X(TextBox, DisplayRangeLow) X(TextBox, DisplayRangeHigh) X(TextBox, ZeroAdjust) \
    X(TextBox, CustomEnggUnits) X(TextBox, K_FactorTextbox) \
    X(ComboBox, InputRangeVoltage) X(ComboBox, DecimalPlaces) X(ComboBox, InputUnitType) \
    X(ComboBox, EnggUnitType) X(ComboBox, EnggUnit) X(ComboBox, AvgFilter) \
    X(ComboBoxItem, TemperatureOption) X(ComboBoxItem, PressureOption) X(ComboBoxItem, ForceOption) \
    X(ComboBoxItem, LengthOption) X(ComboBoxItem, AreaOption) X(ComboBoxItem, VolumeOption) \
    X(ComboBoxItem, MassOption) X(ComboBoxItem, EnergyOption) X(ComboBoxItem, PowerOption) \
    X(ComboBoxItem, VelocityOption) X(ComboBoxItem, AccelerationOption) X(ComboBoxItem, FlowRateOption) \
    X(ComboBoxItem, CurrentOption) X(ComboBoxItem, VolatageOption) X(ComboBoxItem, ReactivePowerOption) \
    X(ComboBoxItem, ApparentPowerOption) X(ComboBoxItem, CustomUnitOption)
// clang-format on

// Unlike the other pages, the load step runs on every load: the wizard's pages are loaded again
// for each wizard opened after a save.
class AddChannel_DataRange : public Editor_Page<AddChannel_DataRange, Load_Step::Every_Show>,
                             public Page_Help<AddChannel_DataRange>,
                             public Record_Page<Param_Store::Channel_Parameters> {
public:
    using HRESULT = platform::xaml::HRESULT;
    using Element = platform::xaml::Element;
    using Args = platform::xaml::Routed_Event_Args;

    static constexpr std::wstring_view Markup = L"AddChannel_DataRange.xaml";

    // Binds, captions, wires the handlers and clears the chain's pending flags; the result is
    // that of InitializeComponent.
    [[nodiscard]] HRESULT OnLoaded();
    // S_OK when every named element was found, else E_FAIL (the ones found are bound).
    [[nodiscard]] HRESULT InitializeComponent();
    void Set_Captions();

    // 0, or 1 when a shown field is empty (the results after it are then not written).
    [[nodiscard]] int Get_Range_Settings(Range_Settings& out) const;

    // ---- The channel record: the page's part of it ----
    // A stored channel's input, ranges, unit, K factor and filter, shown as the channel list shows
    // them (numbers with the channel's decimal places); the input page loads it after its own part.
    // Nothing without a record.
    void Load_Record(const Param_Store::Channel_Parameters* record) override;
    // The page's part of the record on top of `base`, which already holds the input page's part
    // (a pulse counter keeps no unit).
    [[nodiscard]] Param_Store::Channel_Parameters Collect_Record(
        const Param_Store::Channel_Parameters& base) const override;
    // The stored input range chosen before the input type's cascade runs, so that the cascade
    // takes it for the channel's own range and not for the operator's new choice.
    void Select_Input_Range(int index);
    // A new channel's filter, K factor and zero adjustment.
    void Start_New_Channel();
    // A filter outside the list's choices becomes the first one.
    void Choose_Filter_When_None();
    // The input range boxes as the save checks them: shown (the operator's own range), and the
    // limits of the chosen range.
    [[nodiscard]] bool Custom_Input_Range_Shown() const;
    struct Input_Limits {
        float low = 0.0F;
        float high = 0.0F;
    };
    [[nodiscard]] Input_Limits Input_Range_Limits() const {
        return {m_f32InputRangeLow, m_f32InputRangeHigh};
    }

    // Brings the input and display ranges in line with the unit and decimals; always 0.
    int Calculate_Ranges();

    // ---- The input page's choice and its preset, as the wizard hands them over ----
    // The wizard's new channel kind as the page's starting state, before its preset is applied:
    // the unit chain starts anew from the first decimal place.
    void Start_From_Input();
    // A physical input's preset in two steps, around the input page's own sensor proposal (whose
    // cascade may hand the choice over anew): the range state, its label, the limits of an input
    // without a range list and the unit families; then the decimals, the ranges' texts, the unit
    // family, the voltage range and the look of the unit list.
    void Take_Preset_Frame(const input_setup::Preset_Plan& plan);
    void Take_Preset_Values(const input_setup::Preset_Plan& plan);
    // A math channel's preset: its range state and the unit families with that one chosen.
    void Take_Virtual_Preset(int unit_type);
    // The totalizer's reset count as the top of its display range.
    void Take_Reset_Count(const std::wstring& count);

    // ---- Handlers: E_INVALIDARG without sender or arguments, else E_NOTIMPL; the work is done
    // in both cases ----
    // The page's own preset (Take_Preset_Frame) runs these two without sender or arguments.
    HRESULT InputUnitType_SelectionChanged(Element* sender, Args* args);
    HRESULT InputRangeVoltage_SelectionChanged(Element* sender, Args* args);
    HRESULT EnggUnitType_SelectionChanged(Element* sender, Args* args);
    HRESULT EnggUnit_SelectionChanged(Element* sender, Args* args);
    HRESULT DecimalPlaces_SelectionChanged(Element* sender, Args* args);
    HRESULT AvgFilter_SelectionChanged(Element* sender, Args* args);
    HRESULT InputRangeLow_TextChanged(Element* sender, Args* args);
    HRESULT InputRangeHigh_TextChanged(Element* sender, Args* args);
    HRESULT GraphRangeLow_TextChanged(Element* sender, Args* args);
    HRESULT GraphRangeHigh_TextChanged(Element* sender, Args* args);
    HRESULT DisplayRangeLow_TextChanged(Element* sender, Args* args);
    HRESULT DisplayRangeHigh_TextChanged(Element* sender, Args* args);
    HRESULT ZeroAdjust_TextChanged(Element* sender, Args* args);
    HRESULT ScalingFactor_TextChanged(Element* sender, Args* args);
    HRESULT K_FactorTextbox_TextChanged(Element* sender, Args* args);
    HRESULT CustomEnggUnits_TextChanged(Element* sender, Args* args);
    // Selects the box's text (all eight number boxes but the K factor share it).
    HRESULT RangeBox_GotFocus(Element* sender, Args* args);
    // Enter moves the focus on to AvgFilter; needs the key, so E_INVALIDARG without arguments.
    HRESULT RangeBox_KeyDown(Element* sender, platform::xaml::Key_Event_Args* args);

    // ---- The page's members ----
    std::optional<std::wstring> m_pszEnggUnit;  // unset until a unit was selected
    std::wstring m_pszAvgFilter;
    int m_i32DecimalPlaces = 0;
    std::uint8_t m_bInitialPassDone = 0;

    // ---- The unit chain's flags ----
    int inputUnitTypePending = 0;
    bool enggUnitTypePending = false;
    bool enggUnitPending = false;

    // The channel the page's unit chain works for: the wizard's (the input page's choice or the
    // stored channel's), physical or not; a new channel's kind without a home page.
    [[nodiscard]] data_range::Channel_Kind Kind() const;

private:
    ADDCHANNEL_DATARANGE_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<AddChannel_DataRange>;

    void Write_Range_Texts(const input_setup::Range_Texts& texts);
    Setup_Home* Main() const;
    void Attach_Handlers();
    void Refill(const std::shared_ptr<platform::xaml::ComboBox>& list,
                const std::vector<std::pair<std::wstring, double>>& entries);
    // The number filter of a range box, then its chained copy into the next empty box.
    void Filter(const std::shared_ptr<platform::xaml::TextBox>& box, bool no_sign);

    bool Refilling(const platform::xaml::Element* list) const {
        return list != nullptr && refilling_ == list;
    }
    // The selection change a refill of the list raises itself is no link of the unit chain and is
    // dropped. The device armed one-time skip flags for it after its first pass; here the refill
    // in progress tells it.
    bool skipNextEnggUnitType() const { return Refilling(EnggUnitType.get()); }
    bool skipNextEnggUnit() const { return Refilling(EnggUnit.get()); }
    bool skipNextDecimalPlaces() const { return Refilling(DecimalPlaces.get()); }

    // The chosen input range's limits, which the save checks the typed range against.
    float m_f32InputRangeLow = 0.0F;
    float m_f32InputRangeHigh = 0.0F;
    bool attached_ = false;
    const platform::xaml::Element* refilling_ = nullptr;
};
