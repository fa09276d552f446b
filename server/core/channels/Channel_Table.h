#pragma once

// The channel list as the PC sees it: one row of 8-bit columns per list position, the PC's
// channel identifiers, and the keywords that address the columns. Pure data and conversions;
// the channel group fills and writes it.

#include <array>
#include <cstddef>
#include <cstdint>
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
static_assert(Name_Length_Max + 1 == sizeof(Param_Store::Channel_Parameters::Channel_Name) / sizeof(char16_t));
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
};

inline constexpr Channel_Keyword Channel_Keywords[] = {
    {"CTYPE", &Channel_Row::Channel_Kind},
    {"ITYPE", &Channel_Row::Input_Type},
    {"STYPE", &Channel_Row::Sensor_Type},
    {"SSTYP", &Channel_Row::Sub_Sensor_Type},
    {"MESTY", &Channel_Row::Sub_Sensor_Type},
    {"EXV", &Channel_Row::Sub_Sensor_Type},
    {"RCT", &Channel_Row::RCT},
    {"TRCT", &Channel_Row::RCT},
    {"RCTU", &Channel_Row::RCTU},
    {"NAME", &Channel_Row::Name, Column_Form::As_Stored, Name_Length_Max},
    {"CPINO", &Channel_Row::Channel_Number, Column_Form::Plus_One},
    {"CHIDA", &Channel_Row::Channel_Number, Column_Form::Plus_One},
    {"CHIDB", &Channel_Row::Channel_Number, Column_Form::Plus_One},
    {"IMIN", &Channel_Row::Input_Low},
    {"IMAX", &Channel_Row::Input_High},
    {"DMIN", &Channel_Row::Display_Low},
    {"DMAX", &Channel_Row::Display_High},
    {"GMIN", &Channel_Row::Graph_Low},
    {"GMAX", &Channel_Row::Graph_High},
    {"ZADJU", &Channel_Row::Zero_Adjust},
    {"DECP", &Channel_Row::Decimal_Places},
    {"IUTYP", &Channel_Row::Input_Unit_Type},
    {"UTYPE", &Channel_Row::Unit_Type},
    {"UNIT", &Channel_Row::Unit},
    {"FILT", &Channel_Row::Filter},
    {"LCLOR", &Channel_Row::Colour},
    {"SCALE", &Channel_Row::Scale},
    {"CUNIT", &Channel_Row::Custom_Unit, Column_Form::As_Stored, Custom_Unit_Length_Max},
    {"IRANG", &Channel_Row::Input_Range},
    {"AROPR", &Channel_Row::Operator},
    {"CHALS", &Channel_Row::Scale_A},
    {"CHBLS", &Channel_Row::Scale_B},
    {"VCHNUM", &Channel_Row::Virtual_Channel_Number},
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
