#pragma once

// The channel list as the PC sees it: one row of 8-bit columns per list position, the PC's
// channel identifiers, and the keywords that address the columns. Pure data and conversions;
// the channel group fills and writes it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "common/Device_Models.h"
#include "server/core/Item_Readers.h"
#include "server/core/Server_State.h"
#include "settings/channels/Channel_Parameters.h"

namespace server::channels {

// Every slot of the settings library's list has its row, so no stored channel is out of reach.
inline constexpr std::size_t Channel_Positions = Server_State::Channel_Positions;
static_assert(Channel_Positions == Param_Store::Channel_Parameter_List::Capacity);

// The longest texts the record fields hold, terminator excluded.
inline constexpr std::size_t Name_Length_Max = 34;
inline constexpr std::size_t Custom_Unit_Length_Max = 19;
static_assert(Name_Length_Max + 1 ==
              sizeof(Param_Store::Channel_Parameters::Channel_Name) / sizeof(char16_t));
static_assert(Custom_Unit_Length_Max + 1 ==
              sizeof(Param_Store::Channel_Parameters::Custom_Unit) / sizeof(char16_t));

inline constexpr std::size_t Display_Groups = 4;

// One channel's columns, each mirroring one field of the channel record.
struct Channel_Row {
    std::int32_t Channel_Kind = 0;  // 1 when the record's kind flag is 0, else 0
    std::int32_t Input_Type = 0;
    std::int32_t Sensor_Type = 0;
    std::int32_t Sub_Sensor_Type = 0;
    std::int32_t RCT = 0;
    std::int32_t RCTU = 0;
    Text_Value Name;
    std::int32_t Channel_Number = 0;  // as stored, counted from 0
    float Input_Low = 0.0f;
    float Input_High = 0.0f;
    float Display_Low = 0.0f;
    float Display_High = 0.0f;
    float Graph_Low = 0.0f;
    float Graph_High = 0.0f;
    float Zero_Adjust = 0.0f;
    std::int32_t Decimal_Places = 0;
    std::int32_t Input_Unit_Type = 0;
    std::int32_t Unit_Type = 0;
    std::int32_t Unit = 0;
    std::int32_t Filter = 0;
    std::int32_t Colour = 0;
    float Scale = 0.0f;
    Text_Value Custom_Unit;
    std::int32_t Input_Range = 0;
    std::int32_t Operator = 0;
    float Scale_A = 0.0f;
    float Scale_B = 0.0f;
    std::int32_t Virtual_Channel_Number = 0;
    std::array<std::uint8_t, Display_Groups> Groups{};  // read by the group listing only
};

struct Channel_Table {
    // PC identifiers by list position; 0 where none is assigned. Kept across reloads.
    std::array<std::uint32_t, Channel_Positions> IDs{};
    std::array<Channel_Row, Channel_Positions> Rows{};
    std::size_t Count = 0;
};

// What a channel's values are checked against besides the row itself.
struct Channel_Context {
    // Analogue inputs of the model (common/Device_Models.h), the largest model's while the engine
    // has not reported its model (no channel is refused only because the model is not known yet).
    int Analog_Inputs = device_models::Largest_Input_Count;
};

// Whether the row's value of a column is one the channel wizard could store for it, read with
// the rest of the row (the channel's kind, input type, sensor, input range and unit).
using Channel_Rule = bool (*)(const Channel_Row& row, const Channel_Context& context);

// What the channel group does with a keyword besides reading it.
struct Channel_Use {
    // Numbers only: a written value the rule refuses is refused with the whole request. Checked
    // once the request is read, with the rest of the channel.
    Channel_Rule Rule = nullptr;
    // The column shapes the channel (its kind, input, sensor, input or unit list): a write of it
    // checks every column of the row and the channel map again.
    bool Shapes_Channel = false;
};
using Channel_Keyword = Item_Binding<Channel_Row, Channel_Use>;

// The wizard's limits that the rules use.
inline constexpr std::int32_t Decimal_Places_Max = 4;    // "None", "1" .. "4"
inline constexpr std::int32_t Input_Unit_Type_Max = 17;  // Temperature .. Custom Unit
inline constexpr std::int32_t Filter_Max = 5;            // None, 2, 5, 10, 20, 50
inline constexpr std::int32_t Colour_Max = 19;           // the record's 20 colours
inline constexpr std::int32_t Math_Channels = 16;        // M1 .. M16
inline constexpr std::int32_t First_Digital_Input = 16;  // D1 .. D4 are inputs 16-19
inline constexpr std::int32_t Digital_Inputs = 4;
// The data-range page's number boxes hold 10 characters: nine digits and a sign, the same reach
// on both sides of zero.
inline constexpr double Typed_Number_Min = -999999999.0;
inline constexpr double Typed_Number_Max = 999999999.0;
// The input-setup page: the reset time box holds 5 digits; the math channel's scale factors are
// refused beyond +-1000 (messages 15338 and 15339).
inline constexpr std::int32_t Reset_Time_Max = 99999;
inline constexpr double Math_Scale_Max = 1000.0;

// The rules of the wizard's lists and boxes (Channel_Rules.cpp).
namespace rules {
bool Kind(const Channel_Row&, const Channel_Context&);
bool Input_Type(const Channel_Row&, const Channel_Context&);
bool Sensor_Type(const Channel_Row&, const Channel_Context&);
bool Sub_Type(const Channel_Row&, const Channel_Context&);
bool Reset_Time(const Channel_Row&, const Channel_Context&);
bool Reset_Time_Unit(const Channel_Row&, const Channel_Context&);
bool Input_Number(const Channel_Row&, const Channel_Context&);
bool Input_Range(const Channel_Row&, const Channel_Context&);
bool Display_Range(const Channel_Row&, const Channel_Context&);
bool Graph_Range(const Channel_Row&, const Channel_Context&);
bool Zero_Adjust(const Channel_Row&, const Channel_Context&);
bool Decimal_Places(const Channel_Row&, const Channel_Context&);
bool Input_Unit_Type(const Channel_Row&, const Channel_Context&);
bool Unit_Type(const Channel_Row&, const Channel_Context&);
bool Unit(const Channel_Row&, const Channel_Context&);
bool Filter(const Channel_Row&, const Channel_Context&);
bool Colour(const Channel_Row&, const Channel_Context&);
bool K_Factor(const Channel_Row&, const Channel_Context&);
bool Voltage_Range(const Channel_Row&, const Channel_Context&);
bool Operator(const Channel_Row&, const Channel_Context&);
bool Math_Scale_A(const Channel_Row&, const Channel_Context&);
bool Math_Scale_B(const Channel_Row&, const Channel_Context&);
bool Math_Number(const Channel_Row&, const Channel_Context&);

// The texts, checked as they are read: as the record holds them (UTF-16 units within its field),
// and a name as the screen shows it.
bool Name(const Channel_Row& row);
bool Custom_Unit(const Channel_Row& row);
}  // namespace rules

// The rules bound a channel's numbers: their binding's ends are what the column's type holds.
inline constexpr double Any_Integer_Low = std::numeric_limits<std::int32_t>::min();
inline constexpr double Any_Integer_High = std::numeric_limits<std::int32_t>::max();
inline constexpr double Any_Decimal_Low = -std::numeric_limits<float>::max();
inline constexpr double Any_Decimal_High = std::numeric_limits<float>::max();

namespace keyword_rows {
inline constexpr auto Read_Write = Item_Access::Read_Write;

// A number of the row, bound by its rule; `shapes` for a column that shapes the channel.
template <class Value>
constexpr Channel_Keyword Number(std::string_view key, Value Channel_Row::*column, Channel_Rule rule,
                                 bool shapes = false, Item_Form form = Item_Form::As_Stored) {
    constexpr bool decimal = std::is_same_v<Value, float>;
    return Channel_Keyword(key, column, decimal ? Any_Decimal_Low : Any_Integer_Low,
                           decimal ? Any_Decimal_High : Any_Integer_High, Read_Write,
                           Channel_Use{rule, shapes}, nullptr, form);
}
// The channel's number as the PC counts it, from 1.
constexpr Channel_Keyword Input(std::string_view key) {
    return Number(key, &Channel_Row::Channel_Number, rules::Input_Number, true, Item_Form::Plus_One);
}
}  // namespace keyword_rows

// clang-format off
inline constexpr Channel_Keyword Channel_Keywords[] = {
    keyword_rows::Number("CTYPE", &Channel_Row::Channel_Kind, rules::Kind, true),
    keyword_rows::Number("ITYPE", &Channel_Row::Input_Type, rules::Input_Type, true),
    keyword_rows::Number("STYPE", &Channel_Row::Sensor_Type, rules::Sensor_Type, true),
    keyword_rows::Number("SSTYP", &Channel_Row::Sub_Sensor_Type, rules::Sub_Type, true),
    keyword_rows::Number("MESTY", &Channel_Row::Sub_Sensor_Type, rules::Sub_Type, true),
    keyword_rows::Number("EXV", &Channel_Row::Sub_Sensor_Type, rules::Sub_Type, true),
    keyword_rows::Number("RCT", &Channel_Row::RCT, rules::Reset_Time),
    keyword_rows::Number("TRCT", &Channel_Row::RCT, rules::Reset_Time),
    keyword_rows::Number("RCTU", &Channel_Row::RCTU, rules::Reset_Time_Unit),
    {"NAME", &Channel_Row::Name, Text_Value::Capacity, Item_Access::Read_Write, {}, rules::Name},
    keyword_rows::Input("CPINO"),
    keyword_rows::Input("CHIDA"),
    keyword_rows::Input("CHIDB"),
    keyword_rows::Number("IMIN", &Channel_Row::Input_Low, rules::Input_Range),
    keyword_rows::Number("IMAX", &Channel_Row::Input_High, rules::Input_Range),
    keyword_rows::Number("DMIN", &Channel_Row::Display_Low, rules::Display_Range),
    keyword_rows::Number("DMAX", &Channel_Row::Display_High, rules::Display_Range),
    keyword_rows::Number("GMIN", &Channel_Row::Graph_Low, rules::Graph_Range),
    keyword_rows::Number("GMAX", &Channel_Row::Graph_High, rules::Graph_Range),
    keyword_rows::Number("ZADJU", &Channel_Row::Zero_Adjust, rules::Zero_Adjust),
    keyword_rows::Number("DECP", &Channel_Row::Decimal_Places, rules::Decimal_Places),
    keyword_rows::Number("IUTYP", &Channel_Row::Input_Unit_Type, rules::Input_Unit_Type, true),
    keyword_rows::Number("UTYPE", &Channel_Row::Unit_Type, rules::Unit_Type, true),
    keyword_rows::Number("UNIT", &Channel_Row::Unit, rules::Unit),
    keyword_rows::Number("FILT", &Channel_Row::Filter, rules::Filter),
    keyword_rows::Number("LCLOR", &Channel_Row::Colour, rules::Colour),
    keyword_rows::Number("SCALE", &Channel_Row::Scale, rules::K_Factor),
    {"CUNIT", &Channel_Row::Custom_Unit, Text_Value::Capacity, Item_Access::Read_Write, {}, rules::Custom_Unit},
    keyword_rows::Number("IRANG", &Channel_Row::Input_Range, rules::Voltage_Range, true),
    keyword_rows::Number("AROPR", &Channel_Row::Operator, rules::Operator),
    keyword_rows::Number("CHALS", &Channel_Row::Scale_A, rules::Math_Scale_A),
    keyword_rows::Number("CHBLS", &Channel_Row::Scale_B, rules::Math_Scale_B),
    keyword_rows::Number("VCHNUM", &Channel_Row::Virtual_Channel_Number, rules::Math_Number, true),
};
// clang-format on
static_assert(std::size(Channel_Keywords) <= 64, "the reader reports the rows a request reached in 64 bits");

// A number keyword without its rule would store whatever the PC sends: the table does not build.
consteval bool Every_Number_Keyword_Has_Its_Rule() {
    for (const auto& keyword : Channel_Keywords) {
        if (!keyword.Is_Text() && keyword.Also.Rule == nullptr) return false;
    }
    return true;
}
static_assert(Every_Number_Keyword_Has_Its_Rule());

// Inputs 0-19 (analogue, then the four digital ones) and the math channels M1-M16 after them: a
// place the channel map shows, which two channels never share.
inline constexpr std::size_t Channel_Map_Places = 20 + Math_Channels;
inline constexpr int No_Place = -1;
// The places a channel takes on the map: a pair of inputs for a strain gauge, a thermistor and a
// three- or four-wire RTD, one input or one math channel for the others; No_Place for unused
// entries (and for a number outside the map).
std::array<int, 2> Map_Places(const Channel_Row& row);

// What the wizard proposes for a new channel's ranges of its input: the data-range page's
// texts as its input choice and unit leave them.
struct Proposed_Ranges {
    float Input_Low, Input_High, Display_Low, Display_High;
};
Proposed_Ranges Propose_Ranges(const Channel_Row& row);

// The factor that takes a value from the input's own unit, in which the input range is (mV on the
// ±50 mV and ±100 mV ranges, V on the others, mA for a current), into the channel's unit, in which
// its value, display and graph range and limits are: 1 but for a voltage or current channel of
// its own quantity (voltage 14, current 13) in another unit of that quantity.
[[nodiscard]] double Input_To_Channel_Unit(const Channel_Row& row);
// The quantity the row's input measures, as the wizard proposes a unit for it: the unit family
// (0 temperature, 2 a strain gauge's force, 11 and 12 a pulse input's flows, 13 current, 14
// voltage), or a frequency's or a totalizer's list of its own; none (-1) for a math channel and a
// resettable counter, which show no proposed unit.
[[nodiscard]] std::int32_t Own_Quantity(const Channel_Row& row);
// A channel given no unit: its own quantity's unit as the wizard proposes it for a new channel: a
// voltage or current in the input's own unit (mV or V by the voltage range, mA), a strain gauge
// in N, a flow in its family's first metric unit, a totalizer's volume in its first metric unit, a
// frequency in Hz; a temperature in the record's first unit, °F. Never another quantity's unit.
void Give_Quantity_Unit(Channel_Row& row);

// Whether a value of one row is in the unit and on the scale of the other's, so that an alarm's
// limits or a threshold's levels set for one compare alike with the other: the same kind, input,
// sensor and its type, voltage range and unit; a unit of its own the same text; a pulse input
// the same K factor; a math channel the same operation and sources; and for all but a
// temperature (whose value is the temperature, only held within the display range) the same
// input and display range, on which the value is put.
[[nodiscard]] bool Same_Unit_And_Scale(const Channel_Row& a, const Channel_Row& b);

// The keyword's row in the table (compared without regard to case), or null.
const Channel_Keyword* Find_Channel_Keyword(std::string_view key);

// The columns of a stored record.
Channel_Row Row_From_Record(const Param_Store::Channel_Parameters& record);
// Writes the columns into the record. A text column that still shows the record's text leaves
// the record's text as it is; the fields no column holds are not touched. False when a text
// does not fit its field (the record is then partly written and must not be stored).
[[nodiscard]] bool Record_From_Row(const Channel_Row& row, Param_Store::Channel_Parameters& record);

// Name lists of the list codes.
inline constexpr std::string_view Channel_Kind_Names[] = {"Physical Channel", "Virtual Channel"};
inline constexpr std::string_view Input_Type_Names[] = {"Temperature", "Strain Gauge", "Digital"};
inline constexpr std::size_t Sensor_Type_Name_Count = 5;  // all empty

}  // namespace server::channels
