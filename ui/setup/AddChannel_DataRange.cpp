/*
 * Keeps a channel's ranges, units and decimal places in step through a chain of list selections. A
 * family chosen in InputUnitType refills EnggUnitType, the system chosen there refills EnggUnit,
 * the unit refills DecimalPlaces, and the last handler ends in Calculate_Ranges, which writes or
 * filters the range boxes. The pending flags mark how far a run has got, and refilling_ names the
 * list being emptied. Presets and stored records enter by selecting entries from code, which
 * starts the chain as a touch does. Get_Range_Settings and Collect_Record then read the controls.
 */
#include "ui/setup/AddChannel_DataRange.h"

#include <array>
#include <cwchar>
#include <utility>
#include <vector>

#include "platform/xaml/Application.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_Units.h"
#include "ui/core/Channel_Identity.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Typed_Numbers.h"
#include "ui/setup/AddChannel_InputSetup_Page_Support.h"

namespace xaml = platform::xaml;
using xaml::E_FAIL;
using xaml::HRESULT;
using xaml::S_OK;
using xaml::Visibility;

using input_setup_page::Collapse;
using input_setup_page::Enable_Unit_List;
using input_setup_page::Msg;
using input_setup_page::Select;
using input_setup_page::Selected_Index;
using input_setup_page::Set_Text;
using input_setup_page::Show;
using input_setup_page::Text_Of;
namespace dr = data_range;

namespace {

constexpr double Range_Item_Height = 40.0;
constexpr double Unit_System_Drop_Down_Height = 100.0;
constexpr std::wstring_view Pulse_Per = L"pulse per ";

// Shown on the page, whether or not the page itself shows now: the operator may save from the
// input page's tab, and a box inside a collapsed row is as hidden as a collapsed box.
bool Shown(const std::shared_ptr<xaml::Element>& element, const xaml::Element* page) {
    for (const xaml::Element* e = element.get(); e != nullptr && e != page; e = e->Get_Parent())
        if (e->Get_Visibility() != Visibility::Visible) return false;
    // A null element never enters the loop, so it is here that it counts as not shown.
    return element != nullptr;
}

// A stored number as the channel list shows it.
std::wstring Fixed(int places, float value) {
    // Trailing zeros are kept: with 2 places 1.5 becomes "1.50", with 0 places 20 becomes "20".
    std::array<wchar_t, 128> text{};
    (void)std::swprintf(text.data(), text.size(), L"%.*f", places, static_cast<double>(value));
    return text.data();
}

}  // namespace

// ---- Creation and load -----------------------------------------------------------------------

Setup_Home* AddChannel_DataRange::Main() const { return Setup_Home_Of().get(); }

HRESULT AddChannel_DataRange::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    // The page is loaded again for every wizard opened after a save: its lists are rebuilt, but
    // every element event still runs its handler once.
    Set_Captions();
    // Set_Captions has filled its lists by now: on the first load no handler is there to see it,
    // and on later loads refilling_ marks each list while it is emptied.
    if (!attached_) Attach_Handlers();
    m_i32DecimalPlaces = 0;
    // A chain left halfway must not carry over: with inputUnitTypePending still at 1, the next
    // family choice would count as a nested run and do nothing.
    inputUnitTypePending = 0;
    enggUnitTypePending = false;
    enggUnitPending = false;
    m_bInitialPassDone = 0;
    if (EnggUnitType)
        EnggUnitType->Set_Property(xaml::Property::MaxDropDownHeight, Unit_System_Drop_Down_Height);
    return hr;
}

HRESULT AddChannel_DataRange::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(ADDCHANNEL_DATARANGE_ELEMENTS).Result();
}

void AddChannel_DataRange::Attach_Handlers() {
    attached_ = true;
    using Method = HRESULT (AddChannel_DataRange::*)(Element*, Args*);
    // Adapts a member handler to the event by passing the addresses of its arguments. The handlers
    // take pointers, so the page can also call them itself with nulls when no event has occurred.
    const auto selection = [this](const std::shared_ptr<xaml::ComboBox>& list, Method handler) {
        if (list)
            list->SelectionChanged.Add([this, handler](Element& s, xaml::Selection_Changed_Args& a) {
                (void)(this->*handler)(&s, &a);
            });
    };
    // A range box also selects its text on focus and moves on to the filter list on Enter.
    // ScalingFactor gets just the focus part below, and the K-factor and custom unit boxes get
    // neither.
    const auto text = [this](const std::shared_ptr<xaml::TextBox>& box, Method handler, bool range_box) {
        if (!box) return;
        box->TextChanged.Add(
            [this, handler](Element& s, xaml::Text_Changed_Args& a) { (void)(this->*handler)(&s, &a); });
        if (!range_box) return;
        box->GotFocus.Add([this](Element& s, Args& a) { (void)RangeBox_GotFocus(&s, &a); });
        box->KeyDown.Add([this](Element& s, xaml::Key_Event_Args& a) { (void)RangeBox_KeyDown(&s, &a); });
    };
    selection(InputUnitType, &AddChannel_DataRange::InputUnitType_SelectionChanged);
    selection(InputRangeVoltage, &AddChannel_DataRange::InputRangeVoltage_SelectionChanged);
    selection(EnggUnitType, &AddChannel_DataRange::EnggUnitType_SelectionChanged);
    selection(EnggUnit, &AddChannel_DataRange::EnggUnit_SelectionChanged);
    selection(DecimalPlaces, &AddChannel_DataRange::DecimalPlaces_SelectionChanged);
    selection(AvgFilter, &AddChannel_DataRange::AvgFilter_SelectionChanged);
    text(InputRangeLow, &AddChannel_DataRange::InputRangeLow_TextChanged, true);
    text(InputRangeHigh, &AddChannel_DataRange::InputRangeHigh_TextChanged, true);
    text(GraphRangeLow, &AddChannel_DataRange::GraphRangeLow_TextChanged, true);
    text(GraphRangeHigh, &AddChannel_DataRange::GraphRangeHigh_TextChanged, true);
    text(DisplayRangeLow, &AddChannel_DataRange::DisplayRangeLow_TextChanged, true);
    text(DisplayRangeHigh, &AddChannel_DataRange::DisplayRangeHigh_TextChanged, true);
    text(ZeroAdjust, &AddChannel_DataRange::ZeroAdjust_TextChanged, true);
    text(ScalingFactor, &AddChannel_DataRange::ScalingFactor_TextChanged, false);
    if (ScalingFactor)
        ScalingFactor->GotFocus.Add([this](Element& s, Args& a) { (void)RangeBox_GotFocus(&s, &a); });
    text(K_FactorTextbox, &AddChannel_DataRange::K_FactorTextbox_TextChanged, false);
    text(CustomEnggUnits, &AddChannel_DataRange::CustomEnggUnits_TextChanged, false);
}

void AddChannel_DataRange::Set_Captions() {
    static const page_captions::Caption_Row<AddChannel_DataRange> Captions[] = {
        {&AddChannel_DataRange::RangeSectionLabel, L"CHN_DATA_TEXT_100"},
        {&AddChannel_DataRange::InputRangeLabel, L"CHN_DATA_TEXT_101"},
        {&AddChannel_DataRange::CustomInputRangeLabel, L"CHN_DATA_TEXT_102"},
        {&AddChannel_DataRange::GraphRangeLabel, L"CHN_DATA_TEXT_105"},
        {&AddChannel_DataRange::InputRangeEUlabelLow, L"CHN_DATA_TEXT_104"},
        {&AddChannel_DataRange::InputRangeEUlabelHigh, L"CHN_DATA_TEXT_104"},
        {&AddChannel_DataRange::textBlock, L"CHN_DATA_TEXT_106"},
        {&AddChannel_DataRange::DisplayRangeToLabel, L"CHN_DATA_TEXT_106"},
        {&AddChannel_DataRange::InputRangeToLabel, L"CHN_DATA_TEXT_106"},
        {&AddChannel_DataRange::ScalingFactorLabel, L"CHN_DATA_TEXT_107"},
        {&AddChannel_DataRange::DisplayRangeLabel, L"CHN_DATA_TEXT_108"},
        {&AddChannel_DataRange::ZeroAdjustLabel, L"CHN_DATA_TEXT_109"},
        {&AddChannel_DataRange::DecimalPlacesLabel, L"CHN_DATA_TEXT_110"},
        {&AddChannel_DataRange::EnggUnitSectionLabel, L"CHN_DATA_TEXT_111"},
        {&AddChannel_DataRange::textBlock1, L"CHN_DATA_TEXT_112"},
        {&AddChannel_DataRange::textBlock2, L"CHN_DATA_TEXT_113"},
        {&AddChannel_DataRange::textBlock3, L"CHN_DATA_TEXT_114"},
        {&AddChannel_DataRange::textBlock4, L"CHN_DATA_TEXT_115"},
    };
    page_captions::Set_Captions(*this, Captions);
    // An entry's position is its index in the table it comes from.
    // InputRangeVoltage_SelectionChanged reads Voltage_Ranges by that position, and the filter's
    // name is looked up by it too.
    std::vector<std::pair<std::wstring, double>> voltages, filters;
    for (const auto& range : dr::Voltage_Ranges) voltages.emplace_back(Msg(range.message), Range_Item_Height);
    for (std::wstring_view id : dr::Avg_Filter_Messages) filters.emplace_back(Msg(id), Range_Item_Height);
    Refill(InputRangeVoltage, voltages);
    Refill(AvgFilter, filters);
}

// Replaces the entries of a list and selects none. The chain's handlers fill a list first and
// select afterwards, since the selection is what runs the next handler.
void AddChannel_DataRange::Refill(const std::shared_ptr<xaml::ComboBox>& list,
                                  const std::vector<std::pair<std::wstring, double>>& entries) {
    if (!list) return;
    // Emptying a selected list raises its selection change; that is no choice of the operator and
    // no link of the chain, so the handlers leave it.
    const auto* outer = refilling_;
    // The former value is put back after the clearing, so a refill started from within another
    // leaves the outer list marked. Only the clearing is covered, not the inserts below.
    refilling_ = list.get();
    list->Get_Items().Clear();
    refilling_ = outer;
    auto* application = xaml::Application::Current();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Without an application the entry is built here with the same text and height, so the
        // positions are the same either way.
        if (application != nullptr) {
            Utility_Manager::get_Instance()->Add_ComboBox_Item(list->Get_Items(), entries[i].first,
                                                               static_cast<int>(i), *application,
                                                               static_cast<float>(entries[i].second));
        } else {
            auto item = std::make_shared<xaml::ComboBoxItem>();
            item->Set_Content(entries[i].first);
            item->Set_Height(entries[i].second);
            (void)list->Get_Items().Insert(i, item);
        }
    }
}

// The flag is cleared first, so that the decimal-places handler this selection runs does not take
// it for the end of a unit change and leaves m_bInitialPassDone alone.
void AddChannel_DataRange::Start_From_Input() {
    enggUnitPending = false;
    Select(DecimalPlaces, 0);
}

// The wizard is asked at each call and nothing is kept here, so no step of the chain works with a
// kind read by an earlier one. Without a home page the answer is a default Channel_Kind.
dr::Channel_Kind AddChannel_DataRange::Kind() const {
    Setup_Home* main = Main();
    return main != nullptr ? main->Wizard().Range_Kind() : dr::Channel_Kind{};
}

// ---- The input page's presets, as the wizard hands them over -------------------------------------

namespace {}  // namespace

// An empty preset text means that its box stays as it is. The order counts: an input box's handler
// can fill an empty display box, and a display box's handler can overwrite the graph box, so the
// graph texts are written after both to keep the preset's own values.
void AddChannel_DataRange::Write_Range_Texts(const input_setup::Range_Texts& texts) {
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
        if (!text.empty()) Set_Text(this->*box, std::wstring(text));
}

namespace {

// Any list but Totalizer gives the full one, so Unchanged has to be sorted out by the caller, as
// Take_Preset_Frame does.
std::vector<std::pair<std::wstring, double>> Unit_Families(input_setup::Unit_List list) {
    std::vector<std::pair<std::wstring, double>> entries;
    const auto add = [&entries](const auto& ids) {
        for (std::wstring_view id : ids) entries.emplace_back(Msg(id), Range_Item_Height);
    };
    if (list == input_setup::Unit_List::Totalizer)
        add(input_setup::Totalizer_Unit_Types);
    else
        add(input_setup::Input_Unit_Types);
    return entries;
}

}  // namespace

// Prepares the state, the caption, the limits and the family list. Take_Preset_Values selects from
// that family list, so it belongs after this. A plan without a row changes at most the two digital
// input texts.
void AddChannel_DataRange::Take_Preset_Frame(const input_setup::Preset_Plan& plan) {
    if (plan.digital_input_texts) {
        Set_Text(InputRangeHigh, std::wstring(input_setup::Digital_Input_High));
        Set_Text(InputRangeLow, std::wstring(input_setup::Digital_Input_Low));
    }
    const input_setup::Input_Preset* row = plan.row;
    if (row == nullptr) return;
    // The null sender passes the handler's test for an empty family selection, so the unit systems
    // are rebuilt even when no family is selected yet.
    if (row->frequency_unit_handler) {
        Set_Text(InputRangeLabel, Msg(row->label_id));
        (void)InputUnitType_SelectionChanged(nullptr, nullptr);
        (void)Go_To_State(row->state, true);
    } else {
        (void)Go_To_State(row->state, true);
        // On this path the state comes first: InputRangeVoltage_SelectionChanged, called below for
        // a row with voltage limits, returns at once while its list is not shown.
        if (!row->label_id.empty()) Set_Text(InputRangeLabel, Msg(row->label_id));
        if (row->voltage_limits) (void)InputRangeVoltage_SelectionChanged(nullptr, nullptr);
    }
    // Written after the handlers above, because the voltage handler sets the same two fields and
    // the row's own limits are to win.
    if (row->writes_limits) {
        m_f32InputRangeLow = row->limit_low;
        m_f32InputRangeHigh = row->limit_high;
    }
    // Last, so the handlers called above still see the former family list. The new list has no
    // selection until Take_Preset_Values or the operator makes one.
    if (row->unit_list != input_setup::Unit_List::Unchanged)
        Refill(InputUnitType, Unit_Families(row->unit_list));
}

void AddChannel_DataRange::Take_Preset_Values(const input_setup::Preset_Plan& plan) {
    // 0 means that the plan proposes no places, so the present choice stays.
    if (plan.decimal_places != 0) Select(DecimalPlaces, plan.decimal_places);
    // A new flow channel gets its ranges before its unit, the others after it: the unit's own
    // handler starts from what is there.
    const bool texts_first = plan.row != nullptr && plan.row->state == L"FlowRate";
    if (texts_first) Write_Range_Texts(plan.texts);
    // A changed selection runs the unit chain, whose end can rewrite the range boxes through
    // Calculate_Ranges. Texts written after this line therefore replace what the chain computed.
    if (plan.unit_type) Select(InputUnitType, *plan.unit_type);
    if (plan.voltage_range) Select(InputRangeVoltage, *plan.voltage_range);
    if (!texts_first) Write_Range_Texts(plan.texts);
    if (plan.look == input_setup::Unit_List_Look::Enabled) Enable_Unit_List(InputUnitType);
    if (plan.look == input_setup::Unit_List_Look::Greyed) input_setup_page::Grey_Unit_List(InputUnitType);
}

void AddChannel_DataRange::Take_Virtual_Preset(int unit_type) {
    (void)Go_To_State(L"Virtual", true);
    Set_Text(InputRangeLabel, Msg(L"CHN_DATA_TEXT_101"));
    // Filled before the selection, since `unit_type` is a position in the full list. The selection
    // then runs the unit chain, which for a virtual channel ends in ranges derived from its
    // sources.
    Refill(InputUnitType, Unit_Families(input_setup::Unit_List::Full));
    Select(InputUnitType, unit_type);
    Enable_Unit_List(InputUnitType);
}

// Only the upper end of the display range is written. On a channel not shown from the store, the
// box's handler carries the count on to the graph range.
void AddChannel_DataRange::Take_Reset_Count(const std::wstring& count) { Set_Text(DisplayRangeHigh, count); }

// ---- The unit chain ----------------------------------------------------------------------------

HRESULT AddChannel_DataRange::InputUnitType_SelectionChanged(Element* sender, Args* args) {
    // The input page empties the family list before it fills it anew: no family, no chain.
    if (sender != nullptr && Selected_Index(InputUnitType) < 0) return Handler_Result(sender, args);
    // A run that starts before EnggUnitType answered the last one does nothing.
    if (++inputUnitTypePending != 1) {
        // The first run takes the counter from 0 to 1 and goes on. A run nested in it reaches 2,
        // puts the counter back to 1 and leaves; EnggUnitType's handler then sets the 1 to 0.
        --inputUnitTypePending;
        return Handler_Result(sender, args);
    }
    if (!EnggUnitType) return Handler_Result(sender, args);
    Setup_Home* main = Main();
    // Both are needed: the wizard must still show the stored channel, and its row must be there to
    // read from.
    const bool stored =
        main != nullptr && main->Wizard().Shows_Stored_Channel() && main->Edited_Channel() != nullptr;
    // Filled before one is selected: the selection below is what answers this run.
    std::vector<std::pair<std::wstring, double>> systems;
    for (std::wstring_view id : dr::Unit_System_Messages) systems.emplace_back(Msg(id), Range_Item_Height);
    Refill(EnggUnitType, systems);
    // For a stored channel the family comes from its row, because the list may show another one at
    // this point.
    const int family =
        stored ? main->Edited_Channel()->Get_Int(L"InputUnitType") : Selected_Index(InputUnitType);
    if (stored && Selected_Index(InputUnitType) != family) Enable_Unit_List(InputUnitType);
    // The lists shown before the system is chosen: choosing it runs the rest of the chain, which
    // hides the system again for the families that have one column only.
    if (family == dr::Custom_Unit_Family) {
        // A custom unit is typed, so the text box takes the place of both unit lists. While a
        // channel is edited, the box starts with the unit text of its row.
        Collapse(EnggUnitTypeSelector);
        Collapse(EnggUnit);
        Show(CustomEnggUnits);
        if (main != nullptr && main->Wizard().isEditing() != 0 && main->Edited_Channel() && CustomEnggUnits)
            CustomEnggUnits->Set_Text(main->Edited_Channel()->Get_Text(L"EngUnits"));
    } else {
        Show(EnggUnitTypeSelector);
        Show(EnggUnit);
        Collapse(CustomEnggUnits);
    }
    // Runs EnggUnitType's handler, which releases the counter. A stored channel gets its own
    // system, a new one starts in Metric.
    Select(EnggUnitType, stored ? main->Edited_Channel()->Get_Int(L"UnitType") : dr::Metric);
    return Handler_Result(sender, args);
}

HRESULT AddChannel_DataRange::InputRangeVoltage_SelectionChanged(Element* sender, Args* args) {
    if (Refilling(InputRangeVoltage.get())) return Handler_Result(sender, args);
    // Without this test, a selection made while the voltage list is hidden would overwrite the
    // ranges of another input type and move its unit list to the voltage family.
    if (!Shown(InputRangeVoltage, this)) return Handler_Result(sender, args);
    const int i = Selected_Index(InputRangeVoltage);
    Setup_Home* main = Main();
    if (main != nullptr) {
        // With no edited channel this is -1, which no position equals, so a chosen range then
        // counts as changed.
        const int stored = main->Edited_Channel() ? main->Edited_Channel()->Get_Int(L"InputVoltage") : -1;
        // Another range than the stored one: from here on the channel's ranges are new.
        main->Wizard().Choice_Changed(i != stored);
    }
    if (i >= 0 && i < static_cast<int>(dr::Voltage_Ranges.size())) {
        const auto& range = dr::Voltage_Ranges[static_cast<std::size_t>(i)];
        // Asked after Choice_Changed, because that call can turn a stored channel into one whose
        // ranges are new.
        const bool fresh = main == nullptr || !main->Wizard().Shows_Stored_Channel();
        if (fresh) {
            // The graph boxes are not written here: on a channel not shown from the store, the
            // display boxes' handlers copy their texts to them.
            Set_Text(InputRangeLow, std::wstring(range.low_text));
            Set_Text(DisplayRangeLow, std::wstring(range.low_text));
            Set_Text(InputRangeHigh, std::wstring(range.high_text));
            Set_Text(DisplayRangeHigh, std::wstring(range.high_text));
        }
        // The limits follow the selected range for a stored channel as well, although its texts
        // stay as they were.
        m_f32InputRangeLow = range.low;
        m_f32InputRangeHigh = range.high;
    }
    Select(InputUnitType, dr::Voltage_Family);
    Enable_Unit_List(InputUnitType);
    // The range's own unit, in which the display range just proposed holds the input's values:
    // a unit list already on voltage runs no chain that would choose it.
    const bool fresh = main == nullptr || !main->Wizard().Shows_Stored_Channel();
    const int unit = dr::Voltage_Range_Unit(i);
    // Only a list that is on voltage and reaches as far as this position is touched. A stored
    // channel keeps the unit it was saved with.
    if (fresh && EnggUnit && Selected_Index(InputUnitType) == dr::Voltage_Family &&
        unit < static_cast<int>(EnggUnit->Item_Count()))
        Select(EnggUnit, unit);
    return Handler_Result(sender, args);
}

HRESULT AddChannel_DataRange::EnggUnitType_SelectionChanged(Element* sender, Args* args) {
    if (skipNextEnggUnitType()) return Handler_Result(sender, args);
    // Hands the run on: from here EnggUnit has to answer, and the counter goes back to 0 so that
    // the next family choice is taken.
    enggUnitTypePending = true;
    if (inputUnitTypePending == 1) inputUnitTypePending = 0;
    if (!EnggUnit) return Handler_Result(sender, args);
    // Emptied before the branches below, so a family that brings no units does not leave those of
    // the family before it.
    Refill(EnggUnit, {});
    const int system = Selected_Index(EnggUnitType);
    const int family = Selected_Index(InputUnitType);
    const dr::Channel_Kind kind = Kind();
    std::vector<std::pair<std::wstring, double>> units;
    // A frequency measurement has one fixed unit list, whatever family and system are selected.
    if (dr::Is_Frequency_Measurement(kind)) {
        for (const auto& unit : dr::Frequency_Units) units.emplace_back(Msg(unit.message), unit.height);
        Refill(EnggUnit, units);
    } else if (InputUnitType && InputUnitType->Item_Count() == dr::Totalizer_Families.size()) {
        // The totalizer's family list is recognised by its length alone, so the full list must
        // never have the same number of entries. The position counts within the short list, and
        // Totalizer_Families turns it into the family whose units are offered.
        if (family >= 0 && family < static_cast<int>(dr::Totalizer_Families.size())) {
            for (std::wstring_view id :
                 dr::Units_Of(dr::Totalizer_Families[static_cast<std::size_t>(family)], system))
                units.emplace_back(Msg(id), Range_Item_Height);
            Refill(EnggUnit, units);
            Show(EnggUnitTypeSelector);
        }
    } else {
        // A family without an entry leaves the unit list empty and the system selector as it was.
        // Where an entry exists, it also decides whether the system selector shows.
        if (const auto found = dr::Family_Units(family)) {
            for (std::wstring_view id : dr::Units_Of(family, system))
                units.emplace_back(Msg(id), Range_Item_Height);
            Refill(EnggUnit, units);
            Show(EnggUnitTypeSelector, found->system_shown);
        }
        if (family != dr::Custom_Unit_Family) {
            Show(EnggUnit);
            Collapse(CustomEnggUnits);
        } else {
            // With no unit list to select from, nothing would raise the next event, so EnggUnit's
            // handler is called by hand to rebuild the decimal places.
            Collapse(EnggUnitTypeSelector);
            Collapse(EnggUnit);
            Show(CustomEnggUnits);
            (void)EnggUnit_SelectionChanged(nullptr, nullptr);
        }
    }
    // Selecting a unit is what runs the next handler. With an empty list there is nothing to
    // select, and only the direct call for a custom unit carries the chain on.
    if (EnggUnit->Item_Count() > 0) {
        const Setup_Home* main = Main();
        const bool stored =
            main != nullptr && main->Wizard().Shows_Stored_Channel() && main->Edited_Channel() != nullptr;
        // A new voltage channel's unit is its range's own; another list starts at its first unit.
        const bool voltage = Kind().physical && Kind().input_type == 2 && family == dr::Voltage_Family;
        const int proposed = voltage ? dr::Voltage_Range_Unit(Selected_Index(InputRangeVoltage)) : 0;
        Select(EnggUnit, stored ? main->Edited_Channel()->Get_Int(L"EnggUnit") : proposed);
    }
    return Handler_Result(sender, args);
}

HRESULT AddChannel_DataRange::EnggUnit_SelectionChanged(Element* sender, Args* args) {
    if (skipNextEnggUnit()) return Handler_Result(sender, args);
    // Marks that a unit was taken and DecimalPlaces has yet to answer; its handler clears this and
    // notes the finished pass.
    enggUnitPending = true;
    enggUnitTypePending = false;
    if (!DecimalPlaces) return Handler_Result(sender, args);
    // Read before the list is emptied, which would lose it; Decimal_Choice takes the former
    // position as one of its inputs.
    const int previous = Selected_Index(DecimalPlaces);
    Refill(DecimalPlaces, {});
    const int unit = Selected_Index(EnggUnit);
    const int system = Selected_Index(EnggUnitType);
    // Kept as text, because Calculate_Ranges looks the unit up by its text and Get_Range_Settings
    // hands it out. With nothing selected the former unit stays.
    if (unit >= 0) m_pszEnggUnit = EnggUnit->Get_Item_Text(static_cast<std::size_t>(unit));
    const dr::Channel_Kind kind = Kind();
    if (kind.physical) {
        // Without a K-factor unit for this kind, system and unit, the label keeps its text. A unit
        // text of "liter" would give "pulse per liter".
        if (const auto k_unit = dr::K_Factor_Unit(kind, system, unit))
            Set_Text(PulsePerLabel, std::wstring(Pulse_Per) + Msg(*k_unit));
    }
    const int count = dr::Decimal_Count(kind, unit);
    std::vector<std::pair<std::wstring, double>> entries;
    // An entry's position is its number of places: a count of 3 offers 0, 1 and 2. The count must
    // not exceed the number of texts in Decimal_Messages.
    for (int i = 0; i < count; ++i)
        entries.emplace_back(Msg(dr::Decimal_Messages[static_cast<std::size_t>(i)]), Range_Item_Height);
    Refill(DecimalPlaces, entries);
    const Setup_Home* main = Main();
    dr::Decimal_Choice_Input choice;
    choice.previous = previous;
    choice.count = count;
    if (main != nullptr) {
        choice.shows_stored = main->Wizard().Shows_Stored_Channel();
        if (main->Edited_Channel()) choice.stored = main->Edited_Channel()->Get_Int(L"DecimalPlaces");
    }
    // A negative answer leaves the list without a selection, and then the decimal-places handler
    // is not started from here.
    const int selected = dr::Decimal_Choice(choice);
    if (selected >= 0) Select(DecimalPlaces, selected);
    return unit >= 0 ? S_OK : Handler_Result(sender, args);
}

HRESULT AddChannel_DataRange::DecimalPlaces_SelectionChanged(Element* sender, Args* args) {
    if (skipNextDecimalPlaces()) return Handler_Result(sender, args);
    // Set only when a unit change led here, so the operator's own change of the decimal places
    // does not mark the first pass as done.
    if (enggUnitPending) {
        enggUnitPending = false;
        m_bInitialPassDone = 1;
    }
    // Set before Calculate_Ranges, which formats the computed ranges and filters the typed ones
    // with it.
    m_i32DecimalPlaces = Selected_Index(DecimalPlaces);
    (void)Calculate_Ranges();
    return Handler_Result(sender, args);
}

HRESULT AddChannel_DataRange::AvgFilter_SelectionChanged(Element* sender, Args* args) {
    if (Refilling(AvgFilter.get())) return Handler_Result(sender, args);
    const int index = Selected_Index(AvgFilter);
    // The row keeps the filter's fixed name: "Keiner" shown in German is the row's "None".
    if (index >= 0) m_pszAvgFilter = channel_identity::Filter_Name(index);
    return Handler_Result(sender, args);
}

// ---- The range calculation -------------------------------------------------------------------

int AddChannel_DataRange::Calculate_Ranges() {
    const Setup_Home* main = Main();
    const dr::Channel_Kind kind = Kind();
    // Stays empty until a branch below has something to compute from: the unit's code for a
    // physical channel, the source channels for a virtual one.
    std::optional<dr::Ranges> ranges;
    if (kind.physical && m_pszEnggUnit) {
        const int code = Utility_Manager::get_Instance()->Get_Unit_Index(*m_pszEnggUnit);
        if (kind.input_type == 4) {
            // With a sensor type other than 0 the system selector shows. With 0 it collapses for
            // sub type 0 and is left as it is for the others.
            if (kind.sensor_type != 0)
                Show(EnggUnitTypeSelector);
            else if (kind.sub_type == 0)
                Collapse(EnggUnitTypeSelector);
        }
        ranges = dr::Fixed_Ranges(kind, code);
    }
    if (!kind.physical && main != nullptr && main->Channel_Rows()) {
        const auto [op, a, b] = main->Wizard().Current_Draft().sources;
        const auto& rows = **main->Channel_Rows();
        const auto pair_of = [&rows](int index) -> std::optional<dr::Range_Pair> {
            // A source that is not chosen, lies past the rows or has no row yields no pair.
            // Operations 2 and 3 do not need one; the others are computed only with both.
            if (index < 0 || static_cast<std::size_t>(index) >= rows.Size()) return std::nullopt;
            const auto row = rows.Get(static_cast<std::size_t>(index));
            if (!row) return std::nullopt;
            // High comes first in this pair, the reverse of the low-to-high order on the page.
            return dr::Range_Pair{Typed_Number<float>(row->Get_Text(L"DisplayRangeHigh")),
                                  Typed_Number<float>(row->Get_Text(L"DisplayRangeLow"))};
        };
        const auto first = pair_of(a), second = pair_of(b);
        // A sum or difference needs both sources; without them the fields keep what they hold.
        if (op == 2 || op == 3)
            ranges = dr::Virtual_Ranges(op, {}, {});
        else if (first && second)
            ranges = dr::Virtual_Ranges(op, *first, *second);
    }
    // These kinds have their ranges written by the page. The ranges of the others are the
    // operator's and are only filtered.
    const bool computed = kind.input_type == 0 || dr::Is_Frequency_Measurement(kind) || !kind.physical;
    if (computed) {
        // Without a unit or sources there is nothing to compute: the fields keep their texts.
        if (ranges) {
            // Input before display, since an input box's handler can fill an empty display box and
            // the computed display text has to be the last one written. The graph boxes follow
            // through the display handlers on a channel not shown from the store.
            Set_Text(InputRangeLow, dr::Range_Text(ranges->input.low, m_i32DecimalPlaces));
            Set_Text(InputRangeHigh, dr::Range_Text(ranges->input.high, m_i32DecimalPlaces));
            Set_Text(DisplayRangeHigh, dr::Range_Text(ranges->display.high, m_i32DecimalPlaces));
            Set_Text(DisplayRangeLow, dr::Range_Text(ranges->display.low, m_i32DecimalPlaces));
        }
        // The calls below are for the other kinds: they run the boxes' handlers with nulls, so
        // that texts already there meet the new number of places. Inputs come first and graphs
        // after the displays, because an empty display box takes the input's text and the graph
        // box the display's.
        return 0;
    }
    (void)InputRangeLow_TextChanged(nullptr, nullptr);
    (void)InputRangeHigh_TextChanged(nullptr, nullptr);
    (void)DisplayRangeLow_TextChanged(nullptr, nullptr);
    (void)DisplayRangeHigh_TextChanged(nullptr, nullptr);
    (void)GraphRangeLow_TextChanged(nullptr, nullptr);
    (void)GraphRangeHigh_TextChanged(nullptr, nullptr);
    (void)ZeroAdjust_TextChanged(nullptr, nullptr);
    return 0;
}

// ---- The number boxes --------------------------------------------------------------------------

void AddChannel_DataRange::Filter(const std::shared_ptr<xaml::TextBox>& box, bool no_sign) {
    // Without a home page the text stays as typed. The K-factor is the one box that passes
    // no_sign; the ranges and the zero adjustment may be negative.
    if (Setup_Home* main = Main())
        (void)main->Filter_Numeric_Input(box.get(), m_i32DecimalPlaces, no_sign ? 1 : 0);
}

HRESULT AddChannel_DataRange::InputRangeLow_TextChanged(Element* sender, Args* args) {
    Filter(InputRangeLow, false);
    const Setup_Home* main = Main();
    // Only an empty display box is filled, and only while no channel is being edited, so a display
    // range once entered does not move with the input range.
    if ((main == nullptr || main->Wizard().isEditing() == 0) && DisplayRangeLow &&
        DisplayRangeLow->Get_Text().empty())
        DisplayRangeLow->Set_Text(Text_Of(InputRangeLow));
    return Handler_Result(sender, args);
}

HRESULT AddChannel_DataRange::InputRangeHigh_TextChanged(Element* sender, Args* args) {
    Filter(InputRangeHigh, false);
    const Setup_Home* main = Main();
    if ((main == nullptr || main->Wizard().isEditing() == 0) && DisplayRangeHigh &&
        DisplayRangeHigh->Get_Text().empty())
        DisplayRangeHigh->Set_Text(Text_Of(InputRangeHigh));
    return Handler_Result(sender, args);
}

HRESULT AddChannel_DataRange::DisplayRangeLow_TextChanged(Element* sender, Args* args) {
    Filter(DisplayRangeLow, false);
    const Setup_Home* main = Main();
    const bool stored = main != nullptr && main->Wizard().Shows_Stored_Channel();
    // On a channel not shown from the store the graph range follows each change of the display
    // range, even over a text of its own. A stored channel's graph box is filled only when it is
    // empty.
    if (GraphRangeLow && (GraphRangeLow->Get_Text().empty() || !stored))
        GraphRangeLow->Set_Text(Text_Of(DisplayRangeLow));
    return Handler_Result(sender, args);
}

HRESULT AddChannel_DataRange::DisplayRangeHigh_TextChanged(Element* sender, Args* args) {
    Filter(DisplayRangeHigh, false);
    const Setup_Home* main = Main();
    const bool stored = main != nullptr && main->Wizard().Shows_Stored_Channel();
    // The same rule as for the low end: on a new channel a display high of "50" makes the graph
    // high "50".
    if (GraphRangeHigh && (GraphRangeHigh->Get_Text().empty() || !stored))
        GraphRangeHigh->Set_Text(Text_Of(DisplayRangeHigh));
    return Handler_Result(sender, args);
}

HRESULT AddChannel_DataRange::GraphRangeLow_TextChanged(Element* sender, Args* args) {
    Filter(GraphRangeLow, false);
    return Handler_Result(sender, args);
}
HRESULT AddChannel_DataRange::GraphRangeHigh_TextChanged(Element* sender, Args* args) {
    Filter(GraphRangeHigh, false);
    return Handler_Result(sender, args);
}
HRESULT AddChannel_DataRange::ZeroAdjust_TextChanged(Element* sender, Args* args) {
    Filter(ZeroAdjust, false);
    return Handler_Result(sender, args);
}
HRESULT AddChannel_DataRange::ScalingFactor_TextChanged(Element* sender, Args* args) {
    return Handler_Result(sender, args);
}
HRESULT AddChannel_DataRange::K_FactorTextbox_TextChanged(Element* sender, Args* args) {
    Filter(K_FactorTextbox, true);
    return Handler_Result(sender, args);
}
HRESULT AddChannel_DataRange::CustomEnggUnits_TextChanged(Element* sender, Args* args) {
    // A unit is no file name: the box keeps what the unit rule a PC is held to takes ("l/min"
    // with its slash, 19 characters), and drops only what no unit may hold.
    if (CustomEnggUnits) {
        const std::wstring typed = CustomEnggUnits->Get_Text();
        // The box is rewritten only when something was dropped, so ordinary typing leaves the
        // caret alone. The caret's place is read before the new text is set and put back
        // afterwards.
        if (std::wstring kept = Param_Store::Unit_Text_Kept(typed); kept != typed) {
            const int caret = CustomEnggUnits->Get_Selection_Start();
            CustomEnggUnits->Set_Text(std::move(kept));
            CustomEnggUnits->Select(caret, 0);
        }
    }
    return Handler_Result(sender, args);
}

HRESULT AddChannel_DataRange::RangeBox_GotFocus(Element* sender, Args* args) {
    Setup_Home* main = Main();
    if (main != nullptr) (void)main->Select_All_Text(dynamic_cast<xaml::TextBox*>(sender));
    return Handler_Result(sender, args);
}

HRESULT AddChannel_DataRange::RangeBox_KeyDown(Element* sender, xaml::Key_Event_Args* args) {
    // The key is read from the arguments, so unlike the chain's handlers this one cannot be run
    // with nulls.
    if (args == nullptr) return platform::xaml::E_INVALIDARG;
    if (args->key == xaml::Key::Enter && AvgFilter) (void)AvgFilter->Focus();
    return Handler_Result(sender, args);
}

// ---- Hand-over to saving -----------------------------------------------------------------------

int AddChannel_DataRange::Get_Range_Settings(Range_Settings& out) const {
    // Returns 0 when the settings are complete and 1 at the first empty field that refuses them.
    // After a 1, `out` is filled only up to that field, so the caller has to test the result
    // before using it.
    out.input_range = Selected_Index(InputRangeVoltage);
    if (!Shown(InputRangeLow, this)) {
        out.input_range_text.clear();
        out.input_low.clear();
        out.input_high.clear();
    } else {
        out.input_low = Text_Of(InputRangeLow);
        out.input_high = Text_Of(InputRangeHigh);
        out.input_range_text = out.input_low + L" to " + out.input_high;
    }
    // Only a hidden input range gets here without text: a shown one has at least " to " between
    // its ends.
    if (out.input_range_text.empty()) out.input_range_text = L"-";
    // An empty field counts only where the operator sees it; a hidden one stands for 0.
    for (std::wstring* text : {&out.input_low, &out.input_high}) {
        if (!text->empty()) continue;
        if (Shown(InputRangeSelector, this)) return 1;
        *text = L"0";
    }
    out.display_low = Text_Of(DisplayRangeLow);
    out.display_high = Text_Of(DisplayRangeHigh);
    out.display_range_text = out.display_low + L" to " + out.display_high;
    const auto checked = [this](std::wstring& text, const std::shared_ptr<xaml::TextBox>& box) {
        // An empty box gives false where it is shown and "0" where it is hidden; a hidden box that
        // has text keeps it.
        text = Text_Of(box);
        if (!text.empty()) return true;
        if (Shown(box, this)) return false;
        text = L"0";
        return true;
    };
    for (auto [text, box] :
         {std::pair{&out.display_low, DisplayRangeLow}, std::pair{&out.display_high, DisplayRangeHigh},
          std::pair{&out.graph_low, GraphRangeLow}, std::pair{&out.graph_high, GraphRangeHigh},
          std::pair{&out.zero_adjust, ZeroAdjust}}) {
        if (!checked(*text, box)) return 1;
    }
    out.decimal_places = Selected_Index(DecimalPlaces);
    out.input_unit_type = Selected_Index(InputUnitType);
    out.unit_type = Selected_Index(EnggUnitType);
    // Should the list's position have no filter name, the last name the filter's handler kept is
    // used.
    out.filter = channel_identity::Filter_Name(Selected_Index(AvgFilter));
    if (out.filter.empty()) out.filter = m_pszAvgFilter;
    out.unit_index = Selected_Index(EnggUnit);
    // Three sources in turn: the typed text when its box shows, a single blank for input type 4
    // with sensor type 2, and otherwise the text EnggUnit's handler kept.
    if (Shown(CustomEnggUnits, this))
        out.unit = Text_Of(CustomEnggUnits);
    else if (const dr::Channel_Kind kind = Kind(); kind.input_type == 4 && kind.sensor_type == 2)
        out.unit = L" ";
    else
        out.unit = m_pszEnggUnit.value_or(L"");
    if (!checked(out.k_factor, K_FactorTextbox)) return 1;
    return 0;
}

// ---- The channel record ------------------------------------------------------------------------

void AddChannel_DataRange::Load_Record(const Param_Store::Channel_Parameters* stored) {
    if (stored == nullptr) return;
    const Param_Store::Channel_Parameters& record = *stored;
    // The record's own places format the texts, so they do not depend on what DecimalPlaces shows
    // at this moment. The K-factor has two places in any case.
    const int places = record.Decimal_Places;
    // Display comes before graph: a display box's handler may copy its text to the graph box, and
    // the stored graph value written afterwards replaces that copy.
    const std::pair<const std::shared_ptr<xaml::TextBox>&, std::wstring> boxes[] = {
        {InputRangeLow, Fixed(places, record.Input_Range_Low)},
        {InputRangeHigh, Fixed(places, record.Input_Range_High)},
        {DisplayRangeLow, Fixed(places, record.Display_Range_Low)},
        {DisplayRangeHigh, Fixed(places, record.Display_Range_High)},
        {GraphRangeLow, Fixed(places, record.Graph_Range_Low)},
        {GraphRangeHigh, Fixed(places, record.Graph_Range_High)},
        {K_FactorTextbox, Fixed(2, record.Scale_Factor)},
        {ZeroAdjust, Fixed(places, record.Zero_Adjust)},
    };
    for (const auto& [box, text] : boxes) Set_Text(box, text);
    // While the wizard shows the stored channel, the handler this runs leaves the texts above
    // alone and takes over only the range's limits and the voltage family.
    Select(InputRangeVoltage, record.Input_Range);
    // A filter the list does not name leaves the list's choice.
    const int filter = channel_identity::Filter_Index(channel_identity::Filter_Name(record.Filter));
    if (filter >= 0) Select(AvgFilter, filter);
}

Param_Store::Channel_Parameters AddChannel_DataRange::Collect_Record(
    const Param_Store::Channel_Parameters& base) const {
    // Fields not assigned below pass through from `base`, which must already hold the input and
    // sensor type, since the unit's text depends on them. Empty boxes are not refused here;
    // Get_Range_Settings does that.
    Param_Store::Channel_Parameters record = base;
    record.Input_Range = Selected_Index(InputRangeVoltage);
    record.Input_Range_Low = Typed_Number<float>(Text_Of(InputRangeLow));
    record.Input_Range_High = Typed_Number<float>(Text_Of(InputRangeHigh));
    record.Display_Range_Low = Typed_Number<float>(Text_Of(DisplayRangeLow));
    record.Display_Range_High = Typed_Number<float>(Text_Of(DisplayRangeHigh));
    record.Graph_Range_Low = Typed_Number<float>(Text_Of(GraphRangeLow));
    record.Graph_Range_High = Typed_Number<float>(Text_Of(GraphRangeHigh));
    record.Zero_Adjust = Typed_Number<float>(Text_Of(ZeroAdjust));
    record.Scale_Factor = Typed_Number<float>(Text_Of(K_FactorTextbox));
    record.Decimal_Places = Selected_Index(DecimalPlaces);
    record.Input_Unit_Type = Selected_Index(InputUnitType);
    record.Unit_Type = Selected_Index(EnggUnitType);
    // A unit of the operator's own has no place in a unit list: its position is 0, as a PC
    // stores it.
    record.Unit = record.Input_Unit_Type == dr::Custom_Unit_Family ? 0 : Selected_Index(EnggUnit);
    record.Filter = Selected_Index(AvgFilter);
    std::wstring unit;
    // A resettable counter is stored without a unit text, whatever the unit list shows.
    if (!(record.Input_Type == input_setup::Digital &&
          record.Sensor_Type == input_setup::Resettable_Counter)) {
        unit = page_elements::Visible(CustomEnggUnits) ? Text_Of(CustomEnggUnits)
                                                       : input_setup_page::Text_Of(EnggUnit);
    }
    // Some languages' unit lists pad their texts ("V "): the unit is the text without them.
    while (!unit.empty() && unit.back() == L' ') unit.pop_back();
    // The unit box is limited to the record's width; a longer text is cut, not refused.
    Param_Store::Put_Record_Text_Cut(record.Custom_Unit, unit);
    return record;
}

// Goes through the list, so that while it is shown its handler sets the limits, the voltage family
// and, for a new channel, the ranges.
void AddChannel_DataRange::Select_Input_Range(int index) { Select(InputRangeVoltage, index); }

void AddChannel_DataRange::Start_New_Channel() {
    // Ranges, units and decimal places are left alone here; the preset methods and the unit chain
    // provide them.
    Select(AvgFilter, 0);
    Set_Text(K_FactorTextbox, L"1");
    Set_Text(ZeroAdjust, L"0");
}

void AddChannel_DataRange::Choose_Filter_When_None() {
    const int chosen = Selected_Index(AvgFilter);
    // Positions 0 to 5 are kept; with no selection (-1) or a position of 6 the first filter is
    // chosen.
    if (chosen < 0 || chosen > 5) Select(AvgFilter, 0);
}

bool AddChannel_DataRange::Custom_Input_Range_Shown() const {
    // Both have to show: a visible row whose low box is collapsed does not count as a custom
    // range.
    return page_elements::Visible(InputRangeSelector) && page_elements::Visible(InputRangeLow);
}
