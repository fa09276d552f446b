/*
 * Converts channel settings between the stored parameter record and the row form used by the
 * channel table, and looks up channel keywords by key. Reading builds a fresh row from a record,
 * narrowing its text on the way. Writing goes into a record the caller already holds, so whatever
 * it does not assign keeps its previous value. The two conversions mirror each other's field names
 * and the flipped channel kind, so a change to a mapping in one needs the same change in the
 * other.
 */
#include "server/core/channels/Channel_Table.h"

#include <span>

#include "server/core/channels/Narrow_Text.h"

namespace server::channels {

const Channel_Keyword* Find_Channel_Keyword(std::string_view key) {
    return Find_Binding(std::span<const Channel_Keyword>(Channel_Keywords), key);
}

Channel_Row Row_From_Record(const Param_Store::Channel_Parameters& record) {
    Channel_Row row;
    // The two sides number the kind in opposite ways: record type 0 becomes kind 1, and any other
    // type becomes kind 0. A record type of 2 would therefore come back as 1 after a round trip.
    row.Channel_Kind = record.Channel_Type == 0 ? 1 : 0;
    row.Input_Type = record.Input_Type;
    row.Sensor_Type = record.Sensor_Type;
    row.Sub_Sensor_Type = record.Sub_Type;
    row.RCT = record.Reset_Time;
    row.RCTU = record.Reset_Time_Unit;
    Narrow_Record_Text(record.Channel_Name, row.Name);
    row.Channel_Number = record.Channel_Number;
    row.Input_Low = record.Input_Range_Low;
    row.Input_High = record.Input_Range_High;
    row.Display_Low = record.Display_Range_Low;
    row.Display_High = record.Display_Range_High;
    row.Graph_Low = record.Graph_Range_Low;
    row.Graph_High = record.Graph_Range_High;
    row.Zero_Adjust = record.Zero_Adjust;
    row.Decimal_Places = record.Decimal_Places;
    row.Input_Unit_Type = record.Input_Unit_Type;
    row.Unit_Type = record.Unit_Type;
    row.Unit = record.Unit;
    row.Filter = record.Filter;
    row.Colour = record.Color_Index;
    row.Scale = record.Scale_Factor;
    Narrow_Record_Text(record.Custom_Unit, row.Custom_Unit);
    row.Input_Range = record.Input_Range;
    row.Operator = record.Math_Operator;
    row.Scale_A = record.Scale_A;
    row.Scale_B = record.Scale_B;
    row.Virtual_Channel_Number = record.Virtual_Channel_Number;
    // Display_Groups must not exceed the length of either array, since the index is not checked
    // here.
    for (std::size_t g = 0; g < Display_Groups; ++g) row.Groups[g] = record.Channel_Group[g];
    return row;
}

// Returns false when a text that had to be rewritten did not fit; the numeric fields have been
// assigned by then, so a false result does not mean the record is unchanged.
bool Record_From_Row(const Channel_Row& row, Param_Store::Channel_Parameters& record) {
    record.Channel_Type = row.Channel_Kind == 0 ? 1 : 0;
    record.Input_Type = row.Input_Type;
    record.Sensor_Type = row.Sensor_Type;
    record.Sub_Type = row.Sub_Sensor_Type;
    record.Reset_Time = row.RCT;
    record.Reset_Time_Unit = row.RCTU;
    record.Channel_Number = row.Channel_Number;
    record.Input_Range_Low = row.Input_Low;
    record.Input_Range_High = row.Input_High;
    record.Display_Range_Low = row.Display_Low;
    record.Display_Range_High = row.Display_High;
    record.Graph_Range_Low = row.Graph_Low;
    record.Graph_Range_High = row.Graph_High;
    record.Zero_Adjust = row.Zero_Adjust;
    record.Decimal_Places = row.Decimal_Places;
    record.Input_Unit_Type = row.Input_Unit_Type;
    record.Unit_Type = row.Unit_Type;
    record.Unit = row.Unit;
    record.Filter = row.Filter;
    record.Color_Index = row.Colour;
    record.Scale_Factor = row.Scale;
    record.Input_Range = row.Input_Range;
    record.Math_Operator = row.Operator;
    record.Scale_A = row.Scale_A;
    record.Scale_B = row.Scale_B;
    record.Virtual_Channel_Number = row.Virtual_Channel_Number;
    bool fits = true;
    // Text is widened only when the record does not already show the row's text, which leaves the
    // stored characters untouched otherwise.
    if (!Shows_Record_Text(record.Channel_Name, row.Name.View()))
        fits = Widen_Record_Text(row.Name.View(), record.Channel_Name) && fits;
    if (!Shows_Record_Text(record.Custom_Unit, row.Custom_Unit.View()))
        fits = Widen_Record_Text(row.Custom_Unit.View(), record.Custom_Unit) && fits;
    return fits;
}

}  // namespace server::channels
