// The input page's hand-over to the data-range page: what a physical or a virtual choice starts
// that page with (SetInputType).

#include "ui/setup/AddChannel_InputSetup.h"

#include <memory>
#include <utility>
#include <vector>

#include "ui/setup/AddChannel_DataRange.h"
#include "ui/setup/AddChannel_InputSetup_Page_Support.h"

namespace is = input_setup;
namespace xaml = platform::xaml;
using input_setup_page::Collapse;
using input_setup_page::Enable_Unit_List;
using input_setup_page::Flags_Of;
using input_setup_page::Grey_Unit_List;
using input_setup_page::Msg;
using input_setup_page::Select;
using input_setup_page::Selected_Index;
using input_setup_page::Set_Text;
using input_setup_page::Show;
using input_setup_page::Stored_Of;

// ---- Presets of the data-range page --------------------------------------------------------------

void AddChannel_InputSetup::SetInputType() {
    Setup_Home* main = Main();
    if (main == nullptr) return;
    const int t = Selected_Index(InputType);
    const int s = Selected_Index(SensorType);
    const int sub = Selected_Index(SensorRange);
    AddChannel_DataRange* const range_page = main->Range_Page();
    if (!range_page) {
        Show(SensorTypeSelector);
        Show(SubTypeSelector);
        Collapse(ResetTime);
        Collapse(Current_Type_Note);
        return;
    }
    range_page->Start_From_Input(t, s, sub);
    Select(range_page->DecimalPlaces, 0);
    if (!main->Is_Physical_Input())
        Apply_Virtual_Preset(*range_page);
    else
        Apply_Physical_Preset(*range_page, t, s, sub);
}

namespace {

std::vector<std::wstring_view> Unit_Type_Ids(is::Unit_List list) {
    if (list == is::Unit_List::Totalizer)
        return {is::Totalizer_Unit_Types.begin(), is::Totalizer_Unit_Types.end()};
    return {is::Input_Unit_Types.begin(), is::Input_Unit_Types.end()};
}

void Write_Range_Texts(AddChannel_DataRange& page, const is::Range_Texts& texts) {
    using Box = std::shared_ptr<xaml::TextBox> AddChannel_DataRange::*;
    const std::pair<Box, std::wstring_view> rows[] = {
        {&AddChannel_DataRange::InputRangeHigh, texts.input_high},
        {&AddChannel_DataRange::InputRangeLow, texts.input_low},
        {&AddChannel_DataRange::DisplayRangeHigh, texts.display_high},
        {&AddChannel_DataRange::DisplayRangeLow, texts.display_low},
        {&AddChannel_DataRange::GraphRangeHigh, texts.graph_high},
        {&AddChannel_DataRange::GraphRangeLow, texts.graph_low},
        {&AddChannel_DataRange::K_FactorTextbox, texts.k_factor},
        {&AddChannel_DataRange::ZeroAdjust, texts.zero_adjust},
    };
    for (const auto& [box, text] : rows)
        if (!text.empty()) Set_Text(page.*box, std::wstring(text));
}

}  // namespace

void AddChannel_InputSetup::Apply_Physical_Preset(AddChannel_DataRange& range_page, int input_type,
                                                  int sensor_type, int sub_type) {
    Setup_Home* main = Main();
    const auto flags = Flags_Of(*main);
    const auto plan = is::Plan_Physical_Preset(input_type, sensor_type, sub_type, flags, Stored_Of(*main));
    const auto units = range_page.InputUnitType;
    const auto label = range_page.InputRangeLabel;
    if (plan.digital_input_texts) {
        Set_Text(range_page.InputRangeHigh, std::wstring(is::Digital_Input_High));
        Set_Text(range_page.InputRangeLow, std::wstring(is::Digital_Input_Low));
    }
    if (const is::Input_Preset* row = plan.row) {
        if (row->frequency_unit_handler) {
            Set_Text(label, Msg(row->label_id));
            (void)range_page.InputUnitType_SelectionChanged(nullptr, nullptr);
            (void)range_page.Go_To_State(row->state, true);
        } else {
            (void)range_page.Go_To_State(row->state, true);
            if (!row->label_id.empty()) Set_Text(label, Msg(row->label_id));
            if (row->voltage_limits) (void)range_page.InputRangeVoltage_SelectionChanged(nullptr, nullptr);
        }
        if (row->writes_limits) range_page.Take_Input_Range_Limits(row->limit_low, row->limit_high);
        if (row->unit_list != is::Unit_List::Unchanged) {
            std::vector<Entry> entries;
            for (std::wstring_view id : Unit_Type_Ids(row->unit_list)) entries.push_back({Msg(id)});
            Refill(units, entries);
        }
    }
    if (plan.sensor_type) Select(SensorType, *plan.sensor_type);
    if (plan.decimal_places != 0) Select(range_page.DecimalPlaces, plan.decimal_places);
    // A new flow channel gets its ranges before its unit, the others after it: the unit's own
    // handler on the data-range page starts from what is there.
    const bool texts_first = plan.row != nullptr && plan.row->state == L"FlowRate";
    if (texts_first) Write_Range_Texts(range_page, plan.texts);
    if (plan.unit_type) Select(units, *plan.unit_type);
    if (plan.voltage_range) Select(range_page.InputRangeVoltage, *plan.voltage_range);
    if (!texts_first) Write_Range_Texts(range_page, plan.texts);
    if (plan.reselect_index) {
        // The terminal found again is the edited channel's own: it is no other channel's, so
        // it is free for this edit before it is selected.
        if (main->Wizard_State().editMode == 1) {
            main->Set_Edited_Slot(0, *plan.reselect_index);
            main->Set_Edited_Slot(1, -1);
        }
        Select(ChannelNumber, *plan.reselect_index);
    }
    if (plan.look == is::Unit_List_Look::Enabled) Enable_Unit_List(units);
    if (plan.look == is::Unit_List_Look::Greyed) Grey_Unit_List(units);
}

void AddChannel_InputSetup::Apply_Virtual_Preset(AddChannel_DataRange& range_page) {
    Setup_Home* main = Main();
    (void)range_page.Go_To_State(L"Virtual", true);
    Set_Text(range_page.InputRangeLabel, Msg(L"CHN_DATA_TEXT_101"));
    const auto units = range_page.InputUnitType;
    std::vector<Entry> entries;
    for (std::wstring_view id : is::Input_Unit_Types) entries.push_back({Msg(id)});
    Refill(units, entries);
    const auto plan = is::Plan_Virtual_Preset(Flags_Of(*main), Stored_Of(*main));
    if (plan.next_free) {
        const int found = main->getNextVirtualChannelIndex();
        Select(units, plan.unit_type);
        if (CHALinearScaleConstTextbox) CHALinearScaleConstTextbox->Set_Text(plan.cha_scale);
        if (CHBLinearScaleConstTextbox) CHBLinearScaleConstTextbox->Set_Text(plan.chb_scale);
        Select(VirtualChannelNumberComboBox, found);
    } else {
        Select(units, plan.unit_type);
        if (CHALinearScaleConstTextbox) CHALinearScaleConstTextbox->Set_Text(plan.cha_scale);
        if (CHBLinearScaleConstTextbox) CHBLinearScaleConstTextbox->Set_Text(plan.chb_scale);
        if (plan.math_index) {
            // Stored first: the list's own handler takes the edited channel's slot as its own.
            main->Set_Edited_Math_Slot(*plan.math_index);
            Select(VirtualChannelNumberComboBox, *plan.math_index);
        }
    }
    Enable_Unit_List(units);
}
