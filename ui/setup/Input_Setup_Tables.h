#pragma once

// The lists and presets of the channel wizard's input page, as data: what each input type,
// sensor and sub type offers, which channel-number list a sensor occupies, what a new channel
// starts with on the data-range page, and the names of the channel map's visual states. The
// pages fill their combo boxes from these rows in this order; a stored channel keeps positions
// in these lists, so no row may move.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "ui/core/Program_Tables.h"

namespace input_setup {

// Positions of `InputType`; a stored channel keeps the position, never the text.
enum Input_Type : int { Temperature = 0, Strain_Gauge = 1, Voltage = 2, Current = 3, Digital = 4 };

// Sensor-type positions of the types that have sensors.
enum Temperature_Sensor : int { Thermocouple = 0, Thermistor = 1, Rtd = 2 };
enum Digital_Sensor : int { Frequency = 0, Totalizer = 1, Resettable_Counter = 2 };
// The half-bridge positions 0 and 1 are kept but never offered.
inline constexpr int Full_Bridge_100_Ohms = 2;

inline constexpr const auto& Input_Types = program_tables::Input_Kinds;

// One entry a page adds with `Utility_Manager::Add_ComboBox_Item`: the message ID of its text
// (empty for a blank entry) and its height. Height 0 or 1 keeps the entry's position without
// offering it, so a stored index still means the same entry; a collapsed entry is hidden too.
struct List_Entry {
    std::wstring_view id;
    double height;
    bool collapsed = false;
};

// ---- Sensor types per input type (Voltage and Current have none) ----

inline constexpr std::array<List_Entry, 3> Temperature_Sensors = {{
    {L"3205", 40.0},  // Thermocouple
    {L"3206", 40.0},  // Thermistor
    {L"3207", 40.0},  // RTD
}};
// Positions 0 and 1 stand for the half bridges (3217, 3218), which this device does not offer.
inline constexpr std::array<List_Entry, 4> Strain_Gauge_Sensors = {{
    {L"", 40.0, true},
    {L"", 40.0, true},
    {L"3219", 40.0},  // Full Bridge - 100 Ohms
    {L"3220", 40.0},  // Full Bridge - 350 Ohms
}};
inline constexpr std::array<List_Entry, 3> Digital_Sensors = {{
    {L"3221", 40.0},  // Frequency
    {L"3222", 40.0},  // Totalizer
    {L"3223", 40.0},  // Resettable Counter
}};

// The sensor-type list of an input type; empty for Voltage, Current and unknown types, whose
// list is left as it was.
std::span<const List_Entry> Sensor_Types_Of(int input_type);

// ---- Sub types (`SensorRange`) ----

inline constexpr std::array<List_Entry, 9> Thermocouple_Types = {{
    {L"3208", 40.0},  // J Type
    {L"3209", 40.0},  // K Type
    {L"3210", 40.0},  // T Type
    {L"3211", 40.0},  // E Type
    {L"3212", 40.0},  // R Type
    {L"3213", 40.0},  // S Type
    {L"3214", 40.0},  // B Type
    {L"3215", 40.0},  // C Type
    {L"3216", 40.0},  // N Type
}};
inline constexpr std::array<List_Entry, 2> Thermistor_Values = {{
    {L"3226", 40.0},  // 2252 Ohms
    {L"3227", 40.0},  // 10k Ohms
}};
// The two-wire entries are kept at height 0: channels stored with them still load.
inline constexpr std::array<List_Entry, 18> Rtd_Wirings = {{
    {L"3228", 0.0},   // 2W - PT100 0.00392
    {L"3229", 0.0},   // 2W - PT500 0.00392
    {L"3230", 0.0},   // 2W - PT1000 0.00392
    {L"3231", 40.0},  // 2,3W - PT100 0.00392
    {L"3232", 40.0},  // 2,3W - PT500 0.00392
    {L"3233", 40.0},  // 2,3W - PT1000 0.00392
    {L"3234", 40.0},  // 4W - PT100 0.00392
    {L"3235", 40.0},  // 4W - PT500 0.00392
    {L"3236", 40.0},  // 4W - PT1000 0.00392
    {L"3237", 0.0},   // 2W - PT100 0.00385
    {L"3238", 0.0},   // 2W - PT500 0.00385
    {L"3239", 0.0},   // 2W - PT1000 0.00385
    {L"3240", 40.0},  // 2,3W - PT100 0.00385
    {L"3241", 40.0},  // 2,3W - PT500 0.00385
    {L"3242", 40.0},  // 2,3W - PT1000 0.00385
    {L"3243", 40.0},  // 4W - PT100 0.00385
    {L"3244", 40.0},  // 4W - PT500 0.00385
    {L"3245", 40.0},  // 4W - PT1000 0.00385
}};
inline constexpr std::array<List_Entry, 3> Frequency_Measurements = {{
    {L"3268", 40.0},  // Frequency
    {L"3269", 0.0},   // Mass Flow Rate
    {L"3270", 40.0},  // Volumetric Flow Rate
}};
inline constexpr std::array<List_Entry, 4> Reset_Time_Units = {{
    {L"3264", 40.0},  // ms
    {L"3265", 40.0},  // sec
    {L"3266", 40.0},  // min
    {L"3267", 40.0},  // hr
}};
// A strain gauge's sub type is its excitation voltage.
inline constexpr std::array<List_Entry, 2> Excitation_Voltages = {{
    {L"3224", 40.0},  // 5V
    {L"3225", 40.0},  // 10V
}};

// How the stored sub type of an edited or copied channel is chosen (see Propose_Sub_Type).
enum class Sub_Type_Rule { Stored_When_Editing, Stored_When_Edit_Channel, Frequency, Strain_Gauge };

// The sub-type list a sensor choice builds. `refill` false: the list is left as it was (the
// totalizer hides it, the strain gauge's was filled with the input type).
struct Sub_Type_List {
    int input_type;
    int sensor_type;
    std::span<const List_Entry> entries;
    bool refill;
    int new_default;
    Sub_Type_Rule rule;
};

inline constexpr std::array<Sub_Type_List, 7> Sub_Type_Lists = {{
    {Temperature, Thermocouple, Thermocouple_Types, true, 0, Sub_Type_Rule::Stored_When_Edit_Channel},
    {Temperature, Thermistor, Thermistor_Values, true, 0, Sub_Type_Rule::Stored_When_Edit_Channel},
    {Temperature, Rtd, Rtd_Wirings, true, 3, Sub_Type_Rule::Stored_When_Editing},
    {Digital, Frequency, Frequency_Measurements, true, 0, Sub_Type_Rule::Frequency},
    {Digital, Resettable_Counter, Reset_Time_Units, true, 0, Sub_Type_Rule::Stored_When_Editing},
    {Digital, Totalizer, {}, false, 0, Sub_Type_Rule::Stored_When_Editing},
    {Strain_Gauge, -1, Excitation_Voltages, false, 0, Sub_Type_Rule::Strain_Gauge},
}};

// The row of a sensor choice; a strain gauge's row stands for every sensor type. Null for
// Voltage, Current and positions outside the lists.
const Sub_Type_List* Sub_Type_List_Of(int input_type, int sensor_type);

// ---- Channel-number texts ----

inline constexpr std::array<std::wstring_view, 16> Single_Channel_Texts = {
    L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10", L"11", L"12", L"13", L"14", L"15", L"16"};
inline constexpr std::array<std::wstring_view, 8> Pair_Channel_Texts = {
    L"1 - 2", L"3 - 4", L"5 - 6", L"7 - 8", L"9 - 10", L"11 - 12", L"13 - 14", L"15 - 16"};
inline constexpr std::array<std::wstring_view, 4> Digital_Channel_Texts = {L"D1", L"D2", L"D3", L"D4"};
inline constexpr std::array<std::wstring_view, 16> Math_Channel_Texts = {
    L"M1", L"M2",  L"M3",  L"M4",  L"M5",  L"M6",  L"M7",  L"M8",
    L"M9", L"M10", L"M11", L"M12", L"M13", L"M14", L"M15", L"M16"};

// A strain gauge needs a pair of terminals on one bridge block: on 16-input models the pairs
// "5 - 6", "7 - 8", "13 - 14" and "15 - 16" keep their positions at height 1.
inline constexpr std::array<double, 8> Strain_Gauge_Pair_Heights_16 = {40.0, 40.0, 1.0, 1.0,
                                                                       40.0, 40.0, 1.0, 1.0};

// ---- Data-range page: input unit types and visual states ----

inline constexpr std::array<std::wstring_view, 18> Input_Unit_Types = {
    L"3246",  // Temperature
    L"3247",  // Pressure
    L"3248",  // Force
    L"3249",  // Length
    L"3250",  // Area
    L"3251",  // Volume
    L"3252",  // Mass
    L"3253",  // Energy
    L"3254",  // Power
    L"3255",  // Velocity
    L"3256",  // Acceleration
    L"3257",  // Mass Flow Rate
    L"3258",  // Volumetric Flow Rate
    L"3259",  // Current
    L"3260",  // Voltage
    L"3261",  // Reactive Power
    L"3262",  // Apparent Power
    L"3263",  // Custom Unit
};
inline constexpr std::array<std::wstring_view, 3> Totalizer_Unit_Types = {
    L"3249",  // Length
    L"3251",  // Volume
    L"3255",  // Velocity
};

// The `RangeState` group of the data-range page.
inline constexpr std::array<std::wstring_view, 9> Range_States = {
    L"Temperature", L"Strain",  L"Voltage",      L"Current", L"Frequency",
    L"FlowRate",    L"Counter", L"ResetCounter", L"Virtual"};

// ---- Presets of `SetInputType` ----

// Which input-unit-type list the data-range page holds after the preset.
enum class Unit_List { Unchanged, Full, Totalizer };
// What becomes of the unit list's enabled state after the preset.
enum class Unit_List_Enable { Enable, Leave };

// The texts a new channel starts with; an empty view leaves the box as it is.
struct Range_Texts {
    std::wstring_view input_high, input_low, display_high, display_low, graph_high, graph_low, k_factor,
        zero_adjust;
};

// One row of the preset matrix. `sensor_type`/`sub_type` -1 match any. `label_id` empty keeps
// the label. `new_unit_type`, `new_decimal_places`, `new_sensor_type`, `new_voltage_range` -1
// leave that list alone for a new channel. The edit and copy columns restore the stored unit
// type except where a flag says more or less.
struct Input_Preset {
    int input_type;
    int sensor_type;
    int sub_type;
    std::wstring_view state;
    std::wstring_view label_id;
    bool writes_limits;
    float limit_low, limit_high;
    bool voltage_limits;  // the voltage range handler writes the limits
    Unit_List unit_list;
    Unit_List_Enable enable;
    bool greyed;  // the unit list is disabled at opacity 0.6
    // edit: restore the unit type only when the channel is also an edited channel
    bool edit_needs_edit_channel;
    bool edit_restores_unit;
    bool edit_reselects_channel;
    bool copy_restores_unit;
    bool copy_restores_decimals;
    bool restores_voltage_range;
    int new_unit_type;
    int new_decimal_places;
    int new_sensor_type;
    int new_voltage_range;
    Range_Texts new_texts;
    bool frequency_unit_handler;  // the unit handler runs right after relabelling
};

// Every digital input first gets the input range "0" to "250000".
inline constexpr std::wstring_view Digital_Input_High = L"250000";
inline constexpr std::wstring_view Digital_Input_Low = L"0";

// In the order of the preset matrix: the four analog types, then the digital sensor rows.
// clang-format off
inline constexpr std::array<Input_Preset, 9> Input_Presets = {{
    // type          sensor             sub  state            label                  limits  low     high     volt   units              enable                    grey   ednc   edu    edch   cpu    cpdp   volt   unit dp  sens volt  texts: inH       inL   dispH       dispL graphH      graphL kfac  zero   freq
    {Temperature,    -1,                -1,  L"Temperature",  L"CHN_DATA_TEXT_101",  false,  0.0f,   0.0f,    false, Unit_List::Full,      Unit_List_Enable::Enable, false, true,  true,  true,  true,  true,  false, 0,   -1, -1,  -1,   {L"",      L"",  L"",        L"",  L"",        L"",   L"",  L""},  false},
    {Strain_Gauge,   -1,                -1,  L"Strain",       L"CHN_DATA_TEXT_116",  true,   -500.0f, 10000.0f, false, Unit_List::Full,     Unit_List_Enable::Enable, false, false, true,  false, true,  false, false, 2,   1,  Full_Bridge_100_Ohms, -1,   {L"100", L"0", L"1000", L"0", L"", L"", L"", L""}, false},
    {Voltage,        -1,                -1,  L"Voltage",      L"CHN_DATA_TEXT_101",  false,  0.0f,   0.0f,    true,  Unit_List::Full,      Unit_List_Enable::Enable, false, false, true,  true,  true,  false, true,  14,  -1, -1,  0,   {L"",      L"",  L"",        L"",  L"",        L"",   L"",  L""},  false},
    {Current,        -1,                -1,  L"Current",      L"CHN_DATA_TEXT_101",  true,   -20.0f, 20.0f,   false, Unit_List::Full,      Unit_List_Enable::Enable, false, false, true,  true,  true,  false, false, 13,  -1, -1,  -1,   {L"20",    L"0", L"20",      L"0", L"20",      L"0",  L"",  L""},  false},
    {Digital,        Frequency,          0,  L"Frequency",    L"CHN_TEXT_116",       false,  0.0f,   0.0f,    false, Unit_List::Unchanged, Unit_List_Enable::Enable, false, false, true,  false, true,  false, false, -1,  -1, -1,  -1,   {L"",      L"",  L"",        L"",  L"",        L"",   L"",  L""},  true},
    {Digital,        Frequency,          1,  L"FlowRate",     L"CHN_DATA_TEXT_101",  false,  0.0f,   0.0f,    false, Unit_List::Full,      Unit_List_Enable::Enable, false, false, true,  false, true,  false, false, 11,  -1, -1,  -1,   {L"",      L"",  L"500",     L"0", L"500",     L"0",  L"1", L"0"},  false},
    {Digital,        Frequency,          2,  L"FlowRate",     L"CHN_DATA_TEXT_101",  false,  0.0f,   0.0f,    false, Unit_List::Full,      Unit_List_Enable::Enable, false, false, true,  false, true,  false, false, 12,  -1, -1,  -1,   {L"",      L"",  L"500",     L"0", L"500",     L"0",  L"1", L"0"},  false},
    {Digital,        Totalizer,         -1,  L"Counter",      L"",                   false,  0.0f,   0.0f,    false, Unit_List::Totalizer, Unit_List_Enable::Leave,  true,  false, true,  false, true,  false, false, 1,   -1, -1,  -1,   {L"",      L"",  L"1000",    L"0", L"1000",    L"0",  L"1", L"0"},  false},
    {Digital,        Resettable_Counter, -1, L"ResetCounter", L"",                   false,  0.0f,   0.0f,    false, Unit_List::Unchanged, Unit_List_Enable::Enable, false, false, false, false, false, false, false, -1,  -1, -1,  -1,   {L"",      L"",  L"1000000", L"0", L"1000000", L"0",  L"",  L""},  false},
}};
// clang-format on

// ---- Channel map ----

enum class Slot_State { Unconfigured, Configured, Selected };

// ARGB fills of a slot's dot and icon in each state.
struct Slot_Look {
    Slot_State state;
    std::wstring_view suffix;
    std::uint32_t dot;
    std::uint32_t icon;
};
inline constexpr std::array<Slot_Look, 3> Slot_Looks = {{
    {Slot_State::Unconfigured, L"_Unconfigured", 0xFFFFFFFFu, 0xFF015EABu},
    {Slot_State::Configured, L"_Configured", 0xFF015EABu, 0xFFFFFFFFu},
    {Slot_State::Selected, L"_Selected", 0xFFFFA500u, 0xFF015EABu},
}};

}  // namespace input_setup
