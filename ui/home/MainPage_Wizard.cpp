// The channel wizard's handlers on the home page: its two tabs, the save of a new, copied or
// edited channel, the opener for an edit or a copy, cancel and help; and the channel list's own
// buttons (delete question, help, scroll, back).

#include "ui/home/MainPage_Wizard.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cwchar>

#include "common/Device_Models.h"
#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/clock/Clock.h"
#include "platform/trace/Trace.h"
#include "ui/core/Channel_Identity.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Typed_Numbers.h"
#include "ui/home/Channel_Record_View.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/MainPage_Settings_Load.h"
#include "ui/home/MainPage_Wizard_Parts.h"
#include "ui/setup/AddChannel_DataRange.h"
#include "ui/setup/AddChannel_InputSetup.h"

using home_steps::Among;
using home_steps::Collapse;
using home_steps::Collapse_All;
using home_steps::Enable;
using home_steps::Show;
using home_steps::Visible;
using platform::xaml::ComboBox;
using platform::xaml::Failed;
using platform::xaml::Observable_Collection;
using platform::xaml::Routed_Event_Args;

// ---- Rules without elements ---------------------------------------------------------------------

namespace channel_wizard {

namespace {
constexpr int Wizard_Scale_Bound = 1000;
}

std::optional<std::wstring> Scale_Refusal(const Range_Entries& e) {
    const auto outside = [](std::wstring_view text) {
        const int whole = Typed_Integer(text);
        return whole > Wizard_Scale_Bound || whole < -Wizard_Scale_Bound;
    };
    if (outside(e.cha_scale)) return L"15338";
    if (outside(e.chb_scale)) return L"15339";
    return std::nullopt;
}

std::optional<std::wstring> Range_Refusal(const Range_Entries& e) {
    const bool custom_input =
        e.input_type == L"Strain Gauge" || e.input_type == L"Current" || e.input_type == L"Voltage";
    // Boxes the page does not show hold no range of the operator's to test.
    if (custom_input && e.custom_input_shown &&
        (e.input_low < e.selected_low || e.input_high > e.selected_high || !(e.input_low < e.input_high)))
        return L"15099";
    if (!(e.display_low < e.display_high)) return L"15100";
    if (!(e.graph_low < e.graph_high) || e.graph_low < e.display_low || e.graph_high > e.display_high)
        return L"15101";
    return std::nullopt;
}

std::vector<int> Slots_Marked(int model, int list_length, int input_type, int chosen) {
    constexpr int Digital = 4;
    constexpr int First_Digital_Slot = 16;
    if (chosen < 0) return {};
    const std::vector<int> pair = {2 * chosen, 2 * chosen + 1};
    if (device_models::Has_Eight_Inputs(model)) {
        if (list_length == 4 && input_type == Digital) return {chosen + First_Digital_Slot};
        if (list_length == 4 || list_length == 2) return pair;
        return {chosen};
    }
    if (device_models::Has_Sixteen_Inputs(model)) {
        if (list_length == 4) return {chosen + First_Digital_Slot};
        if (list_length == 8) return pair;
        return {chosen};
    }
    return {};
}

std::pair<int, int> Counter_Steps(std::wstring_view input_type, int sensor_type, int subtype) {
    if (input_type == L"Strain Gauge" || (input_type == L"Temperature" && sensor_type == 2 && subtype <= 2))
        return {2, 0};
    if (input_type == L"Temperature" || input_type == L"Current" || input_type == L"Voltage") return {1, 0};
    return {0, 1};
}

bool Colour_Conflict(const std::vector<Group_Colours>& groups, int edited_row, int new_colour) {
    for (const Group_Colours& group : groups) {
        const auto at = std::find(group.members.begin(), group.members.end(), edited_row);
        if (at == group.members.end()) continue;
        const auto p = static_cast<std::size_t>(at - group.members.begin());
        const std::size_t n = std::min(group.members.size(), group.colours.size());
        if (p >= group.colours.size() || new_colour == group.colours[p]) continue;  // the colour it has
        for (std::size_t q = 0; q < n; ++q) {
            if (group.colours[q] == new_colour) return true;
        }
    }
    return false;
}

}  // namespace channel_wizard

namespace {

namespace cw = channel_wizard;

constexpr int Wizard_Context_None = -1;
constexpr int Wizard_Context_Discard = 5;
constexpr int Wizard_Context_Alarms = 18;
constexpr int Wizard_Context_Confirmed = 19;
constexpr int Wizard_Delete_Channels = 1;
constexpr int Wizard_Help_Data_Range = 4;
constexpr int Wizard_Help_Input_Setup = 5;
constexpr int Wizard_Help_Channel_List = 8;
constexpr int Channel_Rows_In_View = 5;
constexpr int Wizard_Home_Rows_In_View = 7;

// The tiles are rebuilt once the list settled.
constexpr std::uint32_t Wizard_Settle_Ms = 100;

// The fixed question of an edit, as the device asks it.
constexpr std::wstring_view Wizard_Edit_Warning =
    L"Warning: Alarms configured for this channels wil be deleted after the channel configuration is changed. "
    L"Do you wish to proceed ?";

void Wizard_Tell(MainPage& page, const wchar_t* id) { (void)page.Show_Info_Message(Message_Text(id)); }

bool Wizard_Entries_Valid(MainPage& page) {
    return !page.Wizard().Is_Physical_Input() ? page.Validate_Virtual_Channel()
                                              : page.Validate_Channel_Input();
}

// A range as the channel list shows it after a settings load: both levels with the channel's
// decimal places ("-5.000 to 5.000"), not as the boxes held them ("-5 to 5"). A level that is no
// number leaves the text as it was.
std::wstring Wizard_Range_Text(const std::wstring& low, const std::wstring& high, int places,
                               const std::wstring& as_typed) {
    const auto fixed = [places](const std::wstring& text, std::wstring& out) {
        wchar_t* end = nullptr;
        const double value = std::wcstod(text.c_str(), &end);
        if (text.empty() || end == text.c_str() || *end != L'\0') return false;
        std::array<wchar_t, 64> buffer{};
        (void)std::swprintf(buffer.data(), buffer.size(), L"%.*f", std::clamp(places, 0, 6), value);
        out = buffer.data();
        return true;
    };
    std::wstring a, b;
    return fixed(low, a) && fixed(high, b) ? a + L" to " + b : as_typed;
}

// The channel row the save builds, with the texts that are empty made "0".
std::shared_ptr<InputChannel> Wizard_Build_Row(const MainPage& page, const Input_Settings& in,
                                               Range_Settings range) {
    if (range.input_range_text != L"-")
        range.input_range_text = Wizard_Range_Text(range.input_low, range.input_high, range.decimal_places,
                                                   range.input_range_text);
    range.display_range_text = Wizard_Range_Text(range.display_low, range.display_high, range.decimal_places,
                                                 range.display_range_text);
    for (std::wstring* text : {&range.input_low, &range.input_high, &range.display_range_text,
                               &range.display_low, &range.display_high, &range.graph_low, &range.graph_high,
                               &range.zero_adjust, &range.unit, &range.filter, &range.k_factor}) {
        if (text->empty()) *text = L"0";
    }
    std::wstring reset = in.reset_time.empty() ? L"0" : in.reset_time;
    auto row = std::make_shared<InputChannel>();
    if (Failed(row->InitializeProperties())) return nullptr;
    const bool physical = page.Wizard().Is_Physical_Input();
    (void)row->SetDetails(physical ? in.input_type : L"Virtual", range.input_range_text, range.input_low,
                          range.input_high, in.channel_name, range.display_range_text, range.display_low,
                          range.display_high, range.filter, in.colour_index,
                          physical ? in.channel_number : in.math_channel, range.unit, range.graph_low,
                          range.graph_high, range.zero_adjust, range.decimal_places, in.sensor_type,
                          in.sub_type, physical ? 1 : 0, range.input_unit_type, range.unit_type,
                          range.unit_index, reset, range.k_factor, range.input_range, in.channel_a,
                          in.channel_b, in.operator_index, in.cha_scale, in.chb_scale, in.math_channel);
    return row;
}

// The display groups as the edit sees them: members in row order with the group's colours.
std::vector<cw::Group_Colours> Wizard_Groups(const MainPage& page) {
    std::vector<cw::Group_Colours> groups;
    for (std::size_t g = 0; g < Display_Groups::Groups; ++g) {
        cw::Group_Colours group;
        if (const auto* members = page.Groups().Group_Channels(g)) {
            for (std::size_t row = 0; row < members->size(); ++row) {
                if ((*members)[row] != 0) group.members.push_back(static_cast<int>(row));
            }
        }
        if (const auto* colours = page.Groups().Group_Colours(g)) group.colours = *colours;
        groups.push_back(std::move(group));
    }
    return groups;
}

void Wizard_Set_Event(std::wstring_view name) {
    auto event = platform::Named_Event::Create_Or_Open(name);
    if (!event || !event.Set())
        platform::trace::Debug_Output("KAVRIui: an event of the channel save cannot be set");
}

// Without a stored channel the log-in made no collection: the first channel saved must still get
// its row, or it stays out of the list and the tiles until the next log-in.
void Wizard_Ensure_Channel_List(MainPage& page) {
    if (page.Setting_Lists().m_pChannelListContext && page.Channel_Rows()) return;
    if (!page.Setting_Lists().m_pChannelListContext) (void)page.Initialize_Input_Channel();
    page.Make_Channel_Rows();
    if (const auto context =
            std::dynamic_pointer_cast<InputChannel>(page.Setting_Lists().m_pChannelListContext))
        (void)context->SetCollection(page.Channel_Rows()->Get_Collection());
    if (page.Sub<::ChannelList>())
        page.Sub<::ChannelList>()->Show_Rows(page.Setting_Lists().m_pChannelListContext);
}

// The two wizard pages' entries, checked as the save checks them; false (the operator told why,
// where the device tells) when the save must not go on.
bool Wizard_Read_Entries(MainPage& page, Input_Settings& in, Range_Settings& range) {
    cw::Range_Entries entries;
    const auto& input_page = page.Sub<::AddChannel_InputSetup>();
    if (input_page && Among(page.Content_Children(), input_page)) {
        input_page->Get_Input_Settings(in);
        entries.cha_scale = in.cha_scale;
        entries.chb_scale = in.chb_scale;
        if (const auto refusal = cw::Scale_Refusal(entries))
            return Wizard_Tell(page, refusal->c_str()), false;
    }
    const auto& range_page = page.Sub<::AddChannel_DataRange>();
    if (!range_page) return false;
    if (range_page->Get_Range_Settings(range) != 0) return Wizard_Tell(page, L"15005"), false;
    if (range.input_unit_type == 17 && range.unit.empty()) return Wizard_Tell(page, L"15097"), false;
    entries.input_type = page.Wizard().Is_Physical_Input() ? in.input_type : L"Virtual";
    entries.custom_input_shown = range_page->Custom_Input_Range_Shown();
    entries.input_low = Typed_Number<float>(range.input_low);
    entries.input_high = Typed_Number<float>(range.input_high);
    const auto limits = range_page->Input_Range_Limits();
    entries.selected_low = limits.low;
    entries.selected_high = limits.high;
    entries.display_low = Typed_Number<float>(range.display_low);
    entries.display_high = Typed_Number<float>(range.display_high);
    entries.graph_low = Typed_Number<float>(range.graph_low);
    entries.graph_high = Typed_Number<float>(range.graph_high);
    if (const auto refusal = cw::Range_Refusal(entries)) return Wizard_Tell(page, refusal->c_str()), false;
    return true;
}

// Switches off the edited channel's alarms on the page; the engine drops them with the stored list
// that no longer holds them (Wizard_Drop_Channel_Alarms), which clears any it raised. The
// channel's alarms are found by the record's own channel position: a number text such as "3 - 4"
// or "D1" would find another channel's alarms. Their positions in the stored list, in list order.
std::vector<int> Wizard_Disable_Channel_Alarms(MainPage& page,
                                               const Param_Store::Alarm_Parameter_List& alarms,
                                               int alarm_count, int edited) {
    std::vector<int> marked;
    for (int j = 0; j < alarm_count; ++j) {
        const auto& alarm = alarms.Records[j];
        if (alarm.Channel_Index != edited) continue;
        marked.push_back(j);
        page.Set_Alarm_Enabled(static_cast<std::size_t>(j), 0);
        if (alarm.Alarm_Output - 1 >= 0)
            (void)page.Update_Alarm_Indication(alarm.Alarm_Output - 1, 0, -1, 0, j);
    }
    return marked;
}

// The new colour takes the old one's place in each group that holds the row.
void Wizard_Recolour_Groups(MainPage& page, int edited, int new_colour) {
    const auto groups = Wizard_Groups(page);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto at = std::find(groups[g].members.begin(), groups[g].members.end(), edited);
        if (at == groups[g].members.end()) continue;
        page.Set_Group_Colour(g, static_cast<std::size_t>(at - groups[g].members.begin()), new_colour);
    }
}

// The list's row of the channel just stored at `index`: the row the load makes of the record, so
// that the list shows what is stored (a unit or range the pages could not hold whole, kept by the
// save, included); the row the pages built when none can be made.
std::shared_ptr<InputChannel> Wizard_Stored_Row(int index, const std::shared_ptr<InputChannel>& built) {
    Param_Store::Channel_Parameters stored;
    (void)Configuration_Setting_Mapper::get_Instance()->Get_Channel_Data(index, stored);
    auto row = Channel_Row_Of(channel_view::As_Shown(stored));
    return row ? row : built;
}

// The edited row in its old row's place, with its slots, stored and told to the engine.
void Wizard_Put_Edited_Row(MainPage& page, const std::shared_ptr<InputChannel>& row, int edited,
                           bool physical) {
    (void)(*page.Channel_Rows())->Remove_At(static_cast<std::size_t>(edited));
    if (physical) {
        (void)page.Clear_Channel_Slot_Used(page.Wizard().Edited_Slot(0));
        (void)page.Clear_Channel_Slot_Used(page.Wizard().Edited_Slot(1));
    } else {
        (void)page.Clear_Virtual_Slot_Used(page.Wizard().Edited_Math_Slot());
        (void)page.Set_Virtual_Slot_Used(page.Wizard().Math_Slot_On_Save());
    }
    page.Save_Channel_Parameters(edited);
    (void)(*page.Channel_Rows())->Insert(static_cast<std::size_t>(edited), Wizard_Stored_Row(edited, row));
    page.Channel_Rows()->Selection().Decrement_Checked_Count();
    Wizard_Set_Event(named_objects::Channel_Select_Event);
}

// The edited channel's alarms (`marked`) leave the enabled table, the alarm rows and the store.
void Wizard_Drop_Channel_Alarms(MainPage& page, Param_Store::Alarm_Parameter_List& alarms, int alarm_count,
                                const std::vector<int>& marked) {
    page.Drop_Alarm_Entries(marked, static_cast<std::size_t>(alarm_count));
    if (page.Alarm_Rows()) {
        for (auto it = marked.rbegin(); it != marked.rend(); ++it)
            (void)(*page.Alarm_Rows())->Remove_At(static_cast<std::size_t>(*it));
    }
    if (!marked.empty()) {
        Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
        (void)mapper->Alarm_Param_Delete(marked);
        (void)mapper->Alarm_Parameter_List_Get(alarms);
        page.Map_Alarm_Parameter_List(alarms);
    }
    page.Clear_Alarm_Indication();
}

// The save of a new channel (or a copy): stored, listed and counted against the model's slots.
void Wizard_Append_Channel(MainPage& page, const Input_Settings& in, const std::shared_ptr<InputChannel>& row,
                           bool physical) {
    page.Save_Channel_Parameters(-1);
    if (page.Channel_Rows())
        (*page.Channel_Rows())
            ->Append(Wizard_Stored_Row(static_cast<int>((*page.Channel_Rows())->Size()), row));
    if (!physical) return;
    const auto [analog, digital] = cw::Counter_Steps(in.input_type, in.sensor_type, in.sub_type);
    page.Count_Inputs(analog, digital);
}

// ---- Edit and copy: the wizard filled from a stored channel ----

// The first checked row of the channel list and its position; nullptr for none.
std::shared_ptr<InputChannel> Wizard_Checked_Row(Observable_Collection<InputChannel>& channels, int& index) {
    for (std::size_t i = 0; i < channels.Size(); ++i) {
        const auto candidate = channels.Get(i);
        if (candidate && candidate->Get_Bool(L"Selected")) {
            index = static_cast<int>(i);
            return candidate;
        }
    }
    return nullptr;
}

// False (the operator told) when a copy of a row of that type would take more digital or analog
// inputs than the model has.
bool Wizard_Copy_Fits(MainPage& page, const std::wstring& type) {
    if (type == L"Virtual") return true;
    if (type == L"Digital") {
        if (page.Inputs_Counted().Digital_Channel_Count() == 4) return Wizard_Tell(page, L"15088"), false;
        return true;
    }
    const int analog_slots = device_models::Analog_Inputs(page.Model());
    if (page.Inputs_Counted().Analog_Slot_Count() == analog_slots) return Wizard_Tell(page, L"15089"), false;
    return true;
}

// The stored channel of the list's row, as the list shows it.
Param_Store::Channel_Parameters Wizard_Stored_Channel(int index) {
    Param_Store::Channel_Parameters stored;
    (void)Configuration_Setting_Mapper::get_Instance()->Get_Channel_Data(index, stored);
    return channel_view::As_Shown(stored);
}
}  // namespace

// The wizard's pages leave the content area before the page is reset: the reset keeps the live
// view away while a page holds the area, and with the wizard still there it left an empty home
// screen, whatever the language. Opened from the channel list, the wizard closes to the list;
// opened over the live view, to the live view.
void MainPage::Wizard_Parts::Close_Channel_Wizard(MainPage& page) {
    Collapse(page.AddChannelToolBar);
    if (page.Sub<::Graph>()) page.Sub<::Graph>()->Close_Range_Tools();
    for (const auto& wizard :
         Pages_Of(page.Sub<::AddChannel_InputSetup>(), page.Sub<::AddChannel_DataRange>())) {
        if (Among(page.Content_Children(), wizard)) (void)page.Take_Out_Of_Content(wizard);
    }
    if (Among(page.Content_Children(), page.Sub<::ChannelList>())) Show(page.Sub<::ChannelList>());
    (void)page.Reset_Main_Page();
}

// The toolbar's yes/no question in SaveApplyText.
void MainPage::Wizard_Parts::Wizard_Ask(MainPage& page, std::wstring text) {
    Show(page.SaveApplyCancelToolbar);
    Show(page.Apply);
    if (page.Apply) page.Apply->Set_Tag(Message_Text(L"HOME_TBI_135"));
    Collapse(page.Save);
    if (page.Cancel) page.Cancel->Set_Tag(Message_Text(L"HOME_TBI_136"));
    if (page.SaveApplyText) page.SaveApplyText->Set_Text(std::move(text));
}

// The save of an edit: asks first (the channel's alarms go with it, whether it has any or not),
// then puts the row in the edited one's place. False while the question is open or when the edit
// is refused.
bool MainPage::Wizard_Parts::Wizard_Replace_Edited_Channel(MainPage& page,
                                                           const std::shared_ptr<InputChannel>& row,
                                                           bool physical) {
    const int context = page.Toolbar_Contexts().saveApplyContext.load();
    if (context != Wizard_Context_Alarms && context != Wizard_Context_Confirmed) {
        page.Save_Apply_Acts_On(Wizard_Context_Alarms);
        Wizard_Ask(page, std::wstring(Wizard_Edit_Warning));
        return false;
    }
    if (context == Wizard_Context_Alarms) return false;
    const int edited = page.Channel_Edit().editRowIndex.load();
    if (!page.Channel_Rows() || edited < 0 ||
        static_cast<std::size_t>(edited) >= (*page.Channel_Rows())->Size())
        return false;
    // A refused edit must not have switched off a single alarm: the colour is checked first.
    const int new_colour = row->Get_Int(L"ChannelColorIndex");
    if (cw::Colour_Conflict(Wizard_Groups(page), edited, new_colour)) {
        // Stays until it is touched, as the group editor's refusal does.
        Wizard_Tell(page, L"15103");
        page.Count_Info_Message(0);
        return false;
    }

    auto alarms = std::make_unique<Param_Store::Alarm_Parameter_List>();
    (void)Configuration_Setting_Mapper::get_Instance()->Alarm_Parameter_List_Get(*alarms);
    const int alarm_count = std::clamp<int>(alarms->Count, 0, static_cast<int>(Alarm_Tables::Entries));
    const std::vector<int> marked = Wizard_Disable_Channel_Alarms(page, *alarms, alarm_count, edited);
    Wizard_Recolour_Groups(page, edited, new_colour);
    Wizard_Put_Edited_Row(page, row, edited, physical);
    Wizard_Drop_Channel_Alarms(page, *alarms, alarm_count, marked);
    return true;
}

// The slots the saved channel takes, a sampling rate the front end keeps up with, the tiles, and
// the wizard closed over the channel list.
void MainPage::Wizard_Parts::Wizard_Complete_Save(MainPage& page, const Input_Settings& in, bool physical) {
    page.Wizard().Saved();
    if (physical) {
        const auto number = page.Sub<::AddChannel_InputSetup>()
                                ? page.Sub<::AddChannel_InputSetup>()->Chosen_Number()
                                : AddChannel_InputSetup::Number_Choice{};
        for (const int slot :
             cw::Slots_Marked(page.Model(), number.list_length, number.input_type, number.position))
            (void)page.Set_Channel_Slot_Used(slot);
    } else {
        (void)page.Set_Virtual_Slot_Used(in.math_position);
    }
    const int minimum = Minimum_Sample_Interval(page.Get_Used_Channel_Slot_Count());
    if (page.Live_View().Sample_Interval_Ms() < minimum) (void)page.SetSamplingRate(minimum);
    const int rows = page.Get_Channel_Count();
    if (rows > Channel_Rows_In_View) {
        Show(page.ChannelList_ScrollUp);
        Show(page.ChannelList_ScrollDown);
    }
    platform::Sleep(Wizard_Settle_Ms);
    (void)page.Update_Channel_Tiles();
    Wizard_Tell(page, L"15081");
    Close_Channel_Wizard(page);
    const int view = page.View().Home_View();
    if (view == 1 || view == 2) {
        if (rows > Wizard_Home_Rows_In_View) {
            Show(page.Home_ScrollUp);
            Show(page.Home_ScrollDown);
            Show(page.Home_Tool_Collapsed);
            Collapse(page.Home_Tool_Expanded);
        } else {
            Collapse_All({page.Home_ScrollUp, page.Home_ScrollDown});
        }
    }
    page.Save_Apply_Acts_On(Wizard_Context_None);
}

// The input page over the home view, its physical/virtual choice fixed to the row's kind.
AddChannel_InputSetup* MainPage::Wizard_Parts::Wizard_Open_Input_Page(MainPage& page, bool is_virtual) {
    Collapse(page.Sub<::ChannelList>());
    (void)page.Reset_Main_Page();
    Collapse_All(
        {page.Home_Tool_Collapsed, page.Home_Tool_Expanded, page.Sub<::Graph>(), page.Sub<::Statistics>()});
    Show(page.AddChannelToolBar);
    if (!page.Open_Sub<::AddChannel_InputSetup>()) return nullptr;
    AddChannel_InputSetup* input_page = page.Sub<::AddChannel_InputSetup>().get();
    input_page->Enable_Input_Type_Selection();

    input_page->Lock_Channel_Kind(is_virtual);
    // The page's starting state; the stored type follows below, so this is no change of the
    // channel's input and must not end the edit or copy.
    input_page->Reset_Input_Type();
    return input_page;
}

// A copy takes a free input of the stored channel's type; false (the wizard closed) when there is
// none.
bool MainPage::Wizard_Parts::Wizard_Copy_Has_Input(MainPage& page,
                                                   const Param_Store::Channel_Parameters& record) {
    const int type_index =
        channel_identity::Input_Type_Index(channel_identity::Input_Type_Name(record.Input_Type));
    if (type_index < 0 || record.Channel_Type != 1) return true;
    const int subtype = record.Sub_Type;
    const bool three_or_four_wire = (subtype >= 3 && subtype <= 8) || (subtype >= 12 && subtype <= 17);
    const bool pair = type_index == 1 || (type_index == 0 && record.Sensor_Type == 2 && three_or_four_wire);
    if (page.getNextChannelIndex(type_index, pair) != -1) return true;
    Close_Channel_Wizard(page);
    return false;
}

// ---- Tabs ----------------------------------------------------------------------------------------

HRESULT MainPage::InputSetup_Checked(Element* sender, Routed_Event_Args* args) {
    if (!Open_Sub<::AddChannel_InputSetup>()) return Handler_Result(sender, args);
    Show(Sub<::AddChannel_InputSetup>());
    return Handler_Result(sender, args);
}

HRESULT MainPage::InputSetup_Unchecked(Element* sender, Routed_Event_Args* args) {
    if (Validate_Channel_Input() && Among(homeContentChildren, Sub<::AddChannel_InputSetup>()))
        Collapse(Sub<::AddChannel_InputSetup>());
    return Handler_Result(sender, args);
}

HRESULT MainPage::DataRange_Checked(Element* sender, Routed_Event_Args* args) {
    if (!Wizard_Entries_Valid(*this)) {
        if (InputSetup) InputSetup->Set_Is_Checked(true);
        return Handler_Result(sender, args);
    }
    if (!Open_Sub<::AddChannel_DataRange>()) return Handler_Result(sender, args);
    Show(Sub<::AddChannel_DataRange>());
    Sub<::AddChannel_DataRange>()->Choose_Filter_When_None();
    return Handler_Result(sender, args);
}

HRESULT MainPage::DataRange_Unchecked(Element* sender, Routed_Event_Args* args) {
    if (Among(homeContentChildren, Sub<::AddChannel_DataRange>())) Collapse(Sub<::AddChannel_DataRange>());
    return Handler_Result(sender, args);
}

// ---- Save ----------------------------------------------------------------------------------------

HRESULT MainPage::AddChannel_Save_Click(Element* sender, Routed_Event_Args* args) {
    const HRESULT result = Handler_Result(sender, args);
    if (!Wizard_Entries_Valid(*this)) return result;
    if (!Among(homeContentChildren, Sub<::AddChannel_DataRange>())) return result;
    Wizard_Ensure_Channel_List(*this);
    Input_Settings in;
    Range_Settings range;
    if (!Wizard_Read_Entries(*this, in, range)) return result;
    const auto row = Wizard_Build_Row(*this, in, range);
    if (!row) return result;
    const bool physical = wizard_.Is_Physical_Input();
    if (wizard_.editMode()) {
        if (!Wizard_Parts::Wizard_Replace_Edited_Channel(*this, row, physical)) return result;
    } else {
        Wizard_Append_Channel(*this, in, row, physical);
        if (!wizard_.copyMode()) return result;
    }
    Wizard_Parts::Wizard_Complete_Save(*this, in, physical);
    return result;
}

// ---- Cancel and help -----------------------------------------------------------------------------

HRESULT MainPage::AddChannel_Cancel_Click(Element* sender, Routed_Event_Args* args) {
    Wizard_Parts::Wizard_Ask(*this, Message_Text(L"15104"));
    Save_Apply_Acts_On(Wizard_Context_Discard);
    return Handler_Result(sender, args);
}

HRESULT MainPage::AddChannel_Help_Click(Element* sender, Routed_Event_Args* args) {
    const auto open = [this](const auto& page, int help_context) {
        if (!Visible(page)) return;
        page->Show_Help();
        Show(BackToolbar);
        Help_Shows(help_context);
    };
    open(Sub<::AddChannel_InputSetup>(), Wizard_Help_Input_Setup);
    open(Sub<::AddChannel_DataRange>(), Wizard_Help_Data_Range);
    return Handler_Result(sender, args);
}

// ---- The opener of an edit or a copy -------------------------------------------------------------

HRESULT MainPage::EditChannel_Click(Element* sender, Routed_Event_Args* args) {
    const HRESULT result = Handler_Result(sender, args);
    const bool copy = sender == nullptr || sender->Get_Name() != L"EditChannel";
    if (!m_pChannelCollection) return result;
    auto& channels = **m_pChannelCollection;
    int index = -1;
    const std::shared_ptr<InputChannel> row = Wizard_Checked_Row(channels, index);
    // The slots of an earlier edit are not this channel's: the page finds this one's own.
    const std::wstring type = row ? row->Get_Text(L"InputType") : L"";
    wizard_.Open_Stored(copy, type != L"Virtual");
    if (!row) return result;
    channelEdit_.editRowIndex = index;
    m_pEditChannelData = row;

    if (copy && !Wizard_Copy_Fits(*this, type)) return result;
    auto* input_page = Wizard_Parts::Wizard_Open_Input_Page(*this, type == L"Virtual");
    if (input_page == nullptr) return result;
    if (!Open_Sub<::AddChannel_DataRange>()) return result;
    Collapse(Sub<::AddChannel_DataRange>());
    if (InputSetup) InputSetup->Set_Is_Checked(true);
    const Param_Store::Channel_Parameters record = Wizard_Stored_Channel(index);
    if (copy && !Wizard_Parts::Wizard_Copy_Has_Input(*this, record)) return result;
    wizard_.Load_Record(&record);
    if (copy) wizard_.Name_As_Copy();
    return result;
}

void MainPage::Forget_Edited_Row() { channelEdit_.editRowIndex = -1; }

// ---- The channel list's own buttons --------------------------------------------------------------

HRESULT MainPage::DeleteChannel_Click(Element* sender, Routed_Event_Args* args) {
    Show(DeleteCancelToolbar);
    if (Sub<::ChannelList>()) Sub<::ChannelList>()->Enable_Select_All(false);
    if (DeleteText) DeleteText->Set_Text(Message_Text(L"15105"));
    Ask_Delete_Of(Wizard_Delete_Channels);
    return Handler_Result(sender, args);
}

HRESULT MainPage::ChannelList_Help_Click(Element* sender, Routed_Event_Args* args) {
    if (Visible(Sub<::ChannelList>())) {
        Sub<::ChannelList>()->Show_Help();
        Show(BackToolbar);
        Help_Shows(Wizard_Help_Channel_List);
    }
    return Handler_Result(sender, args);
}

namespace {

void Scroll_Channel_List(MainPage& page, Scroll_State& scroll, bool down) {
    const auto& list = page.Sub<::ChannelList>();
    const int count = list ? list->Row_Count() : 0;
    if (count <= Channel_Rows_In_View) return;
    // Asked to scroll up with no row before the first, the list shows its top.
    const bool to_top = !down && scroll.row < 1;
    const int row = Step_User_List_Scroll(scroll, count, down);
    if (to_top) {
        list->Scroll_To_Top();
    } else {
        list->Scroll_To_Row(row);
    }
}

}  // namespace

HRESULT MainPage::ChannelList_ScrollUp_Click(Element* sender, Routed_Event_Args* args) {
    Scroll_Channel_List(*this, listScrolls_.channelListScroll, false);
    return Handler_Result(sender, args);
}

HRESULT MainPage::ChannelList_ScrollDown_Click(Element* sender, Routed_Event_Args* args) {
    Scroll_Channel_List(*this, listScrolls_.channelListScroll, true);
    return Handler_Result(sender, args);
}

HRESULT MainPage::ChannelListBack_Click(Element* sender, Routed_Event_Args* args) {
    Collapse(ChannelListToolbar);
    if (Among(homeContentChildren, Sub<::ChannelList>())) Close_Sub<::ChannelList>();
    (void)Reset_Main_Page();
    platform::Sleep(Wizard_Settle_Ms);
    (void)Update_Channel_Tiles();
    return Handler_Result(sender, args);
}
