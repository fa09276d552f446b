#pragma once

// The channel list as the PC sees it: one row of 8-bit columns per list position, the PC's
// channel identifiers, and the keywords that address the columns. Pure data and conversions;
// the channel group fills and writes it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <variant>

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

// How a column is shown to the PC.
enum class Column_Form {
    As_Stored,
    Plus_One,  // the channel number: the PC counts from 1, a written value is stored unchanged
};

struct Channel_Keyword {
    std::string_view Key;
    std::variant<Text_Value Channel_Row::*, std::int32_t Channel_Row::*, float Channel_Row::*> Column;
    Column_Form Form = Column_Form::As_Stored;
    std::size_t Text_Length_Max = 0;  // texts only
    // The values a number column takes (both ends included), from the page that sets it or the
    // record that holds it; a written value outside them is refused and nothing of the request is
    // stored. Every number keyword names its own.
    double Min = 0;
    double Max = 0;
};

// The record's value ranges.
inline constexpr std::int32_t Input_Number_Max = 19;     // analogue 0-15, digital 16-19; -1 virtual
inline constexpr std::int32_t Decimal_Places_Max = 4;    // "None", "1" .. "4"
inline constexpr std::int32_t Sub_Type_Max = 17;         // the RTD's 18 variants; -1 none (voltage, current)
inline constexpr std::int32_t Input_Unit_Type_Max = 17;  // Temperature .. Custom Unit
inline constexpr std::int32_t Filter_Max = 5;            // None, 2, 5, 10, 20, 50
inline constexpr std::int32_t Colour_Max = 19;           // -1 none
inline constexpr std::int32_t Virtual_Number_Max = 15;   // M1 .. M16; -1 for a physical channel
// The data-range page: the largest unit list has 12 units (mass and volumetric flow), -1 where it
// shows none; 7 voltage input ranges, -1 for the other inputs.
inline constexpr std::int32_t Unit_Max = 11;
inline constexpr std::int32_t Input_Range_Max = 6;
// Its number boxes hold 10 characters, a sign allowed except in the K factor's (the scale).
inline constexpr double Typed_Number_Min = -999999999.0;
inline constexpr double Typed_Number_Max = 9999999999.0;
// The input-setup page: the reset time box holds 5 digits; the math channel's scale factors are
// refused beyond +-1000 (messages 15338 and 15339).
inline constexpr std::int32_t Reset_Time_Max = 99999;
inline constexpr double Math_Scale_Max = 1000.0;

inline constexpr Channel_Keyword Channel_Keywords[] = {
    {"CTYPE", &Channel_Row::Channel_Kind, Column_Form::As_Stored, 0, 0, 1},
    {"ITYPE", &Channel_Row::Input_Type, Column_Form::As_Stored, 0, 0, 4},
    {"STYPE", &Channel_Row::Sensor_Type, Column_Form::As_Stored, 0, 0, 3},
    {"SSTYP", &Channel_Row::Sub_Sensor_Type, Column_Form::As_Stored, 0, -1, Sub_Type_Max},
    {"MESTY", &Channel_Row::Sub_Sensor_Type, Column_Form::As_Stored, 0, -1, Sub_Type_Max},
    {"EXV", &Channel_Row::Sub_Sensor_Type, Column_Form::As_Stored, 0, -1, Sub_Type_Max},
    {"RCT", &Channel_Row::RCT, Column_Form::As_Stored, 0, 0, Reset_Time_Max},
    {"TRCT", &Channel_Row::RCT, Column_Form::As_Stored, 0, 0, Reset_Time_Max},
    {"RCTU", &Channel_Row::RCTU, Column_Form::As_Stored, 0, 0, 3},
    {"NAME", &Channel_Row::Name, Column_Form::As_Stored, Name_Length_Max},
    {"CPINO", &Channel_Row::Channel_Number, Column_Form::Plus_One, 0, -1, Input_Number_Max},
    {"CHIDA", &Channel_Row::Channel_Number, Column_Form::Plus_One, 0, -1, Input_Number_Max},
    {"CHIDB", &Channel_Row::Channel_Number, Column_Form::Plus_One, 0, -1, Input_Number_Max},
    {"IMIN", &Channel_Row::Input_Low, Column_Form::As_Stored, 0, Typed_Number_Min, Typed_Number_Max},
    {"IMAX", &Channel_Row::Input_High, Column_Form::As_Stored, 0, Typed_Number_Min, Typed_Number_Max},
    {"DMIN", &Channel_Row::Display_Low, Column_Form::As_Stored, 0, Typed_Number_Min, Typed_Number_Max},
    {"DMAX", &Channel_Row::Display_High, Column_Form::As_Stored, 0, Typed_Number_Min, Typed_Number_Max},
    {"GMIN", &Channel_Row::Graph_Low, Column_Form::As_Stored, 0, Typed_Number_Min, Typed_Number_Max},
    {"GMAX", &Channel_Row::Graph_High, Column_Form::As_Stored, 0, Typed_Number_Min, Typed_Number_Max},
    {"ZADJU", &Channel_Row::Zero_Adjust, Column_Form::As_Stored, 0, Typed_Number_Min, Typed_Number_Max},
    {"DECP", &Channel_Row::Decimal_Places, Column_Form::As_Stored, 0, 0, Decimal_Places_Max},
    {"IUTYP", &Channel_Row::Input_Unit_Type, Column_Form::As_Stored, 0, 0, Input_Unit_Type_Max},
    {"UTYPE", &Channel_Row::Unit_Type, Column_Form::As_Stored, 0, 0, 1},
    {"UNIT", &Channel_Row::Unit, Column_Form::As_Stored, 0, -1, Unit_Max},
    {"FILT", &Channel_Row::Filter, Column_Form::As_Stored, 0, 0, Filter_Max},
    {"LCLOR", &Channel_Row::Colour, Column_Form::As_Stored, 0, -1, Colour_Max},
    {"SCALE", &Channel_Row::Scale, Column_Form::As_Stored, 0, 0, Typed_Number_Max},
    {"CUNIT", &Channel_Row::Custom_Unit, Column_Form::As_Stored, Custom_Unit_Length_Max},
    {"IRANG", &Channel_Row::Input_Range, Column_Form::As_Stored, 0, -1, Input_Range_Max},
    {"AROPR", &Channel_Row::Operator, Column_Form::As_Stored, 0, 0, 3},
    {"CHALS", &Channel_Row::Scale_A, Column_Form::As_Stored, 0, -Math_Scale_Max, Math_Scale_Max},
    {"CHBLS", &Channel_Row::Scale_B, Column_Form::As_Stored, 0, -Math_Scale_Max, Math_Scale_Max},
    {"VCHNUM", &Channel_Row::Virtual_Channel_Number, Column_Form::As_Stored, 0, -1, Virtual_Number_Max},
};

// The low and high ends of a range the page takes as a pair (input, display and graph range): a
// write that leaves the low end above the high one is refused.
struct Range_Pair {
    float Channel_Row::*Low;
    float Channel_Row::*High;
};
inline constexpr Range_Pair Range_Pairs[] = {
    {&Channel_Row::Input_Low, &Channel_Row::Input_High},
    {&Channel_Row::Display_Low, &Channel_Row::Display_High},
    {&Channel_Row::Graph_Low, &Channel_Row::Graph_High},
};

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
