// The channel wizard's mode and draft, and the hand-overs between its two pages.

#include "ui/setup/Channel_Wizard.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

#include "settings/Record_Text.h"
#include "ui/core/Channel_Identity.h"
#include "ui/setup/AddChannel_DataRange.h"
#include "ui/setup/AddChannel_InputSetup.h"

namespace is = input_setup;

// ---- What the operator does ----------------------------------------------------------------------

void Channel_Wizard::Open_New() {
    loaded_.reset();
    mode_ = Mode::New;
    draft_.physical = true;
}

void Channel_Wizard::Open_Stored(bool copy, bool physical) {
    loaded_.reset();
    mode_ = copy ? Mode::Copy : Mode::Edit;
    draft_.physical = physical;
    draft_.edited_slots = {-1, -1};
}

void Channel_Wizard::Choice_Changed(bool differs_from_stored) {
    if (differs_from_stored) Leave_Stored_Channel();
}

void Channel_Wizard::Leave_Stored_Channel() {
    switch (mode_) {
        case Mode::Edit: mode_ = Mode::Edit_Changed; break;
        case Mode::Copy: mode_ = Mode::New; break;
        case Mode::Kept_Edit: mode_ = Mode::Kept_Edit_Changed; break;
        case Mode::Kept_Copy: mode_ = Mode::Idle; break;
        default: break;
    }
}

void Channel_Wizard::Kind_Chosen(bool physical) { draft_.physical = physical; }

void Channel_Wizard::Sources_Chosen(const Sources& sources) {
    const bool changed = sources.operator_index != draft_.sources.operator_index ||
                         sources.channel_a != draft_.sources.channel_a ||
                         sources.channel_b != draft_.sources.channel_b;
    draft_.sources = sources;
    // The range page proposed from the sources chosen when its decimals were: without this it
    // would keep the first sources' range (a thermocouple's on a sum of volts and milliamperes).
    if (changed && !draft_.physical) {
        if (AddChannel_DataRange* range = Range_Page()) (void)range->Calculate_Ranges();
    }
}

void Channel_Wizard::Saved() {
    loaded_.reset();
    switch (mode_) {
        case Mode::Edit:
        case Mode::Edit_Changed:
        case Mode::Edit_Discarded:
        case Mode::New: mode_ = Mode::Idle; break;
        case Mode::Copy: mode_ = Mode::Kept_Copy; break;
        default: break;
    }
}

void Channel_Wizard::Cancelled() {
    loaded_.reset();
    switch (mode_) {
        case Mode::Edit:
        case Mode::Edit_Changed:
        case Mode::Edit_Discarded: mode_ = Mode::Edit_Discarded; break;
        case Mode::New:
        case Mode::Copy: mode_ = Mode::New; break;
        default: mode_ = Mode::Idle; break;
    }
    draft_.physical = true;
}

void Channel_Wizard::Cancel_Declined() {
    switch (mode_) {
        case Mode::Edit: mode_ = Mode::Kept_Edit; break;
        case Mode::Edit_Changed: mode_ = Mode::Kept_Edit_Changed; break;
        case Mode::Copy: mode_ = Mode::Kept_Copy; break;
        case Mode::New:
        case Mode::Edit_Discarded: mode_ = Mode::Idle; break;
        default: break;
    }
}

void Channel_Wizard::Reset() {
    Cancel_Declined();
    draft_.physical = true;
}

// ---- The channel record -----------------------------------------------------------------------------

void Channel_Wizard::Load_Record(const Param_Store::Channel_Parameters* record) {
    AddChannel_InputSetup* input = Input_Page();
    if (input == nullptr || record == nullptr) return;
    // The page's cascade runs for the stored channel's kind.
    draft_.physical = record->Channel_Type == 1;
    input->Load_Record(record);
    AddChannel_DataRange* range = Range_Page();
    if (range == nullptr) return;
    // The range page works for the stored channel from here on, whatever the input page's
    // cascade handed it; a type the list does not name leaves the input page's choice.
    const bool physical = record->Channel_Type == 1;
    const int type =
        channel_identity::Input_Type_Index(channel_identity::Input_Type_Name(record->Input_Type));
    Take_Range_Kind(physical && type >= 0 ? type : draft_.input_type, physical ? record->Sensor_Type : -1,
                    physical ? record->Sub_Type : -1);
    range->Load_Record(record);
    // An edit keeps what the operator leaves; a copy is a new channel on the pages' proposals.
    if (editMode()) loaded_ = std::make_unique<Loaded>(Loaded{*record, Pages_Record(*record)});
}

void Channel_Wizard::Take_Range_Kind(int input_type, int sensor_type, int sub_type) {
    draft_.input_type = input_type;
    draft_.sensor_type = sensor_type;
    draft_.sub_type = sub_type;
}

void Channel_Wizard::Name_As_Copy() const {
    if (AddChannel_InputSetup* input = Input_Page()) input->Name_As_Copy();
}

namespace {

// The field of `out` keeps the stored value when it equals what the pages showed of it.
template <class T>
void Keep_Unchanged(Param_Store::Channel_Parameters& out, const Param_Store::Channel_Parameters& shown,
                    const Param_Store::Channel_Parameters& stored,
                    T Param_Store::Channel_Parameters::*field) {
    if constexpr (std::is_array_v<T>) {
        if (Param_Store::Record_Text(out.*field) == Param_Store::Record_Text(shown.*field))
            std::copy(std::begin(stored.*field), std::end(stored.*field), std::begin(out.*field));
    } else {
        if (out.*field == shown.*field) out.*field = stored.*field;
    }
}

template <class... Fields>
void Keep_Unchanged_Fields(Param_Store::Channel_Parameters& out, const Param_Store::Channel_Parameters& shown,
                           const Param_Store::Channel_Parameters& stored, Fields... fields) {
    (Keep_Unchanged(out, shown, stored, fields), ...);
}

}  // namespace

Param_Store::Channel_Parameters Channel_Wizard::Collect_Record(
    const Param_Store::Channel_Parameters& base) const {
    Param_Store::Channel_Parameters record = Pages_Record(base);
    if (!loaded_) return record;
    using P = Param_Store::Channel_Parameters;
    // Every field the pages fill; the groups, alarms and thresholds are the caller's.
    Keep_Unchanged_Fields(
        record, loaded_->shown, loaded_->stored, &P::Channel_Type, &P::Input_Type, &P::Sensor_Type,
        &P::Sub_Type, &P::Channel_Number, &P::Color_Index, &P::Channel_Name, &P::Source_Channel_A,
        &P::Source_Channel_B, &P::Math_Operator, &P::Reset_Time, &P::Reset_Time_Unit, &P::Scale_A,
        &P::Scale_B, &P::Virtual_Channel_Number, &P::Input_Range_Low, &P::Input_Range_High,
        &P::Display_Range_Low, &P::Display_Range_High, &P::Graph_Range_Low, &P::Graph_Range_High,
        &P::Zero_Adjust, &P::Decimal_Places, &P::Input_Unit_Type, &P::Unit_Type, &P::Unit, &P::Filter,
        &P::Scale_Factor, &P::Input_Range, &P::Custom_Unit);
    return record;
}

Param_Store::Channel_Parameters Channel_Wizard::Pages_Record(
    const Param_Store::Channel_Parameters& base) const {
    Param_Store::Channel_Parameters record = base;
    if (const AddChannel_InputSetup* input = Input_Page()) record = input->Collect_Record(record);
    const AddChannel_DataRange* range = Range_Page();
    return range != nullptr ? range->Collect_Record(record) : record;
}

void Channel_Wizard::Hold_Input_Range(int index) const {
    if (AddChannel_DataRange* range = Range_Page()) range->Select_Input_Range(index);
}

// ---- The hand-over of the input page's choice -------------------------------------------------------

void Channel_Wizard::Hand_Choice_To_Range_Page() {
    AddChannel_InputSetup* input = Input_Page();
    if (input == nullptr) return;
    AddChannel_DataRange* range = Range_Page();
    if (range == nullptr) {
        input->Show_Sensor_Rows();
        return;
    }
    const AddChannel_InputSetup::Choice choice = input->Chosen();
    Take_Range_Kind(choice.input_type, choice.sensor_type, choice.sub_type);
    range->Start_From_Input();
    if (!Is_Physical_Input())
        Apply_Virtual_Preset(*input, *range);
    else
        Apply_Physical_Preset(*input, *range, choice.input_type, choice.sensor_type, choice.sub_type);
}

void Channel_Wizard::Apply_Physical_Preset(AddChannel_InputSetup& input, AddChannel_DataRange& range,
                                           int input_type, int sensor_type, int sub_type) {
    const auto plan = is::Plan_Physical_Preset(input_type, sensor_type, sub_type, mode_, input.Stored());
    range.Take_Preset_Frame(plan);
    // The sensor's own cascade may hand the choice over anew before the values follow.
    if (plan.sensor_type) input.Select_Sensor(*plan.sensor_type);
    range.Take_Preset_Values(plan);
    if (plan.reselect_index) {
        // The terminal found again is the edited channel's own: it is no other channel's, so
        // it is free for this edit before it is selected.
        if (editMode()) {
            draft_.edited_slots = {*plan.reselect_index, -1};
        }
        input.Select_Number(*plan.reselect_index);
    }
}

void Channel_Wizard::Apply_Virtual_Preset(AddChannel_InputSetup& input, AddChannel_DataRange& range) const {
    const auto plan = is::Plan_Virtual_Preset(mode_, input.Stored());
    range.Take_Virtual_Preset(plan.unit_type);
    input.Take_Math_Preset(plan);
}

void Channel_Wizard::Take_Reset_Count(const std::wstring& count) const {
    if (AddChannel_DataRange* range = Range_Page()) range->Take_Reset_Count(count);
}
