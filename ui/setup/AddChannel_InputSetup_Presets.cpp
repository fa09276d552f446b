// The input page's side of the hand-over to the data-range page: its choice, the stored channel
// the presets start from, and what a preset writes on this page (the wizard, Channel_Wizard,
// hands the range page its own part).

#include "ui/setup/AddChannel_InputSetup.h"

#include "ui/setup/AddChannel_InputSetup_Page_Support.h"
#include "ui/setup/Channel_Wizard.h"

namespace is = input_setup;
using input_setup_page::Collapse;
using input_setup_page::Select;
using input_setup_page::Selected_Index;
using input_setup_page::Show;
using input_setup_page::Stored_Of;

void AddChannel_InputSetup::SetInputType() {
    if (Setup_Home* main = Main()) main->Wizard().Hand_Choice_To_Range_Page();
}

AddChannel_InputSetup::Choice AddChannel_InputSetup::Chosen() const {
    return {Selected_Index(InputType), Selected_Index(SensorType), Selected_Index(SensorRange)};
}

is::Stored_Channel AddChannel_InputSetup::Stored() const {
    const Setup_Home* main = Main();
    return main != nullptr ? Stored_Of(*main) : is::Stored_Channel{};
}

void AddChannel_InputSetup::Show_Sensor_Rows() {
    Show(SensorTypeSelector);
    Show(SubTypeSelector);
    Collapse(ResetTime);
    Collapse(Current_Type_Note);
}

void AddChannel_InputSetup::Select_Sensor(int index) { Select(SensorType, index); }

void AddChannel_InputSetup::Select_Number(int index) { Select(ChannelNumber, index); }

void AddChannel_InputSetup::Take_Math_Preset(const is::Virtual_Plan& plan) {
    Setup_Home* main = Main();
    if (main == nullptr) return;
    const auto scales = [this, &plan] {
        if (CHALinearScaleConstTextbox) CHALinearScaleConstTextbox->Set_Text(plan.cha_scale);
        if (CHBLinearScaleConstTextbox) CHBLinearScaleConstTextbox->Set_Text(plan.chb_scale);
    };
    if (plan.next_free) {
        const int found = main->getNextVirtualChannelIndex();
        scales();
        Select(VirtualChannelNumberComboBox, found);
    } else {
        scales();
        if (plan.math_index) {
            // Stored first: the list's own handler takes the edited channel's slot as its own.
            main->Wizard().Set_Edited_Math_Slot(*plan.math_index);
            Select(VirtualChannelNumberComboBox, *plan.math_index);
        }
    }
}
