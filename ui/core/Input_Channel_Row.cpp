// The channel rows: the channel list, the channel pickers of the alarm and threshold pages, the
// display-channel choice, graph and statistics.

#include "common/Named_Objects.h"
#include "ui/core/Row_Models.h"

using platform::xaml::Bag_Kind;
using platform::xaml::Bag_Value;

namespace {

using enum Bag_Kind;  // the tables name the kinds alone

// The bindings' names as they stand: "ChannenlNum", the int "EnggUnit" beside the text
// "EngUnits", and the control-like names of the last four texts.
constexpr Row_Model::Property_Spec Channel_Properties[] = {
    {L"InputType", Text},
    {L"InputRange", Text},
    {L"InputRangeLow", Text},
    {L"InputRangeHigh", Text},
    {L"ChannelName", Text},
    {L"GraphRangeLow", Text},
    {L"DisplayRange", Text},
    {L"DisplayRangeLow", Text},
    {L"DisplayRangeHigh", Text},
    {L"DecimalPlaces", Int},
    {L"GraphRangeHigh", Text},
    {L"EngUnits", Text},
    {L"AvgFilter", Text},
    {L"AddtoChannelGroup", Text},
    {L"ChannelColorIndex", Int},
    {L"Channel1", Text},
    {L"Channel2", Text},
    {L"Operator", Int},
    {L"ChannelList", Collection},
    {L"Selected", Bool},
    {L"ChannelData", Text},
    {L"ChannenlNum", Text},
    {L"ZeroAdjust", Text},
    {L"SensorType", Int},
    {L"Subtype", Int},
    {L"ChannelType", Int},
    {L"InputUnitType", Int},
    {L"UnitType", Int},
    {L"EnggUnit", Int},
    {L"ResetCount", Text},
    {L"InputVoltage", Int},
    {L"ScaleFactor", Text},
    {L"CHALinearScaleConstTextbox", Text},
    {L"CHBLinearScaleConstTextbox", Text},
    {L"VirtualChannelNumberComboBox", Text},
    {L"K_FactorTextbox", Text},
};
// Stops the build when an entry is added or lost without this count being changed. SetDetails
// fills 32 of the 36; AddtoChannelGroup, ChannelList, ChannelData and ScaleFactor are left to
// other calls.
static_assert(std::size(Channel_Properties) == 36);

}  // namespace

// The span only views the table; it stays valid because the array has static storage duration and
// lives as long as the program.
const std::span<const Row_Model::Property_Spec> InputChannel::Properties{Channel_Properties};

HRESULT InputChannel::InitializeProperties() { return Register_All(Channel_Properties); }

// Registers the row's properties, then fills them by name. The parameters follow neither the
// table's order nor a strict grouping, and long runs share one type, so two swapped texts or two
// swapped ints still compile and simply show up under the wrong binding. Check each argument
// against its Fill line when changing a call.
HRESULT InputChannel::SetDetails(
    std::wstring input_type, std::wstring input_range, std::wstring input_range_low,
    std::wstring input_range_high, std::wstring channel_name, std::wstring display_range,
    std::wstring display_range_low, std::wstring display_range_high, std::wstring avg_filter,
    int channel_color_index, std::wstring channel_number, std::wstring eng_units,
    std::wstring graph_range_low, std::wstring graph_range_high, std::wstring zero_adjust, int decimal_places,
    int sensor_type, int subtype, int channel_type, int input_unit_type, int unit_type, int engg_unit,
    std::wstring reset_count, std::wstring k_factor, int input_voltage, std::wstring channel_1,
    std::wstring channel_2, int operator_code, std::wstring cha_linear_scale_const,
    std::wstring chb_linear_scale_const, std::wstring virtual_channel_number) {
    // Registration comes first so that the properties exist when they are filled. Its result is
    // the one returned; the fills run even when it reports a failure, and they do not alter it.
    const HRESULT result = InitializeProperties();
    Fill(L"InputType", std::move(input_type));
    Fill(L"InputRange", std::move(input_range));
    Fill(L"InputRangeLow", std::move(input_range_low));
    Fill(L"InputRangeHigh", std::move(input_range_high));
    Fill(L"ChannelName", std::move(channel_name));
    Fill(L"DisplayRange", std::move(display_range));
    Fill(L"DisplayRangeLow", std::move(display_range_low));
    Fill(L"DisplayRangeHigh", std::move(display_range_high));
    Fill(L"AvgFilter", std::move(avg_filter));
    Fill(L"ChannelColorIndex", channel_color_index);
    // The name must match the table's spelling letter for letter, since text is all that links a
    // fill to its property.
    Fill(L"ChannenlNum", std::move(channel_number));
    Fill(L"EngUnits", std::move(eng_units));
    Fill(L"GraphRangeLow", std::move(graph_range_low));
    Fill(L"GraphRangeHigh", std::move(graph_range_high));
    Fill(L"ZeroAdjust", std::move(zero_adjust));
    Fill(L"DecimalPlaces", decimal_places);
    Fill(L"SensorType", sensor_type);
    Fill(L"Subtype", subtype);
    Fill(L"ChannelType", channel_type);
    Fill(L"InputUnitType", input_unit_type);
    Fill(L"UnitType", unit_type);
    Fill(L"EnggUnit", engg_unit);
    Fill(L"ResetCount", std::move(reset_count));
    Fill(L"K_FactorTextbox", std::move(k_factor));
    Fill(L"InputVoltage", input_voltage);
    Fill(L"Channel1", std::move(channel_1));
    Fill(L"Channel2", std::move(channel_2));
    Fill(L"Operator", operator_code);
    Fill(L"CHALinearScaleConstTextbox", std::move(cha_linear_scale_const));
    Fill(L"CHBLinearScaleConstTextbox", std::move(chb_linear_scale_const));
    Fill(L"VirtualChannelNumberComboBox", std::move(virtual_channel_number));
    // No parameter carries the check mark, so a row starts unchecked whatever the caller passes.
    Fill(L"Selected", false);
    return result;
}

// Needed in addition to SetDetails for a row that offers a channel picker, because SetDetails
// leaves ChannelList unfilled.
HRESULT InputChannel::SetCollection(std::shared_ptr<platform::xaml::Observable_Collection_Base> list) {
    return Fill_Collection(L"ChannelList", std::move(list));
}

// Passes each write on to the shared check rule, naming "Selected" as the property that counts as
// the row's check mark. The checked count, the last selected row and the changed flag live in the
// selection_ object, outside the row's own properties.
HRESULT InputChannel::Set_Value(std::wstring_view name, const Bag_Value& value) {
    // The event is opened on the first write of "Selected" and kept for later ones, so rows that
    // are never checked or unchecked hold no handle. If opening gives nothing, the next such write
    // tries again. Being named, it is the same event for whoever opens that name.
    if (name == L"Selected" && !select_event_)
        select_event_ = platform::Named_Event::Create_Or_Open(named_objects::Channel_Select_Event);
    // For a property other than "Selected" the event may still be unopened here, so the rule can
    // be handed an empty one.
    return Apply_Check_Rule(name, value, L"Selected", &selection_->i32Checked_Count,
                            selection_->i32Last_Selected, selection_->bSelection_Changed, &select_event_);
}
