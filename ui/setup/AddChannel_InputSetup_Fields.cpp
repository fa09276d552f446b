// The input page's field handlers (reset time, name, scale factors, the source lists and the
// colour) and its hand-over of the choice on save.

#include "ui/setup/AddChannel_InputSetup.h"

#include <utility>
#include <vector>

#include "settings/Record_Text.h"
#include "settings/channels/Channel_Colours.h"
#include "ui/core/Channel_Identity.h"
#include "ui/core/Typed_Numbers.h"
#include "ui/setup/AddChannel_InputSetup_Page_Support.h"
#include "ui/setup/Channel_Wizard.h"
#include "ui/setup/Input_Setup_Rules.h"
#include "ui/setup/Setup_Home.h"

namespace xaml = platform::xaml;
using xaml::HRESULT;

using input_setup_page::Handler_Result;
using input_setup_page::Selected_Index;
using input_setup_page::Set_Text;
using input_setup_page::Text_Of;
using input_setup_page::Trimmed;

// ---- Field handlers --------------------------------------------------------------------------

HRESULT AddChannel_InputSetup::ResetTime_TextChanged(Element* sender, Args* args) {
    // Filtering comes before reading: the count handed to the wizard is the box's text after
    // Filter_Numeric_Input has had its turn at it.
    Setup_Home* main = Main();
    // Both pointers are used without a further check below, so a missing home page or box ends the
    // handler here.
    if (main == nullptr || !ResetTime) return Handler_Result(sender, args);
    (void)main->Filter_Numeric_Input(ResetTime.get(), 0, 1);
    // The totalizer's box holds the reset count, which is the top of its display range.
    if (Selected_Index(SensorType) == input_setup::Totalizer)
        main->Wizard().Take_Reset_Count(ResetTime->Get_Text());
    return Handler_Result(sender, args);
}

HRESULT AddChannel_InputSetup::ResetTime_GotFocus(Element* sender, Args* args) {
    if (Setup_Home* main = Main(); main && ResetTime) (void)main->Select_All_Text(ResetTime.get());
    return Handler_Result(sender, args);
}

HRESULT AddChannel_InputSetup::ChannelName_TextChanged(Element* sender, Args* args) {
    if (Setup_Home* main = Main(); main && ChannelName) (void)main->Filter_Text_Input(ChannelName.get());
    return Handler_Result(sender, args);
}

HRESULT AddChannel_InputSetup::ChannelName_GotFocus(Element* sender, Args* args) {
    return Handler_Result(sender, args);
}

namespace {
// The scale factors' decimals when no channel row is open for editing (a new math channel).
constexpr int New_Channel_Scale_Decimals = 2;

// The decimals are looked up afresh at each text change, so both scale boxes follow the row being
// edited at that moment. With a row whose DecimalPlaces is 3 the filter gets 3; with no row open
// it gets 2.
int Scale_Decimals(const Setup_Home& main) {
    return main.Edited_Channel() ? main.Edited_Channel()->Get_Int(L"DecimalPlaces")
                                 : New_Channel_Scale_Decimals;
}
}  // namespace

HRESULT AddChannel_InputSetup::CHALinearScaleConstTextbox_TextChanged(Element* sender, Args* args) {
    // Main() has to be tested first, because Scale_Decimals takes the home page by reference.
    if (Setup_Home* main = Main(); main && CHALinearScaleConstTextbox)
        (void)main->Filter_Numeric_Input(CHALinearScaleConstTextbox.get(), Scale_Decimals(*main), 0);
    return Handler_Result(sender, args);
}

HRESULT AddChannel_InputSetup::CHBLinearScaleConstTextbox_TextChanged(Element* sender, Args* args) {
    if (Setup_Home* main = Main(); main && CHBLinearScaleConstTextbox)
        (void)main->Filter_Numeric_Input(CHBLinearScaleConstTextbox.get(), Scale_Decimals(*main), 0);
    return Handler_Result(sender, args);
}

HRESULT AddChannel_InputSetup::CHALinearScaleConstTextbox_GotFocus(Element* sender, Args* args) {
    if (Setup_Home* main = Main(); main && CHALinearScaleConstTextbox)
        (void)main->Select_All_Text(CHALinearScaleConstTextbox.get());
    return Handler_Result(sender, args);
}

HRESULT AddChannel_InputSetup::CHBLinearScaleConstTextbox_GotFocus(Element* sender, Args* args) {
    if (Setup_Home* main = Main(); main && CHBLinearScaleConstTextbox)
        (void)main->Select_All_Text(CHBLinearScaleConstTextbox.get());
    return Handler_Result(sender, args);
}

HRESULT AddChannel_InputSetup::CHALinearScaleConstTextbox_KeyDown(Element* sender,
                                                                  xaml::Key_Event_Args* args) {
    // This handler reads the key from args itself, so a null has to be turned away before that;
    // the other handlers only pass args on.
    if (args == nullptr) return platform::xaml::E_INVALIDARG;
    // Enter moves the operator on from factor A to factor B; any other key has no effect here.
    if (args->key == xaml::Key::Enter && CHBLinearScaleConstTextbox)
        (void)CHBLinearScaleConstTextbox->Focus();
    return Handler_Result(sender, args);
}

// A change in either source list or in the operator reports all three choices together, so the
// wizard gets the current state of the whole formula and not just the part that changed.
HRESULT AddChannel_InputSetup::Channel1_SelectionChanged(Element* sender, Args* args) {
    Report_Sources();
    return Handler_Result(sender, args);
}
HRESULT AddChannel_InputSetup::Channel2_SelectionChanged(Element* sender, Args* args) {
    Report_Sources();
    return Handler_Result(sender, args);
}
HRESULT AddChannel_InputSetup::Operator_SelectionChanged(Element* sender, Args* args) {
    Report_Sources();
    return Handler_Result(sender, args);
}
HRESULT AddChannel_InputSetup::ChannelColor_SelectionChanged(Element* sender, Args* args) {
    // The closed list shows no picture of its entry: it takes the chosen colour itself.
    const int index = Selected_Index(ChannelColor);
    // With nothing chosen the index is negative, and the sign has to be tested before the cast to
    // an unsigned type. An index without a swatch leaves the background as it was.
    if (ChannelColor && index >= 0 && static_cast<std::size_t>(index) < Channel_Colour_Swatches.size())
        ChannelColor->Set_Background(std::make_shared<xaml::Solid_Color_Brush>(
            xaml::Color::From_Argb(Channel_Colour_Swatches[static_cast<std::size_t>(index)].fill)));
    return Handler_Result(sender, args);
}

// ---- Hand-over on save -----------------------------------------------------------------------

void AddChannel_InputSetup::Get_Input_Settings(Input_Settings& out) const {
    // The two source names and the operator are left out of this reset on purpose of the contract:
    // for a physical input they go back to the caller as they came in.
    for (std::wstring* text : {&out.input_type, &out.reset_time, &out.channel_number, &out.channel_name,
                               &out.cha_scale, &out.chb_scale, &out.math_channel})
        *text = L" ";
    const Setup_Home* main = Main();
    // Without a home page to ask, the input counts as physical, and the source fields are then not
    // touched.
    const bool physical = main == nullptr || main->Wizard().Is_Physical_Input();
    // The row names its type by the list's position, never by the shown (translated) entry.
    out.input_type = physical ? channel_identity::Input_Type_Name(Selected_Index(InputType)) : L"Virtual";
    // A list position that has no type name gives an empty text; the dash keeps the handed-over
    // type from being empty.
    if (out.input_type.empty()) out.input_type = L"-";
    out.sensor_type = Selected_Index(SensorType);
    out.sub_type = Selected_Index(SensorRange);
    out.channel_position = Selected_Index(ChannelNumber);
    out.channel_number = Text_Of(ChannelNumber);
    // Only a math channel writes its sources and operator. Its number comes from the math list and
    // replaces the text just read from the physical list, so channel_number ends up equal to
    // math_channel.
    if (!physical) {
        out.channel_a = Text_Of(Channel1);
        out.channel_b = Text_Of(Channel2);
        out.operator_index = Selected_Index(Operator);
        out.channel_number = Text_Of(VirtualChannelNumberComboBox);
    }
    out.colour_index = Selected_Index(ChannelColor);
    out.channel_name = Trimmed(ChannelName ? ChannelName->Get_Text() : L"");
    out.reset_time = ResetTime ? ResetTime->Get_Text() : L"";
    // An empty or missing reset box is handed over as zero, so the receiver finds a digit there
    // and not an empty text.
    if (out.reset_time.empty()) out.reset_time = L"0";
    out.cha_scale = Trimmed(CHALinearScaleConstTextbox ? CHALinearScaleConstTextbox->Get_Text() : L"");
    out.chb_scale = Trimmed(CHBLinearScaleConstTextbox ? CHBLinearScaleConstTextbox->Get_Text() : L"");
    out.math_position = Selected_Index(VirtualChannelNumberComboBox);
    out.math_channel = Text_Of(VirtualChannelNumberComboBox);
}

void AddChannel_InputSetup::Get_Input_Settings(std::wstring& input_type, int& sensor_type,
                                               std::wstring& reset_time, int& sub_type, int& channel_position,
                                               std::wstring& channel_number, int& colour_index,
                                               std::wstring& channel_name, std::wstring& channel_a,
                                               int& operator_index, std::wstring& channel_b,
                                               std::wstring& cha_scale, std::wstring& chb_scale,
                                               int& math_position, std::wstring& math_channel) const {
    Input_Settings s;
    // These three parameters carry values in as well as out. The other overload writes them only
    // for a math channel, so without this seeding a physical input would overwrite the caller's
    // values with the defaults of a fresh Input_Settings.
    s.channel_a = channel_a;
    s.operator_index = operator_index;
    s.channel_b = channel_b;
    Get_Input_Settings(s);
    input_type = s.input_type;
    sensor_type = s.sensor_type;
    reset_time = s.reset_time;
    sub_type = s.sub_type;
    channel_position = s.channel_position;
    channel_number = s.channel_number;
    colour_index = s.colour_index;
    channel_name = s.channel_name;
    channel_a = s.channel_a;
    operator_index = s.operator_index;
    channel_b = s.channel_b;
    cha_scale = s.cha_scale;
    chb_scale = s.chb_scale;
    math_position = s.math_position;
    math_channel = s.math_channel;
}

// ---- The channel record ------------------------------------------------------------------------

namespace {

// Digital inputs are stored after the first sixteen channel numbers: position 0 of their list
// becomes 16, position 3 becomes 19.
constexpr int First_Digital_Slot = 16;

// The channel list's row of that name; -1 for none.
int Row_Of_Name(Row_List<InputChannel>* rows, const std::wstring& name) {
    // A missing list counts as empty, so the search falls through to -1.
    const std::size_t n = rows ? (*rows)->Size() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto row = (*rows)->Get(i);
        // The comparison is exact, and with duplicate names the first row wins.
        if (row && row->Get_Text(L"ChannelName") == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// Fills the page from a stored record, the counterpart of Collect_Record. The sources are bound
// first, then the kind of channel is checked, then the input type is chosen, and the reset time,
// colour and name come last. A null record leaves the page as it is.
void AddChannel_InputSetup::Load_Record(const Param_Store::Channel_Parameters* stored) {
    if (stored == nullptr) return;
    const Param_Store::Channel_Parameters& record = *stored;
    Setup_Home* main = Main();
    Row_List<InputChannel>* rows = main ? main->Channel_Rows().get() : nullptr;
    // The source lists are bound only when there are at least two rows to combine. A stored source
    // name that is no longer in the list reaches BindData as -1.
    if (rows && (*rows)->Size() >= 2) {
        const std::pair<xaml::ComboBox*, std::wstring> sources[] = {
            {Channel1.get(), Param_Store::Record_Text(record.Source_Channel_A)},
            {Channel2.get(), Param_Store::Record_Text(record.Source_Channel_B)}};
        for (const auto& [list, name] : sources)
            BindData(list, Row_Of_Name(rows, name), record.Math_Operator);
    }
    // Type 1 is a physical input and any other value is taken as math; Collect_Record writes 1 or
    // 0 to match.
    const bool physical = record.Channel_Type == 1;
    if (const auto& choice = physical ? Physical_Input : Virtual_Math) choice->Set_Is_Checked(true);
    // The stored number is turned into a type name and that name into a list position; a negative
    // result means the list has no such type.
    const int type = channel_identity::Input_Type_Index(channel_identity::Input_Type_Name(record.Input_Type));
    // For a math record or an unknown type the input type list keeps its present choice.
    if (physical && type >= 0) {
        // Shown with the first type's range still chosen, the range page would take that as the
        // operator's new range and end the edit or copy.
        if (main) main->Wizard().Hold_Input_Range(record.Input_Range);
        input_setup_page::Select(InputType, type);
    }
    // A reset time of 0, or that of a math channel, is shown as an empty box; 60 is shown as "60".
    const bool counts = physical && record.Reset_Time != 0;
    Set_Text(ResetTime, counts ? std::to_wstring(record.Reset_Time) : std::wstring());
    input_setup_page::Select(ChannelColor, record.Color_Index);
    Set_Text(ChannelName, Param_Store::Record_Text(record.Channel_Name));
}

// Works on the text already in the box, so the source record has to be loaded first: "Pump"
// becomes "Pump_Copy". A second call would add the suffix again.
void AddChannel_InputSetup::Name_As_Copy() { Set_Text(ChannelName, Text_Of(ChannelName) + L"_Copy"); }

Param_Store::Channel_Parameters AddChannel_InputSetup::Collect_Record(
    const Param_Store::Channel_Parameters& base) const {
    // Starting from the base keeps the record fields that the page does not write.
    Param_Store::Channel_Parameters record = base;
    record.Channel_Type = page_elements::Is_Checked(Physical_Input) ? 1 : 0;
    record.Input_Type = Selected_Index(InputType);
    if (record.Channel_Type == 1) {
        record.Channel_Number = Selected_Index(ChannelNumber);
        // Position 2 of the digital list is stored as 18, while position 2 of another type's list
        // stays 2.
        if (record.Input_Type == input_setup::Digital) record.Channel_Number += First_Digital_Slot;
    } else {
        // A math channel takes no physical number; its own goes into Virtual_Channel_Number below,
        // which in turn is -1 for a physical input.
        record.Channel_Number = -1;
    }
    record.Sensor_Type = Selected_Index(SensorType);
    record.Sub_Type = Selected_Index(SensorRange);
    record.Color_Index = Selected_Index(ChannelColor);
    // The boxes are limited to the record's widths; a longer text is cut, not refused.
    Param_Store::Put_Record_Text_Cut(record.Channel_Name, Text_Of(ChannelName));
    record.Reset_Time = Typed_Integer(Text_Of(ResetTime));
    if (record.Channel_Type != 1) {
        Param_Store::Put_Record_Text_Cut(record.Source_Channel_A, Text_Of(Channel1));
        Param_Store::Put_Record_Text_Cut(record.Source_Channel_B, Text_Of(Channel2));
        record.Math_Operator = Selected_Index(Operator);
        record.Scale_A = Typed_Number<float>(Text_Of(CHALinearScaleConstTextbox));
        record.Scale_B = Typed_Number<float>(Text_Of(CHBLinearScaleConstTextbox));
        record.Virtual_Channel_Number = Selected_Index(VirtualChannelNumberComboBox);
    } else {
        // The base may come from a math channel, so its sources, operator and number are cleared
        // here and would otherwise stay in a physical record. The factors go to 1, which changes
        // no value.
        Param_Store::Put_Record_Text_Cut(record.Source_Channel_A, L"");
        Param_Store::Put_Record_Text_Cut(record.Source_Channel_B, L"");
        record.Math_Operator = 0;
        record.Scale_A = 1.0F;
        record.Scale_B = 1.0F;
        record.Virtual_Channel_Number = -1;
    }
    return record;
}

void AddChannel_InputSetup::Report_Sources() const {
    // The order is operator, first source, second source; all three are list positions, so a swap
    // would compile unnoticed.
    if (Setup_Home* main = Main())
        main->Wizard().Sources_Chosen(
            {Selected_Index(Operator), Selected_Index(Channel1), Selected_Index(Channel2)});
}

// Puts the page into its state for a new channel and frees both kind buttons, which
// Lock_Channel_Kind may have disabled for an earlier edit. The caller asks for sources only when
// the list has rows 0 and 1 to offer, since the row count is not checked here.
void AddChannel_InputSetup::Start_New_Channel(bool with_sources) {
    Enable_Input_Type_Selection();
    if (Virtual_Math) {
        Virtual_Math->Set_Is_Checked(false);
        Virtual_Math->Set_Is_Enabled(true);
    }
    if (Physical_Input) {
        Physical_Input->Set_Is_Checked(true);
        Physical_Input->Set_Is_Enabled(true);
    }
    input_setup_page::Select(InputType, 0);
    // All help panels are hidden before the temperature one is shown, so a panel left from an
    // earlier input type does not stay over it.
    Hide_Help_Screens();
    input_setup_page::Show(HelpScreen_Temperature);
    // Called directly so that the page is set up for the first type even if that entry was already
    // the chosen one.
    InputType_Changed();
    if (with_sources) {
        // The two sources start on different rows, the first and the second, with operator 0.
        BindData(Channel1.get(), 0, 0);
        BindData(Channel2.get(), 1, 0);
    }
    Propose_Free_Colour();
}

// Gathers the colour index of each listed channel and lets First_Free_Colour pick from what is
// left. Without a home page or list the collection is empty, as if no colour were taken.
void AddChannel_InputSetup::Propose_Free_Colour() {
    std::vector<int> used;
    const Setup_Home* main = Main();
    if (main != nullptr && main->Channel_Rows()) {
        const auto& rows = *main->Channel_Rows();
        for (std::size_t i = 0; i < rows->Size(); ++i) {
            if (const auto row = rows->Get(i)) used.push_back(row->Get_Int(L"ChannelColorIndex"));
        }
    }
    input_setup_page::Select(ChannelColor, Param_Store::First_Free_Colour(used));
}

// Changes only which kind is checked; unlike Lock_Channel_Kind it leaves both buttons as enabled
// or disabled as they were.
void AddChannel_InputSetup::Choose_Physical_Input() {
    if (Virtual_Math) Virtual_Math->Set_Is_Checked(false);
    if (Physical_Input) Physical_Input->Set_Is_Checked(true);
}

// Fixes the kind by disabling the other button. For a virtual channel, Physical_Input is unchecked
// and disabled, then Virtual_Math is enabled and checked.
void AddChannel_InputSetup::Lock_Channel_Kind(bool is_virtual) {
    const auto& off = is_virtual ? Physical_Input : Virtual_Math;
    const auto& on = is_virtual ? Virtual_Math : Physical_Input;
    if (off) {
        off->Set_Is_Checked(false);
        off->Set_Is_Enabled(false);
    }
    if (on) {
        // An earlier lock to the other kind may have disabled this button, so it is enabled again
        // before it is checked.
        on->Set_Is_Enabled(true);
        on->Set_Is_Checked(true);
    }
}

void AddChannel_InputSetup::Select_First_Number(bool math) {
    input_setup_page::Select(math ? VirtualChannelNumberComboBox : ChannelNumber, 0);
}

AddChannel_InputSetup::Number_Choice AddChannel_InputSetup::Chosen_Number() const {
    Number_Choice choice;
    // A missing list reports a length of 0, the same as an empty one.
    choice.list_length = ChannelNumber ? static_cast<int>(ChannelNumber->Item_Count()) : 0;
    choice.position = Selected_Index(ChannelNumber);
    choice.input_type = Selected_Index(InputType);
    return choice;
}

// Takes a copy of what the page shows at this moment; later changes on the page do not reach it.
AddChannel_InputSetup::Shown_Entries AddChannel_InputSetup::Shown() const {
    Shown_Entries shown;
    shown.name = Text_Of(ChannelName);
    shown.number_count = ChannelNumber ? static_cast<int>(ChannelNumber->Item_Count()) : 0;
    shown.number_index = Selected_Index(ChannelNumber);
    shown.input_type = Selected_Index(InputType);
    shown.reset_visible = page_elements::Visible(ResetTime);
    shown.reset_text = Text_Of(ResetTime);
    shown.sensor_type = Selected_Index(SensorType);
    shown.sub_type_caption = txtSubType ? txtSubType->Get_Text() : std::wstring{};
    shown.operator_index = Selected_Index(Operator);
    shown.math_index = Selected_Index(VirtualChannelNumberComboBox);
    shown.physical_input_checked = page_elements::Is_Checked(Physical_Input);
    return shown;
}
