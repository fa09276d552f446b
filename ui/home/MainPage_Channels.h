#pragma once

// Which physical inputs and virtual (math) channel numbers are taken, the searches the channel
// wizard runs for the next free one, and the checks of the wizard's entries before a save. Plain
// functions over the flag tables and the entries, so that the page only gathers and shows.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The physical inputs in use, counted against the model's: analog inputs (an RTD of subtype
// 0-2 and a strain gauge count two) and digital channels. The UI thread alone writes and reads it:
// recounted at each log-in, counted up by the wizard's save and down by a delete, through the
// operations in MainPage_Channels.cpp.
struct Input_Counts {
    std::atomic<int> analogSlotCount{0}, digitalChannelCount{0};

    int Analog_Slot_Count() const { return analogSlotCount.load(); }
    int Digital_Channel_Count() const { return digitalChannelCount.load(); }
};

namespace channel_slots {

// 0-15 the analog inputs, 16-19 the four digital inputs.
using Physical_Table = std::array<std::uint8_t, 20>;
// Virtual channels M1-M16.
using Virtual_Table = std::array<std::uint8_t, 16>;

inline constexpr int First_Digital_Slot = 16;
inline constexpr int Digital_Slot_Count = 4;

// Input types as the wizard numbers them.
enum Input_Type : int { Temperature = 0, Strain_Gauge = 1, Voltage = 2, Current = 3, Digital = 4 };

// Analog inputs of a model: 16 on models 2 and 4, 8 on every other model number.
int Analog_Slot_Limit(int model);

// 1 used, 0 free, -1 for a slot outside the table.
int Is_Used(const Physical_Table& table, int slot);
int Is_Used(const Virtual_Table& table, int slot);
// 0, or -1 (table untouched) for a slot outside the table.
int Set_Used(Physical_Table& table, int slot, bool used);
int Set_Used(Virtual_Table& table, int slot, bool used);
int Used_Count(const Physical_Table& table);

// What a search found, or which message tells why it found nothing. `message_id` is 0 when there
// is no message from the table; `fixed_text` holds the two messages that are plain English.
struct Search_Result {
    int index = -1;
    int message_id = 0;
    std::wstring fixed_text;
    bool select_first_entry = false;  // the page's number list goes back to its first entry
    Search_Result() = default;
    Search_Result(int found, int message = 0, std::wstring text = {}, bool select_first = false)
        : index(found), message_id(message), fixed_text(std::move(text)), select_first_entry(select_first) {}
    bool operator==(const Search_Result&) const = default;
};

// The slot, pair index or digital position proposed for a new channel of the input type.
Search_Result Next_Channel_Index(const Physical_Table& table, int model, int input_type, bool pair);
Search_Result Next_Virtual_Index(const Virtual_Table& table);

// The wizard's entries that the checks read, gathered from its input-setup page.
struct Channel_Entries {
    bool page_exists = true;
    std::wstring name;
    std::vector<std::wstring> row_names;  // ChannelName of every row of the channel list
    int edit_row = -1;                    // the row being edited or copied, -1 for a new channel
    bool physical = true;                 // false while the wizard shows the virtual section
    bool edit_mode = false;
    int model = 0;
    int number_count = 0;   // entries of the ChannelNumber list
    int input_type = 0;     // selected index of InputType
    int number_index = -1;  // selected index of ChannelNumber
    bool reset_visible = false;
    std::wstring reset_text;
    int sensor_type = -1;
    int sample_interval_ms = 0;
    std::wstring sub_type_caption;
    int operator_index = -1;
    bool physical_input_checked = false;
    int math_index = -1;  // selected index of VirtualChannelNumberComboBox
};

// true, or the one message that refuses (none for a silent refusal).
struct Check_Result {
    bool accepted = false;
    int message_id = 0;
    std::wstring fixed_text;  // a fixed message, or the text that follows the table message
    Check_Result() = default;
    Check_Result(bool ok, int message = 0, std::wstring text = {})
        : accepted(ok), message_id(message), fixed_text(std::move(text)) {}
    bool operator==(const Check_Result&) const = default;
};

Check_Result Validate_Channel_Input(const Channel_Entries& entries, const Physical_Table& table);
// `row_count` is taken by the caller before anything else (physical and virtual rows together).
Check_Result Validate_Virtual_Channel(const Channel_Entries& entries, int row_count);

// Whether the channel has a number: for a physical channel one chosen in ChannelNumber, for a
// virtual one in the math-channel list. A refusal carries the reason the search for a free one
// gives (none when it would find one).
Check_Result Check_Number_Chosen(const Channel_Entries& entries, const Physical_Table& table,
                                 const Virtual_Table& math);

// Position of the first name equal to `name` (letter case and blanks count); -1 when none is.
int Index_By_Name(const std::vector<std::wstring>& row_names, const std::wstring& name);

}  // namespace channel_slots
