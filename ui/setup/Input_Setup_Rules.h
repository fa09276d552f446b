#pragma once

// The decisions of the channel wizard's input page that need no element: which lists a choice
// builds, what it proposes for a new, edited or copied channel, when a channel number is taken,
// what the channel map marks and what a used-up kind of input turns the page to. The page reads
// its elements, the wizard's mode and the channel it edits or copies, asks these functions and
// applies the answer.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/setup/Input_Setup_Tables.h"

namespace input_setup {

// Every state the channel wizard can be in; Channel_Wizard moves it through its operations. The
// save acts by the first part of the name (an edit replaces the edited row; New and Copy append
// and close the wizard; Idle and the Kept states append and leave it open), the pages by the
// second (the stored channel still shown, or changed by the operator's first differing choice).
enum class Wizard_Mode : std::uint8_t {
    Idle,               // never opened, saved, or reset: nothing to replace, nothing shown
    New,                // opened to add a channel, or a copy after its first differing choice
    Copy,               // opened to copy a channel, its stored settings shown
    Edit,               // opened to edit a channel, its stored settings shown
    Edit_Changed,       // an edit after the first differing choice
    Edit_Discarded,     // an edit left without a save
    Kept_Edit,          // the discard question answered No on an edit still showing its channel
    Kept_Edit_Changed,  // ... on an edit after its first differing choice
    Kept_Copy,          // ... on a copy still showing its channel, or an unchanged copy saved
};

// The views of the mode the decisions read, named as the device names them.
// The save replaces the edited row (`editMode`).
bool Edit_Mode(Wizard_Mode mode);
// The save appends the row and closes the wizard (`copyMode`).
bool Copy_Mode(Wizard_Mode mode);
// The edited (`isEditing`) or copied (`isCopying`) channel's stored settings are still shown.
bool Is_Editing(Wizard_Mode mode);
bool Is_Copying(Wizard_Mode mode);
// The wizard was opened on an edited channel and the operator has not left it (`isEditChannel`).
bool Is_Edit_Channel(Wizard_Mode mode);

// The stored settings of the edited or copied channel that the input page reads.
struct Stored_Channel {
    int sensor_type = 0;
    int sub_type = 0;
    int input_unit_type = 0;
    int input_voltage = 0;
    int decimal_places = 0;
    std::wstring channel_number{};  // "ChannenlNum": "5", "3 - 4", "D2"
    std::wstring math_channel{};    // "M1" ... "M16"
    std::wstring cha_scale{};       // the two linear scale factors of a math channel, as typed
    std::wstring chb_scale{};
};

// ---- Models and channel-number lists ----

// 16 analog inputs on models 2 and 4, 8 on every other value.
int Analog_Channel_Limit(int model);
bool Is_Known_Model(int model);

enum class Channel_List {
    Single,        // "1" ... one entry a terminal
    Sensor_Pairs,  // two-terminal sensors (RTD, thermistor): every pair of the model
    Strain_Pairs,  // strain gauges: only the pairs of a bridge block are offered
    Digital,       // "D1" ... "D4"
    Unchanged,     // the sensor keeps the list its input type built
};

struct Channel_Entry {
    std::wstring_view text;
    double height;
};

// The entries a list holds on a model; the analog lists stay empty while the model is unknown.
std::vector<Channel_Entry> Channel_Number_List(Channel_List list, int model);

// The list an input type builds when it is applied.
Channel_List Input_Type_Channel_List(int input_type);
// The list a sensor choice builds (Unchanged for strain gauges and digital inputs).
Channel_List Sensor_Channel_List(int input_type, int sensor_type, int sub_type);
// The pair flag a search for the next free channel of that sensor gets.
bool Sensor_Pair_Flag(int input_type, int sensor_type, int sub_type);

// Position of a stored channel-number text among the first `count` entries of the list; none
// when the text is not there.
std::optional<int> Find_Channel_Text(Channel_List list, int model, std::wstring_view text);
std::optional<int> Find_Math_Channel(std::wstring_view text);

// ---- Used-up kinds of input ----

enum class Used_Up {
    No,                      // go on with the chosen type
    Analog_To_Digital,       // message 15089, select Digital
    Digital_To_Temperature,  // message 15088, select Temperature
    Digital_To_Virtual,      // message 15088, switch to the virtual section
};

// Whether the chosen type still has a free input, counted from the slot table itself (slot
// 0-15 analog, 16-19 digital) so that no path that counts channels differently can let an
// extra channel in or keep a free one out. No check while a channel is edited.
Used_Up Check_Used_Up(int input_type, int model, bool editMode, std::span<const std::uint8_t, 20> slots);

// ---- Proposals ----

// What applying an input type proposes (sensor type and channel number).
struct Input_Type_Proposal {
    int sensor_type = -1;              // to select in `SensorType`; -1 leaves it
    bool next_free = false;            // select what the search for the next free channel returns
    bool pair_flag = false;            // the search's pair flag
    std::optional<int> channel_index;  // to select in `ChannelNumber`; none leaves it
    std::optional<int> editChannelNumber1;
    std::optional<int> editChannelNumber2;
};
Input_Type_Proposal Propose_For_Input_Type(int input_type, int model, Wizard_Mode mode,
                                           const Stored_Channel& stored);

// What a sensor choice selects in `SensorRange`; a strain gauge of a new channel may also move
// off a hidden half-bridge position.
struct Sub_Type_Proposal {
    std::optional<int> sensor_type;
    std::optional<int> sub_type;
};
Sub_Type_Proposal Propose_Sub_Type(int input_type, int sensor_type, Wizard_Mode mode,
                                   const Stored_Channel& stored);

// What a completed sub-type choice selects in `ChannelNumber`. The channel list is the one
// Sensor_Channel_List names (or the input type's, when Unchanged).
struct Sub_Type_Channel_Proposal {
    bool next_free = false;
    bool pair_flag = false;
    std::optional<int> channel_index;  // replaces the search's answer when set with next_free
    std::optional<int> editChannelNumber1;
    std::optional<int> editChannelNumber2;
};
Sub_Type_Channel_Proposal Propose_Channel_For_Sub_Type(int input_type, int sensor_type, int sub_type,
                                                       int model, Wizard_Mode mode, int editChannelNumber1,
                                                       const Stored_Channel& stored);

// ---- Presets of the data-range page ----

// The row of the preset matrix for a physical choice; null where the matrix has none
// (a digital sensor or frequency sub type outside the lists, an input type outside 0-4).
const Input_Preset* Input_Preset_Of(int input_type, int sensor_type, int sub_type);

enum class Unit_List_Look { Leave, Enabled, Greyed };

// What the data-range page receives for a physical choice.
struct Preset_Plan {
    const Input_Preset* row = nullptr;
    bool digital_input_texts = false;  // "0" to "250000"
    std::optional<int> unit_type;
    int decimal_places = 0;  // always entry 0 first, then this
    std::optional<int> sensor_type;
    std::optional<int> voltage_range;
    bool reselect_channel = false;
    std::optional<int> reselect_index;  // the stored channel among "1" ... "8"
    Range_Texts texts{};
    Unit_List_Look look = Unit_List_Look::Leave;
};
Preset_Plan Plan_Physical_Preset(int input_type, int sensor_type, int sub_type, Wizard_Mode mode,
                                 const Stored_Channel& stored);

// What the data-range and input pages receive for a virtual (math) channel.
struct Virtual_Plan {
    int unit_type = 0;
    std::wstring cha_scale, chb_scale;
    bool next_free = false;         // select the lowest free math slot
    std::optional<int> math_index;  // the edited channel's own slot
};
Virtual_Plan Plan_Virtual_Preset(Wizard_Mode mode, const Stored_Channel& stored);

// ---- Channel map ----

// "1" ... "16" for slots 0-15, "D1" ... "D4" for 16-19; empty outside.
std::wstring Slot_Label(int slot);
// "CH_" + label + "_Unconfigured" / "_Configured" / "_Selected".
std::wstring Map_State_Name(std::wstring_view label, Slot_State state);
std::wstring Math_State_Name(int math_slot, Slot_State state);

// Whether choice i of a `ChannelNumber` list of length L is already configured; the edited
// channel's own slots count as free. No selection (i < 0) is never taken.
bool Is_Choice_Taken(int input_type, int model, int list_length, int index,
                     std::span<const std::uint8_t, 20> slots, bool editMode, int editChannelNumber1,
                     int editChannelNumber2);
// The pair flag of the search for a replacement of a taken choice.
bool Replacement_Pair_Flag(int input_type, int model, int list_length);

// The slots a choice marks as selected on the map, and the terminal (1-16) the current-input
// note names; 0 when the choice writes no note.
struct Choice_Marks {
    std::vector<int> slots;
    int note_channel = 0;
};
Choice_Marks Marks_Of_Choice(int input_type, int model, int list_length, int index);

// What a choice in the math-channel list does.
struct Math_Choice {
    bool refused = false;           // message 15093
    bool select_next_free = false;  // select the lowest free math slot
    bool reselect_current = false;  // select the edited channel's own slot again
    std::optional<int> newVirtualChannelIndex;
};
Math_Choice Check_Math_Choice(int index, Wizard_Mode mode, int currentVirtualChannelIndex,
                              std::span<const std::uint8_t, 16> math_slots);

}  // namespace input_setup
