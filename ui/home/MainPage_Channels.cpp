/*
 * Finds free channel numbers and checks what the operator enters for a channel. The functions in
 * channel_slots work on the tables and the Channel_Entries handed to them and return an index or a
 * verdict together with the message to show. The MainPage methods below supply the page's tables,
 * gather the entries, call these functions and put the message on the screen. A search marks
 * nothing: a slot counts as taken once Set_Channel_Slot_Used or Set_Virtual_Slot_Used is called
 * for it, and until then the next search can find it again.
 */
#include "ui/home/MainPage_Channels.h"

#include <algorithm>
#include <cwchar>
#include <limits>

#include "common/Device_Models.h"
#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"
#include "settings/users/Names.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

namespace channel_slots {
namespace {

// Messages of the searches and checks, by their ids in the message table.
constexpr int Msg_All_Physical_Used = 15086;
constexpr int Msg_All_Virtual_Used = 15087;
constexpr int Msg_All_Digital_Used = 15088;
constexpr int Msg_All_Analog_Used = 15089;
constexpr int Msg_Enter_Name = 15090;
constexpr int Msg_Name_Used = 15091;
constexpr int Msg_Name_Characters = 15092;
constexpr int Msg_Number_Used = 15093;
constexpr int Msg_No_Two_Consecutive = 15094;
constexpr int Msg_Enter_Counts = 15095;
constexpr int Msg_Two_Physical_Needed = 15085;

// These two texts have no id in the message table. They travel in fixed_text with message id 0,
// which Message_Of shows as they stand.
constexpr const wchar_t* Text_All_Strain_Used = L"All Strain Gauge Channels Used.";
constexpr const wchar_t* Text_Reset_Below_Rate = L"Reset time cannot be lower than Sampling Rate";

// A strain gauge always takes a pair, and only these pairs are wired for the bridge supply, on
// every model.
constexpr std::array<int, 4> Strain_Pair_Starts{0, 2, 8, 10};

// Gives 1 for used, 0 for free and -1 for a slot outside the table. Callers must compare with 0 or
// 1, since -1 would pass as true in a plain condition.
template <std::size_t N>
int Is_Used_In(const std::array<std::uint8_t, N>& table, int slot) {
    if (slot < 0 || slot >= static_cast<int>(N)) return -1;
    return table[static_cast<std::size_t>(slot)] != 0 ? 1 : 0;
}

// Returns 0 when the mark is written and -1, with the table untouched, when the slot lies outside
// it.
template <std::size_t N>
int Set_Used_In(std::array<std::uint8_t, N>& table, int slot, bool used) {
    if (slot < 0 || slot >= static_cast<int>(N)) return -1;
    table[static_cast<std::size_t>(slot)] = used ? 1 : 0;
    return 0;
}

// A slot outside the table gives -1 and so is not free, which keeps the searches from offering it.
bool Free(const Physical_Table& table, int slot) { return Is_Used(table, slot) == 0; }

// A name taken by a row other than the one being edited.
// Another channel's name that cannot be told from this one on the screen: the same but for letter
// case or a compatibility form.
bool Name_Taken(const Channel_Entries& entries) {
    // Both sides are compared by their skeletons, so the stored spelling of a row does not matter
    // here. Index_By_Name, by contrast, wants the exact text.
    const std::wstring key = Param_Store::User_Name_Skeleton(entries.name);
    for (std::size_t row = 0; row < entries.row_names.size(); ++row) {
        // The edited channel may keep its own name. An edit_row that matches no position, such as
        // -1, leaves every row in the comparison.
        if (static_cast<int>(row) == entries.edit_row) continue;
        if (Param_Store::User_Name_Skeleton(entries.row_names[row]) == key) return true;
    }
    return false;
}

// The slots a chosen channel number stands for, which depend on what the number list offers:
// four entries are the digital positions (or, on the 8-input models, the four pairs), two or
// eight entries are pairs, anything else single inputs.
std::vector<int> Chosen_Slots(const Channel_Entries& e) {
    const int k = e.number_index;
    const int c = e.number_count;
    const bool small = device_models::Has_Eight_Inputs(e.model);
    const bool large = device_models::Has_Sixteen_Inputs(e.model);
    // A model of neither size has no slots to name, so the used-number check has nothing to
    // refuse.
    if (!small && !large) return {};
    // This test must come before the pair test: on a small model four entries mean digital
    // positions for a digital input and pairs for the other types. Index 1 gives
    // First_Digital_Slot + 1.
    if (c == 4 && (large || e.input_type == Digital)) return {First_Digital_Slot + k};
    // Each entry covers two neighbouring slots: index 3 of the eight pairs on a large model stands
    // for slots 6 and 7.
    if ((small && (c == 4 || c == 2)) || (large && c == 8)) return {2 * k, 2 * k + 1};
    return {k};
}

// The leading whole number of a text, as the C library reads it; 0 when there is none.
long long Leading_Number(const std::wstring& text) {
    // Reading stops at the first character that is no digit, so "12 min" gives 12. A number too
    // large for the type comes back as its largest or smallest value, which the caller has to
    // allow for before multiplying.
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(begin, &end, 10);
    return end == begin ? 0 : value;
}

}  // namespace

int Analog_Slot_Limit(int model) { return device_models::Analog_Inputs(model); }

int Is_Used(const Physical_Table& table, int slot) { return Is_Used_In(table, slot); }
int Is_Used(const Virtual_Table& table, int slot) { return Is_Used_In(table, slot); }
int Set_Used(Physical_Table& table, int slot, bool used) { return Set_Used_In(table, slot, used); }
int Set_Used(Virtual_Table& table, int slot, bool used) { return Set_Used_In(table, slot, used); }

int Used_Count(const Physical_Table& table) {
    return static_cast<int>(std::count_if(table.begin(), table.end(), [](std::uint8_t f) { return f != 0; }));
}

// The index returned is a position in the number list, not a slot: a pair on slots 4 and 5 returns
// 2, and a digital slot returns its offset from First_Digital_Slot. A search that fails returns -1
// with the reason.
Search_Result Next_Channel_Index(const Physical_Table& table, int model, int input_type, bool pair) {
    const int limit = Analog_Slot_Limit(model);
    if (input_type == Temperature || input_type == Voltage || input_type == Current) {
        if (pair) {
            // Pairs start on even slots, so free slots 1 and 2 do not make one. Stopping at limit
            // - 1 keeps the second slot of the pair among the analog inputs.
            for (int i = 0; i < limit - 1; i += 2) {
                if (Free(table, i) && Free(table, i + 1)) return {i / 2};
            }
            return {-1, Msg_No_Two_Consecutive};
        }
        for (int i = 0; i < limit; ++i) {
            if (Free(table, i)) return {i};
        }
        return {-1, Msg_All_Analog_Used};
    }
    if (input_type == Strain_Gauge) {
        for (int start : Strain_Pair_Starts) {
            // Only pairs the model has: 8-input models offer "1 - 2" and "3 - 4" alone.
            if (start + 1 >= limit) continue;
            // The result is numbered as a position among all pairs, not among the strain pairs:
            // the pair starting at slot 8 returns 4.
            if (Free(table, start) && Free(table, start + 1)) return {start / 2};
        }
        return {-1, 0, Text_All_Strain_Used};
    }
    // Analog and digital slots are counted together first, so that a completely full device is
    // reported as such before the narrower message about digital channels is considered.
    int used = 0;
    for (int i = 0; i < limit; ++i) used += Free(table, i) ? 0 : 1;
    for (int p = 0; p < Digital_Slot_Count; ++p) used += Free(table, First_Digital_Slot + p) ? 0 : 1;
    if (used == limit + Digital_Slot_Count) return {-1, Msg_All_Physical_Used};
    if (input_type != Digital) return {};
    for (int p = 0; p < Digital_Slot_Count; ++p) {
        if (Free(table, First_Digital_Slot + p)) return {p};
    }
    // The last value is select_first_entry, on which getNextChannelIndex has the setup page select
    // its first number.
    return {-1, Msg_All_Digital_Used, {}, true};
}

// A selected number is accepted without looking at the tables; whether its slot is taken is for
// Validate_Channel_Input. With none selected, the search is run again for its message alone, and
// an index it may find is dropped.
Check_Result Check_Number_Chosen(const Channel_Entries& e, const Physical_Table& table,
                                 const Virtual_Table& math) {
    if (!e.page_exists) return {};
    if (e.physical) {
        if (e.number_index >= 0) return {true};
        const bool small = e.model == 1 || e.model == 3;
        // The length of the number list tells whether pairs are on offer. Digital is excluded
        // because its list also has four entries on a small model.
        const bool pair =
            e.input_type != Digital &&
            ((small && (e.number_count == 4 || e.number_count == 2)) || (!small && e.number_count == 8));
        const Search_Result why = Next_Channel_Index(table, e.model, e.input_type, pair);
        return {false, why.message_id, why.fixed_text};
    }
    if (e.math_index >= 0) return {true};
    const Search_Result why = Next_Virtual_Index(math);
    return {false, why.message_id, why.fixed_text};
}

// Takes the lowest free math slot. Here the index is the slot itself, with no conversion as for
// pairs.
Search_Result Next_Virtual_Index(const Virtual_Table& table) {
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        if (Is_Used(table, i) == 0) return {i};
    }
    return {-1, Msg_All_Virtual_Used, {}, true};
}

// The checks run in order and the first that fails supplies the message, so the operator sees one
// reason at a time: name, then number, then reset time.
Check_Result Validate_Channel_Input(const Channel_Entries& e, const Physical_Table& table) {
    if (!e.page_exists) return {};
    if (e.name.empty()) return {false, Msg_Enter_Name};
    // The name the PC's lists and the screen's show: the one rule of every name.
    if (!Param_Store::Screen_Name_Is_Valid(e.name)) return {false, Msg_Name_Characters};
    if (Name_Taken(e)) return {false, Msg_Name_Used};
    // A math channel has no input slot and no reset time, so its name is all that is checked here.
    if (!e.physical) return {true};
    // In edit mode the channel's own slots can be marked used already, and this check would refuse
    // the number it keeps.
    if (!e.edit_mode) {
        // A slot outside the table (nothing selected in the list) is no slot of the choice.
        for (int slot : Chosen_Slots(e)) {
            // One used slot is enough to refuse a pair. Comparing with 1 lets the -1 of a slot
            // outside the table pass.
            if (Is_Used(table, slot) == 1) return {false, Msg_Number_Used};
        }
    }
    if (e.reset_visible) {
        // The caption goes along as fixed_text, which Message_Of appends to the message from the
        // table.
        if (e.reset_text.empty()) return {false, Msg_Enter_Counts, e.sub_type_caption};
        if (e.sensor_type == 2) {
            // Minutes, widened so that a long entry cannot wrap round into a small limit.
            const long long minutes = Leading_Number(e.reset_text);
            constexpr long long Ms_Per_Minute = 60000;
            constexpr long long Widest = std::numeric_limits<long long>::max() / Ms_Per_Minute;
            // Clamping before the multiplication keeps the product in range for either sign. An
            // entry of "1" gives 60000 ms, so a sample interval of 60000 is accepted and 120000 is
            // refused; a text without a leading number gives 0 and refuses any interval above 0.
            const long long limit_ms = std::clamp(minutes, -Widest, Widest) * Ms_Per_Minute;
            if (static_cast<long long>(e.sample_interval_ms) > limit_ms)
                return {false, 0, Text_Reset_Below_Rate};
        }
    }
    return {true};
}

Check_Result Validate_Virtual_Channel(const Channel_Entries& e, int row_count) {
    if (!e.page_exists) return {};
    if (e.name.empty()) return {false, Msg_Enter_Name};
    // The name the PC's lists and the screen's show: the one rule of every name.
    if (!Param_Store::Screen_Name_Is_Valid(e.name)) return {false, Msg_Name_Characters};
    if (Name_Taken(e)) return {false, Msg_Name_Used};
    // The count is of all rows in the channel list, as Get_Channel_Count returns it, whatever kind
    // of channel they hold.
    if (row_count < 2) return {false, Msg_Two_Physical_Needed};
    if (e.operator_index >= 0 || e.physical_input_checked) return {true};
    return {};
}

// Returns the first row with exactly this name, letter case included, or -1 when there is none.
int Index_By_Name(const std::vector<std::wstring>& row_names, const std::wstring& name) {
    for (std::size_t i = 0; i < row_names.size(); ++i) {
        if (row_names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace channel_slots

// ---- The page's side: gathers the wizard's entries and shows what the functions decide ----

namespace {

namespace xaml = platform::xaml;

std::vector<std::wstring> Row_Names(const std::shared_ptr<Row_List<InputChannel>>& rows) {
    std::vector<std::wstring> names;
    if (!rows) return names;
    for (std::size_t i = 0; i < (*rows)->Size(); ++i) {
        auto row = (*rows)->Get(i);
        // A missing row still adds an empty name, so that positions here stay equal to row
        // indexes. Name_Taken's edit_row and the result of Index_By_Name depend on that.
        names.push_back(row ? row->Get_Text(L"ChannelName") : std::wstring{});
    }
    return names;
}

// With an id, fixed_text is a suffix to the table's message; with id 0 it is the whole message.
std::wstring Message_Of(int message_id, const std::wstring& fixed_text) {
    if (message_id == 0) return fixed_text;
    return Message_Text(std::to_wstring(message_id)) + fixed_text;
}

}  // namespace

// This and the slot methods below return -1 when the table does not exist, the same value as for a
// slot outside it.
int MainPage::Is_Channel_Slot_Used(int slot) const {
    return channelSlotUsed ? channel_slots::Is_Used(*channelSlotUsed, slot) : -1;
}
int MainPage::Set_Channel_Slot_Used(int slot) {
    return channelSlotUsed ? channel_slots::Set_Used(*channelSlotUsed, slot, true) : -1;
}
int MainPage::Clear_Channel_Slot_Used(int slot) {
    return channelSlotUsed ? channel_slots::Set_Used(*channelSlotUsed, slot, false) : -1;
}
int MainPage::Get_Used_Channel_Slot_Count() const {
    return channelSlotUsed ? channel_slots::Used_Count(*channelSlotUsed) : 0;
}
int MainPage::Set_Virtual_Slot_Used(int slot) {
    return virtualSlotUsed ? channel_slots::Set_Used(*virtualSlotUsed, slot, true) : -1;
}
int MainPage::Clear_Virtual_Slot_Used(int slot) {
    return virtualSlotUsed ? channel_slots::Set_Used(*virtualSlotUsed, slot, false) : -1;
}

void MainPage::Count_Inputs(int analog, int digital) {
    inputCounts_.analogSlotCount += analog;
    inputCounts_.digitalChannelCount += digital;
}

void MainPage::Uncount_Input(bool analog) {
    auto& count = analog ? inputCounts_.analogSlotCount : inputCounts_.digitalChannelCount;
    // A count already at zero stays there, so an extra call does not make it negative.
    if (count.load() > 0) --count;
}

void MainPage::Clear_Input_Counts() {
    inputCounts_.analogSlotCount = 0;
    inputCounts_.digitalChannelCount = 0;
}

// Shows the reason itself when no number is found, so a caller need not report it again. Without a
// slot table it returns -1 and shows nothing.
int MainPage::getNextChannelIndex(int input_type, bool pair) {
    if (!channelSlotUsed) return -1;
    const auto found =
        channel_slots::Next_Channel_Index(*channelSlotUsed, modelNumber.load(), input_type, pair);
    if (found.message_id != 0 || !found.fixed_text.empty())
        (void)Show_Info_Message(Message_Of(found.message_id, found.fixed_text));
    if (found.select_first_entry && Sub<::AddChannel_InputSetup>())
        Sub<::AddChannel_InputSetup>()->Select_First_Number(false);
    return found.index;
}

int MainPage::getNextVirtualChannelIndex() {
    if (!virtualSlotUsed) return -1;
    const auto found = channel_slots::Next_Virtual_Index(*virtualSlotUsed);
    if (found.message_id != 0) (void)Show_Info_Message(Message_Of(found.message_id, found.fixed_text));
    if (found.select_first_entry && Sub<::AddChannel_InputSetup>())
        Sub<::AddChannel_InputSetup>()->Select_First_Number(true);
    return found.index;
}

namespace {

// Copies what the page shows into one plain record, so the checks need no page. Without the setup
// page only page_exists is set, and the checks return before they read the rest.
channel_slots::Channel_Entries Gather_Entries(const MainPage& page) {
    channel_slots::Channel_Entries e;
    const auto& setup = page.Sub<::AddChannel_InputSetup>();
    e.page_exists = setup != nullptr;
    if (!setup) return e;
    const auto shown = setup->Shown();
    e.name = shown.name;
    e.row_names = Row_Names(page.Channel_Rows());
    e.edit_row = page.Channel_Edit().editRowIndex.load();
    e.physical = page.Wizard().Is_Physical_Input();
    e.edit_mode = page.Wizard().editMode();
    e.model = page.Model();
    e.number_count = shown.number_count;
    e.number_index = shown.number_index;
    e.input_type = shown.input_type;
    e.reset_visible = shown.reset_visible;
    e.reset_text = shown.reset_text;
    e.sensor_type = shown.sensor_type;
    e.sample_interval_ms = page.Live_View().Sample_Interval_Ms();
    e.sub_type_caption = shown.sub_type_caption;
    e.operator_index = shown.operator_index;
    e.math_index = shown.math_index;
    e.physical_input_checked = shown.physical_input_checked;
    return e;
}

}  // namespace

namespace {

// A channel without a number (the search for a free one found none) is not saved, and the
// operator is told why: the search's reason, else what is missing.
bool Number_Chosen(MainPage& page, const channel_slots::Channel_Entries& entries) {
    const auto result =
        channel_slots::Check_Number_Chosen(entries, page.Used_Channel_Slots(), page.Used_Math_Slots());
    if (result.accepted) return true;
    (void)page.Show_Info_Message(result.message_id != 0 || !result.fixed_text.empty()
                                     ? Message_Of(result.message_id, result.fixed_text)
                                     : Message_Text(L"CHN_TEXT_102"));
    return false;
}

}  // namespace

bool MainPage::Validate_Channel_Input() {
    // Stands in when the page has no slot table: all its slots are free, so no number is refused
    // as used.
    static const channel_slots::Physical_Table none{};
    const auto entries = Gather_Entries(*this);
    const auto result =
        channel_slots::Validate_Channel_Input(entries, channelSlotUsed ? *channelSlotUsed : none);
    if (!result.accepted && (result.message_id != 0 || !result.fixed_text.empty()))
        (void)Show_Info_Message(Message_Of(result.message_id, result.fixed_text));
    // The number is looked at after the entries have passed, so a refused entry does not bring a
    // second message. For a math channel the number is checked in Validate_Virtual_Channel
    // instead.
    return result.accepted && (!entries.physical || Number_Chosen(*this, entries));
}

bool MainPage::Validate_Virtual_Channel() {
    const int rows = Get_Channel_Count();
    const auto entries = Gather_Entries(*this);
    const auto result = channel_slots::Validate_Virtual_Channel(entries, rows);
    if (!result.accepted && (result.message_id != 0 || !result.fixed_text.empty()))
        (void)Show_Info_Message(Message_Of(result.message_id, result.fixed_text));
    return result.accepted && Number_Chosen(*this, entries);
}

int MainPage::Get_Channel_Count() const {
    return m_pChannelCollection ? static_cast<int>((*m_pChannelCollection)->Size()) : 0;
}

int MainPage::Get_Channel_Index_By_Name(const std::wstring& name) const {
    return channel_slots::Index_By_Name(Row_Names(m_pChannelCollection), name);
}
