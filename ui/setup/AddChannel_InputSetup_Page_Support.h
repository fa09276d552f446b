#pragma once

// What the input page's source files share: element helpers, and the wizard's mode and the
// edited channel as the rules take them. Inside the page's own files only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xaml/Items.h"
#include "ui/app/Page_Elements.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/Input_Setup_Rules.h"
#include "ui/setup/Setup_Home.h"

namespace input_setup_page {

namespace xaml = platform::xaml;
namespace is = input_setup;

inline constexpr double Greyed_Opacity = 0.6;

// A text the language lacks (the strain gauge's range label, the K-factor volume-flow units outside
// English) shows in English: a blank label or list entry tells the operator nothing.
inline std::wstring Msg(std::wstring_view id) { return Caption_Text(std::wstring(id)); }

inline void Show(const std::shared_ptr<xaml::Element>& element, bool shown = true) {
    if (element) element->Set_Visibility(shown ? xaml::Visibility::Visible : xaml::Visibility::Collapsed);
}
inline void Collapse(const std::shared_ptr<xaml::Element>& element) { Show(element, false); }

inline void Set_Text(const std::shared_ptr<xaml::Element>& element, std::wstring text) {
    if (auto box = std::dynamic_pointer_cast<xaml::TextBox>(element))
        box->Set_Text(std::move(text));
    else if (auto block = std::dynamic_pointer_cast<xaml::TextBlock>(element))
        block->Set_Text(std::move(text));
}

using page_elements::Select;
using page_elements::Selected_Index;
using page_elements::Text_Of;

inline std::wstring Trimmed(std::wstring text) {
    (void)Utility_Manager::get_Instance()->Trim(text);
    return text;
}

inline is::Wizard_Mode Mode_Of(const Setup_Home& main) { return main.Wizard().Current_Mode(); }

// The stored settings of the edited or copied row; a new channel has none to read.
inline is::Stored_Channel Stored_Of(const Setup_Home& main) {
    is::Stored_Channel stored;
    const auto& row = main.Edited_Channel();
    if (!row) return stored;
    stored.sensor_type = row->Get_Int(L"SensorType");
    stored.sub_type = row->Get_Int(L"Subtype");
    stored.input_unit_type = row->Get_Int(L"InputUnitType");
    stored.input_voltage = row->Get_Int(L"InputVoltage");
    stored.decimal_places = row->Get_Int(L"DecimalPlaces");
    stored.channel_number = row->Get_Text(L"ChannenlNum");
    stored.math_channel = row->Get_Text(L"VirtualChannelNumberComboBox");
    stored.cha_scale = row->Get_Text(L"CHALinearScaleConstTextbox");
    stored.chb_scale = row->Get_Text(L"CHBLinearScaleConstTextbox");
    return stored;
}

inline std::array<std::uint8_t, 20> Physical_Slots(const Setup_Home& main) {
    return main.Used_Channel_Slots();
}
inline std::array<std::uint8_t, 16> Math_Slots(const Setup_Home& main) { return main.Used_Math_Slots(); }

using xaml::Handler_Result;

inline void Enable_Unit_List(const std::shared_ptr<xaml::Element>& units) {
    if (units && !units->Get_Is_Enabled()) {
        units->Set_Is_Enabled(true);
        units->Set_Opacity(1.0);
    }
}
inline void Grey_Unit_List(const std::shared_ptr<xaml::Element>& units) {
    if (!units) return;
    units->Set_Is_Enabled(false);
    units->Set_Opacity(Greyed_Opacity);
}

}  // namespace input_setup_page
