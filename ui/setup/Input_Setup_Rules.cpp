/*
 * Answers the wizard's input-page questions from the arguments and the shared tables alone,
 * holding no state between calls, so the caller keeps the mode, the slot table and the edited
 * channel. A choice runs down a chain: the input type picks a channel list and a sensor, the
 * sensor picks a sub type, the sub type settles the list and channel number, and the three
 * together pick a preset row. At each step the mode decides between stored settings, table
 * defaults and a search for a free channel. Positions in a list are turned into slots by the same
 * arithmetic throughout: singles map one to one, pair p covers slots 2p and 2p+1, and digital
 * entries start at slot 16.
 */
#include "ui/setup/Input_Setup_Rules.h"

#include <algorithm>

#include "common/Device_Models.h"

namespace input_setup {

namespace {

bool Is_Sixteen_Input_Model(int model) { return device_models::Has_Sixteen_Inputs(model); }
bool Is_Eight_Input_Model(int model) { return device_models::Has_Eight_Inputs(model); }

bool Slot_Used(std::span<const std::uint8_t, 20> slots, int slot) {
    // A slot outside the table is never in use: an index past the list must not read past it.
    return slot >= 0 && slot < 20 && slots[static_cast<std::size_t>(slot)] != 0;
}

// Sub types 0-2 and 9-11 take one terminal each; 3-8 and anything above 11 take a pair. A negative
// sub type gives false here, so Sensor_Channel_List tests for it first.
bool Is_Two_Wire_Rtd(int sub_type) {
    return (sub_type >= 0 && sub_type <= 2) || (sub_type >= 9 && sub_type <= 11);
}

}  // namespace

// Differs from Is_Edit_Channel in both directions: Edit_Discarded counts here but not there, and
// the Kept edit states count there but not here. Propose_Channel_For_Sub_Type relies on that
// difference.
bool Edit_Mode(Wizard_Mode mode) {
    return mode == Wizard_Mode::Edit || mode == Wizard_Mode::Edit_Changed ||
           mode == Wizard_Mode::Edit_Discarded;
}

bool Copy_Mode(Wizard_Mode mode) { return mode == Wizard_Mode::New || mode == Wizard_Mode::Copy; }

// Both states accepted here also satisfy Is_Edit_Channel. The reverse fails for Edit_Changed and
// Kept_Edit_Changed, where the wizard still belongs to the edited channel but its stored settings
// no longer lead.
bool Is_Editing(Wizard_Mode mode) { return mode == Wizard_Mode::Edit || mode == Wizard_Mode::Kept_Edit; }

bool Is_Copying(Wizard_Mode mode) { return mode == Wizard_Mode::Copy || mode == Wizard_Mode::Kept_Copy; }

bool Is_Edit_Channel(Wizard_Mode mode) {
    return mode == Wizard_Mode::Edit || mode == Wizard_Mode::Edit_Changed || mode == Wizard_Mode::Kept_Edit ||
           mode == Wizard_Mode::Kept_Edit_Changed;
}

// Voltage and current get an empty span, just like an unknown type, so callers can't tell the two
// apart from the result.
std::span<const List_Entry> Sensor_Types_Of(int input_type) {
    switch (input_type) {
        case Temperature: return Temperature_Sensors;
        case Strain_Gauge: return Strain_Gauge_Sensors;
        case Digital: return Digital_Sensors;
        default: return {};
    }
}

// The first matching row wins and a sensor type of -1 in a row matches any sensor, so a row for
// one particular sensor must stand before the wildcard row of its input type. The pointer refers
// into the table and must not be freed.
const Sub_Type_List* Sub_Type_List_Of(int input_type, int sensor_type) {
    for (const auto& row : Sub_Type_Lists) {
        if (row.input_type != input_type) continue;
        if (row.sensor_type == -1 || row.sensor_type == sensor_type) return &row;
    }
    return nullptr;
}

int Analog_Channel_Limit(int model) { return device_models::Analog_Inputs(model); }

bool Is_Known_Model(int model) { return device_models::Is_Known(model); }

std::vector<Channel_Entry> Channel_Number_List(Channel_List list, int model) {
    std::vector<Channel_Entry> out;
    // Digital entries don't depend on the model, so they are answered before the model check and
    // are available even while the model is unknown.
    if (list == Channel_List::Digital) {
        for (auto text : Digital_Channel_Texts) out.push_back({text, 40.0});
        return out;
    }
    if (list == Channel_List::Unchanged || !Is_Known_Model(model)) return out;
    const bool sixteen = Is_Sixteen_Input_Model(model);
    switch (list) {
        case Channel_List::Single:
            for (int i = 0; i < device_models::Analog_Inputs(model); ++i)
                out.push_back({Single_Channel_Texts[static_cast<std::size_t>(i)], 40.0});
            break;
        case Channel_List::Sensor_Pairs:
            for (int p = 0; p < (sixteen ? 8 : 4); ++p)
                out.push_back({Pair_Channel_Texts[static_cast<std::size_t>(p)], 40.0});
            break;
        // An 8-input model offers just the first two pairs here, against four for Sensor_Pairs.
        // This difference in length is what Is_Choice_Taken and Marks_Of_Choice later use to
        // recognise the list.
        case Channel_List::Strain_Pairs:
            if (sixteen) {
                for (std::size_t p = 0; p < 8; ++p)
                    out.push_back({Pair_Channel_Texts[p], Strain_Gauge_Pair_Heights_16[p]});
            } else {
                for (std::size_t p = 0; p < 2; ++p) out.push_back({Pair_Channel_Texts[p], 40.0});
            }
            break;
        default: break;
    }
    return out;
}

Channel_List Input_Type_Channel_List(int input_type) {
    switch (input_type) {
        case Temperature:
        case Voltage:
        case Current: return Channel_List::Single;
        case Strain_Gauge: return Channel_List::Strain_Pairs;
        case Digital: return Channel_List::Digital;
        default: return Channel_List::Unchanged;
    }
}

// The sub type matters for an RTD alone: 10 gives Single, 3 gives Sensor_Pairs, and a negative
// value, meaning none chosen yet, gives Single. Voltage, current and the remaining temperature
// sensors fall through to Single.
Channel_List Sensor_Channel_List(int input_type, int sensor_type, int sub_type) {
    if (input_type == Strain_Gauge || input_type == Digital) return Channel_List::Unchanged;
    if (input_type == Temperature && sensor_type == Rtd)
        return (sub_type < 0 || Is_Two_Wire_Rtd(sub_type)) ? Channel_List::Single
                                                           : Channel_List::Sensor_Pairs;
    if (input_type == Temperature && sensor_type == Thermistor) return Channel_List::Sensor_Pairs;
    return Channel_List::Single;
}

bool Sensor_Pair_Flag(int input_type, int sensor_type, int sub_type) {
    return Sensor_Channel_List(input_type, sensor_type, sub_type) == Channel_List::Sensor_Pairs;
}

// The result is a position in the list as built for this model, not a slot. An analog list on an
// unknown model is empty, so nothing is found there.
std::optional<int> Find_Channel_Text(Channel_List list, int model, std::wstring_view text) {
    const auto entries = Channel_Number_List(list, model);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].text == text) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> Find_Math_Channel(std::wstring_view text) {
    for (std::size_t i = 0; i < Math_Channel_Texts.size(); ++i)
        if (Math_Channel_Texts[i] == text) return static_cast<int>(i);
    return std::nullopt;
}

Used_Up Check_Used_Up(int input_type, int model, bool editMode, std::span<const std::uint8_t, 20> slots) {
    if (editMode) return Used_Up::No;
    const int limit = Analog_Channel_Limit(model);
    // Both flags start true and drop at the first free slot. With slots 0-7 used on an 8-input
    // model, an analog type gives Analog_To_Digital without looking at the digital slots; if those
    // are full too, a further call with Digital gives Digital_To_Virtual.
    bool analog_full = true;
    for (int s = 0; s < limit; ++s) analog_full = analog_full && Slot_Used(slots, s);
    bool digital_full = true;
    for (int s = 16; s < 20; ++s) digital_full = digital_full && Slot_Used(slots, s);
    if (input_type != Digital) return analog_full ? Used_Up::Analog_To_Digital : Used_Up::No;
    if (!digital_full) return Used_Up::No;
    return analog_full ? Used_Up::Digital_To_Virtual : Used_Up::Digital_To_Temperature;
}

Input_Type_Proposal Propose_For_Input_Type(int input_type, int model, Wizard_Mode mode,
                                           const Stored_Channel& stored) {
    Input_Type_Proposal out;
    // Without an edited channel the number comes from the free-channel search, and a copy carries
    // over its sensor type but not its number. The pair flag covers strain gauges only, because
    // other types start on a single list.
    if (!Is_Edit_Channel(mode)) {
        out.sensor_type = Is_Copying(mode) ? stored.sensor_type : 0;
        out.next_free = true;
        out.pair_flag = input_type == Strain_Gauge;
        return out;
    }
    // After the first differing choice the sensor falls back to 0, yet the stored channel number
    // is still looked up below, since the row being edited remains the same.
    out.sensor_type = Is_Editing(mode) ? stored.sensor_type : 0;
    const Channel_List list = Input_Type_Channel_List(input_type);
    const bool analog = list == Channel_List::Single || list == Channel_List::Strain_Pairs;
    if (list == Channel_List::Unchanged || (analog && !Is_Known_Model(model))) return out;
    // Only the entries the list holds are searched: a stored pair that this model's strain-gauge
    // list does not offer must not select a position past the list's end.
    const auto found = Find_Channel_Text(list, model, stored.channel_number);
    // Position 1 becomes slots 2 and 3 in a strain list, slot 17 in the digital list and slot 1 in
    // a single list. The -1 marks that there is no second slot.
    if (found) {
        out.channel_index = *found;
        if (list == Channel_List::Strain_Pairs) {
            out.editChannelNumber1 = 2 * *found;
            out.editChannelNumber2 = 2 * *found + 1;
        } else {
            out.editChannelNumber1 = (list == Channel_List::Digital ? 16 : 0) + *found;
            out.editChannelNumber2 = -1;
        }
    } else if (!(list == Channel_List::Strain_Pairs && Is_Sixteen_Input_Model(model))) {
        // A stored number missing from the list selects the first entry, except among the strain
        // pairs of a 16-input model, where the selection is left alone. The edit channel numbers
        // stay unset in both cases.
        out.channel_index = 0;
    }
    return out;
}

Sub_Type_Proposal Propose_Sub_Type(int input_type, int sensor_type, Wizard_Mode mode,
                                   const Stored_Channel& stored) {
    Sub_Type_Proposal out;
    const Sub_Type_List* row = Sub_Type_List_Of(input_type, sensor_type);
    if (row == nullptr) return out;
    switch (row->rule) {
        // This rule and the next differ only in Edit_Changed and Kept_Edit_Changed: here those
        // states take the row's default, there they keep the stored sub type.
        case Sub_Type_Rule::Stored_When_Editing:
            out.sub_type = Is_Editing(mode) || Is_Copying(mode) ? stored.sub_type : row->new_default;
            break;
        case Sub_Type_Rule::Stored_When_Edit_Channel:
            out.sub_type = Is_Edit_Channel(mode) || Is_Copying(mode) ? stored.sub_type : row->new_default;
            break;
        case Sub_Type_Rule::Frequency:
            // An edited channel keeps its stored value only within 0-2; a stored 5, for example,
            // selects entry 0.
            if (Is_Editing(mode))
                out.sub_type = (stored.sub_type >= 0 && stored.sub_type < 3) ? stored.sub_type : 0;
            else if (Is_Copying(mode))
                out.sub_type = stored.sub_type;
            else
                out.sub_type = row->new_default;
            break;
        // For a channel neither edited nor copied, a sensor below the full-bridge position is
        // moved up to it together with the default sub type. From that position on, both results
        // stay empty and nothing is reselected.
        case Sub_Type_Rule::Strain_Gauge:
            if (Is_Editing(mode) || Is_Copying(mode)) {
                out.sub_type = stored.sub_type;
            } else if (sensor_type < Full_Bridge_100_Ohms) {
                out.sensor_type = Full_Bridge_100_Ohms;
                out.sub_type = row->new_default;
            }
            break;
    }
    return out;
}

Sub_Type_Channel_Proposal Propose_Channel_For_Sub_Type(int input_type, int sensor_type, int sub_type,
                                                       int model, Wizard_Mode mode, int editChannelNumber1,
                                                       const Stored_Channel& stored) {
    Sub_Type_Channel_Proposal out;
    Channel_List list = Sensor_Channel_List(input_type, sensor_type, sub_type);
    const bool single_kind = list == Channel_List::Single;  // thermocouple, voltage, current
    // Goes by the sensor, not the list: an RTD with sub type 0 has a single list and still counts
    // as two_terminal, so both flags can be true at once.
    const bool two_terminal = input_type == Temperature && (sensor_type == Rtd || sensor_type == Thermistor);
    if (!Is_Edit_Channel(mode)) {
        out.next_free = true;
        out.pair_flag = list == Channel_List::Sensor_Pairs;
        // The edited channel's terminal, where this list has it: a terminal of another kind
        // (a digital slot, or 9-16 on an 8-input model) would select past the list's end.
        const int length = static_cast<int>(Channel_Number_List(list, model).size());
        // Edit_Mode can hold here only for Edit_Discarded, since the other edit states were sent
        // past this branch. Slot 4 on an 8-input model passes and becomes position 4, overriding
        // the search; slot 12 fails the length test and leaves the search in charge.
        if (single_kind && !two_terminal && Edit_Mode(mode) && editChannelNumber1 >= 0 &&
            editChannelNumber1 < length)
            out.channel_index = editChannelNumber1;
        return out;
    }
    // Is_Edit_Channel already holds at this point, so an RTD or thermistor always goes on to the
    // lookup, while a single-terminal input does so only as long as its stored settings are shown.
    // An Unchanged list proposes nothing.
    const bool edited = two_terminal ? Is_Edit_Channel(mode) : (single_kind && Is_Editing(mode));
    if (!edited) return out;
    const auto found = Find_Channel_Text(list, model, stored.channel_number);
    if (!found) {
        out.channel_index = 0;
        return out;
    }
    out.channel_index = *found;
    if (list == Channel_List::Sensor_Pairs) {
        out.editChannelNumber1 = 2 * *found;
        out.editChannelNumber2 = 2 * *found + 1;
    } else {
        out.editChannelNumber2 = -1;
    }
    return out;
}

// Scans in table order with -1 as a wildcard for sensor and sub type, so specific rows must
// precede general ones. A caller has to handle null, as Plan_Physical_Preset does.
const Input_Preset* Input_Preset_Of(int input_type, int sensor_type, int sub_type) {
    for (const auto& row : Input_Presets) {
        if (row.input_type != input_type) continue;
        if (row.sensor_type != -1 && row.sensor_type != sensor_type) continue;
        if (row.sub_type != -1 && row.sub_type != sub_type) continue;
        return &row;
    }
    return nullptr;
}

Preset_Plan Plan_Physical_Preset(int input_type, int sensor_type, int sub_type, Wizard_Mode mode,
                                 const Stored_Channel& stored) {
    Preset_Plan plan;
    plan.digital_input_texts = input_type == Digital;
    const Input_Preset* row = Input_Preset_Of(input_type, sensor_type, sub_type);
    plan.row = row;
    if (row != nullptr) {
        // Greyed takes precedence over the row's enable setting; a row with neither leaves the
        // unit list as it is.
        plan.look = row->greyed ? Unit_List_Look::Greyed
                                : (row->enable == Unit_List_Enable::Enable ? Unit_List_Look::Enabled
                                                                           : Unit_List_Look::Leave);
        if (Is_Editing(mode)) {
            if (row->edit_restores_unit && (!row->edit_needs_edit_channel || Is_Edit_Channel(mode))) {
                plan.unit_type = stored.input_unit_type;
                plan.reselect_channel = row->edit_reselects_channel;
            }
            if (row->restores_voltage_range) plan.voltage_range = stored.input_voltage;
        } else if (Is_Copying(mode)) {
            if (row->copy_restores_unit) plan.unit_type = stored.input_unit_type;
            if (row->copy_restores_decimals) plan.decimal_places = stored.decimal_places;
            if (row->restores_voltage_range) plan.voltage_range = stored.input_voltage;
        } else {
            // A negative value in the row means it proposes nothing for that field, so the plan
            // keeps its initial value: no selection, or 0 decimal places.
            if (row->new_unit_type >= 0) plan.unit_type = row->new_unit_type;
            if (row->new_decimal_places >= 0) plan.decimal_places = row->new_decimal_places;
            if (row->new_sensor_type >= 0) plan.sensor_type = row->new_sensor_type;
            if (row->new_voltage_range >= 0) plan.voltage_range = row->new_voltage_range;
            plan.texts = row->new_texts;
        }
        // A temperature channel that is not (or no longer) edited still finds its terminal
        // while the wizard was opened on an edited row.
        if (input_type == Temperature && !Is_Editing(mode) && Is_Edit_Channel(mode))
            plan.reselect_channel = true;
    } else if (input_type == Digital && sensor_type == Frequency) {
        plan.look = Unit_List_Look::Enabled;
    }
    // Closing step of an edited channel: its unit type once more, and the look its input needs.
    if (Is_Editing(mode) && input_type >= 0 && input_type <= 4) {
        plan.unit_type = stored.input_unit_type;
        // Overrides the look taken from the row: an edited analog or strain-gauge channel gets an
        // enabled unit list even if the row greys it. Digital inputs keep the earlier look, apart
        // from frequency sub types 1 and 2.
        if (input_type != Digital)
            plan.look = Unit_List_Look::Enabled;
        else if (sensor_type == Frequency && (sub_type == 1 || sub_type == 2))
            plan.look = Unit_List_Look::Greyed;
    }
    // Runs last because both the edit branch and the temperature rule can set the flag. A pair
    // text such as "3 - 4" matches none of the eight singles, so reselect_channel can be true
    // while reselect_index is empty.
    if (plan.reselect_channel) {
        for (std::size_t i = 0; i < 8; ++i)
            if (Single_Channel_Texts[i] == stored.channel_number) {
                plan.reselect_index = static_cast<int>(i);
                break;
            }
    }
    return plan;
}

Virtual_Plan Plan_Virtual_Preset(Wizard_Mode mode, const Stored_Channel& stored) {
    Virtual_Plan plan;
    if (!Is_Edit_Channel(mode)) {
        // A copy keeps the formula's unit and factors but never the copied channel's slot.
        plan.next_free = true;
        // A new channel starts with unit type 0 and both factors at "1".
        if (Is_Copying(mode)) {
            plan.unit_type = stored.input_unit_type;
            plan.cha_scale = stored.cha_scale;
            plan.chb_scale = stored.chb_scale;
        } else {
            plan.cha_scale = L"1";
            plan.chb_scale = L"1";
        }
        return plan;
    }
    // Unlike a physical channel, an edited math channel gets its stored unit and factors back even
    // after the first differing choice. math_index stays empty if the stored text is not a known
    // math channel.
    plan.unit_type = stored.input_unit_type;
    plan.cha_scale = stored.cha_scale;
    plan.chb_scale = stored.chb_scale;
    plan.math_index = Find_Math_Channel(stored.math_channel);
    return plan;
}

std::wstring Slot_Label(int slot) {
    if (slot >= 0 && slot < 16) return std::wstring(Single_Channel_Texts[static_cast<std::size_t>(slot)]);
    if (slot >= 16 && slot < 20)
        return std::wstring(Digital_Channel_Texts[static_cast<std::size_t>(slot - 16)]);
    return {};
}

// The suffix comes from the matching row of Slot_Looks; a state without a row leaves the bare
// "CH_" and label.
std::wstring Map_State_Name(std::wstring_view label, Slot_State state) {
    std::wstring name = L"CH_";
    name += label;
    for (const auto& look : Slot_Looks)
        if (look.state == state) name += look.suffix;
    return name;
}

std::wstring Math_State_Name(int math_slot, Slot_State state) {
    // Slots count from 0 and labels from 1, so math slot 0 is labelled M1.
    return Map_State_Name(L"M" + std::to_wstring(math_slot + 1), state);
}

bool Is_Choice_Taken(int input_type, int model, int list_length, int index,
                     std::span<const std::uint8_t, 20> slots, bool editMode, int editChannelNumber1,
                     int editChannelNumber2) {
    if (index < 0) return false;
    if (input_type == Digital) {
        const int slot = 16 + index;
        return Slot_Used(slots, slot) && !(editMode && slot == editChannelNumber1);
    }
    if (!Is_Known_Model(model)) return false;
    // The list's length tells pairs from singles, and it means different things by model: 8
    // entries are singles on an 8-input model but pairs on a 16-input one. There, index 3 stands
    // for slots 6 and 7.
    const bool pair =
        input_type == Strain_Gauge ||
        (Is_Eight_Input_Model(model) ? (list_length == 4 || list_length == 2) : list_length == 8);
    if (pair) {
        const int a = 2 * index;
        const int b = a + 1;
        // One used slot blocks the whole pair. The edited channel is exempt only if both its slots
        // match, so an edited single on slot 6, whose second number is -1, does not free the pair
        // 6 and 7.
        return (Slot_Used(slots, a) || Slot_Used(slots, b)) &&
               !(editMode && a == editChannelNumber1 && b == editChannelNumber2);
    }
    return Slot_Used(slots, index) && !(editMode && index == editChannelNumber1);
}

bool Replacement_Pair_Flag(int input_type, int model, int list_length) {
    // The digital list also has four entries, the length of this model's sensor pairs, so digital
    // has to be excluded by type. On a 16-input model pairs have eight entries and no such clash
    // arises.
    if (Is_Eight_Input_Model(model)) return (list_length == 4 || list_length == 2) && input_type != Digital;
    if (Is_Sixteen_Input_Model(model)) return list_length == 8;
    return false;
}

Choice_Marks Marks_Of_Choice(int input_type, int model, int list_length, int index) {
    Choice_Marks marks;
    // Only a single choice names a terminal for the note: index 4 marks slot 4 and terminal 5. An
    // index outside the limit leaves the marks empty and the note at 0.
    auto single = [&](int limit) {
        if (index >= 0 && index < limit) {
            marks.slots = {index};
            marks.note_channel = index + 1;
        }
    };
    auto pair = [&](int limit) {
        if (index >= 0 && index < limit) marks.slots = {2 * index, 2 * index + 1};
    };
    // Tested before the model, because four digital entries would otherwise be read as pairs on an
    // 8-input model.
    if (input_type == Digital) {
        if (index >= 0 && index < 4) marks.slots = {16 + index};
    } else if (Is_Sixteen_Input_Model(model)) {
        if (list_length >= 10)
            single(16);
        else
            pair(8);
    } else if (Is_Eight_Input_Model(model)) {
        if (list_length == 4)
            pair(4);
        else if (list_length == 2)
            pair(2);
        else
            single(8);
    }
    return marks;
}

Math_Choice Check_Math_Choice(int index, Wizard_Mode mode, int currentVirtualChannelIndex,
                              std::span<const std::uint8_t, 16> math_slots) {
    Math_Choice out;
    // No selection is no choice: -1 must never become the channel's stored math slot.
    if (index < 0 || index >= 16) return out;
    const bool used = index >= 0 && index < 16 && math_slots[static_cast<std::size_t>(index)] != 0;
    // A free slot for a new or copied channel needs no action, so the result keeps its defaults;
    // only a used one is refused and replaced by the next free slot.
    if (!Is_Edit_Channel(mode)) {
        if (used) {
            out.refused = true;
            out.select_next_free = true;
        }
    } else if (Is_Editing(mode) && index != currentVirtualChannelIndex) {
        // The edited channel's own slot never gets here, so choosing it again is not refused even
        // when the table marks it used.
        if (used) {
            out.refused = true;
            out.reselect_current = true;
        } else {
            out.newVirtualChannelIndex = index;
        }
    }
    return out;
}

}  // namespace input_setup
