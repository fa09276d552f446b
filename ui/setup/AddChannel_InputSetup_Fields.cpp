// The input page's field handlers (reset time, name, scale factors, the source lists and the
// colour) and its hand-over of the choice on save.

#include "ui/setup/AddChannel_InputSetup.h"

#include "ui/core/Channel_Identity.h"
#include "ui/setup/AddChannel_DataRange.h"
#include "ui/setup/AddChannel_InputSetup_Page_Support.h"
#include "ui/setup/Input_Setup_Rules.h"
#include "ui/setup/Setup_Home.h"

namespace xaml = platform::xaml;
using xaml::HRESULT;

using input_setup_page::Handler_Result;
using input_setup_page::Selected;
using input_setup_page::Selected_Text;
using input_setup_page::Set_Text;
using input_setup_page::Trimmed;

// ---- Field handlers --------------------------------------------------------------------------

HRESULT AddChannel_InputSetup::ResetTime_TextChanged(Element* sender, Args* args) {
    Setup_Home* main = Main();
    if (main == nullptr || !ResetTime) return Handler_Result(sender, args);
    (void)main->Filter_Numeric_Input(ResetTime.get(), 0, 1);
    // The totalizer's box holds the reset count, which is the top of its display range.
    if (Selected(SensorType) == input_setup::Totalizer && main->pAddChannel_DataRange)
        Set_Text(main->pAddChannel_DataRange->DisplayRangeHigh, ResetTime->Get_Text());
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

int Scale_Decimals(const Setup_Home& main) {
    return main.m_pEditChannelData ? main.m_pEditChannelData->Get_Int(L"DecimalPlaces")
                                   : New_Channel_Scale_Decimals;
}
}  // namespace

HRESULT AddChannel_InputSetup::CHALinearScaleConstTextbox_TextChanged(Element* sender, Args* args) {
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
    if (args == nullptr) return platform::xaml::E_INVALIDARG;
    if (args->key == xaml::Key::Enter && CHBLinearScaleConstTextbox)
        (void)CHBLinearScaleConstTextbox->Focus();
    return Handler_Result(sender, args);
}

HRESULT AddChannel_InputSetup::Channel1_SelectionChanged(Element* sender, Args* args) {
    return Handler_Result(sender, args);
}
HRESULT AddChannel_InputSetup::Channel2_SelectionChanged(Element* sender, Args* args) {
    return Handler_Result(sender, args);
}
HRESULT AddChannel_InputSetup::Operator_SelectionChanged(Element* sender, Args* args) {
    return Handler_Result(sender, args);
}
HRESULT AddChannel_InputSetup::ChannelColor_SelectionChanged(Element* sender, Args* args) {
    // The closed list shows no picture of its entry: it takes the chosen colour itself.
    const int index = Selected(ChannelColor);
    if (ChannelColor && index >= 0 && static_cast<std::size_t>(index) < Channel_Colour_Swatches.size())
        ChannelColor->Set_Background(std::make_shared<xaml::Solid_Color_Brush>(
            xaml::Color::From_Argb(Channel_Colour_Swatches[static_cast<std::size_t>(index)].fill)));
    return Handler_Result(sender, args);
}

// ---- Hand-over on save -----------------------------------------------------------------------

void AddChannel_InputSetup::Get_Input_Settings(Input_Settings& out) const {
    for (std::wstring* text : {&out.input_type, &out.reset_time, &out.channel_number, &out.channel_name,
                               &out.cha_scale, &out.chb_scale, &out.math_channel})
        *text = L" ";
    const Setup_Home* main = Main();
    const bool physical = main == nullptr || main->isPhysicalInput.load() != 0;
    // The row names its type by the list's position, never by the shown (translated) entry.
    out.input_type = physical ? channel_identity::Input_Type_Name(Selected(InputType)) : L"Virtual";
    if (out.input_type.empty()) out.input_type = L"-";
    out.sensor_type = Selected(SensorType);
    out.sub_type = Selected(SensorRange);
    out.channel_position = Selected(ChannelNumber);
    out.channel_number = Selected_Text(ChannelNumber);
    if (!physical) {
        out.channel_a = Selected_Text(Channel1);
        out.channel_b = Selected_Text(Channel2);
        out.operator_index = Selected(Operator);
        out.channel_number = Selected_Text(VirtualChannelNumberComboBox);
    }
    out.colour_index = Selected(ChannelColor);
    out.channel_name = Trimmed(ChannelName ? ChannelName->Get_Text() : L"");
    out.reset_time = ResetTime ? ResetTime->Get_Text() : L"";
    if (out.reset_time.empty()) out.reset_time = L"0";
    out.cha_scale = Trimmed(CHALinearScaleConstTextbox ? CHALinearScaleConstTextbox->Get_Text() : L"");
    out.chb_scale = Trimmed(CHBLinearScaleConstTextbox ? CHBLinearScaleConstTextbox->Get_Text() : L"");
    out.math_position = Selected(VirtualChannelNumberComboBox);
    out.math_channel = Selected_Text(VirtualChannelNumberComboBox);
}

void AddChannel_InputSetup::Get_Input_Settings(std::wstring& input_type, int& sensor_type,
                                               std::wstring& reset_time, int& sub_type, int& channel_position,
                                               std::wstring& channel_number, int& colour_index,
                                               std::wstring& channel_name, std::wstring& channel_a,
                                               int& operator_index, std::wstring& channel_b,
                                               std::wstring& cha_scale, std::wstring& chb_scale,
                                               int& math_position, std::wstring& math_channel) const {
    Input_Settings s;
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
