/*
 * Compares channel records field by field to decide whether a new list would still fill a running
 * log's columns as before. A record is judged against the one at the same place in the other list,
 * since the place ties a channel to its column. Texts count up to their terminator and fractions
 * at two decimals, so leftovers in an array or a trip through the channel file do not pass for a
 * change.
 */
#include "acq_engine/engine/Logged_Columns.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <type_traits>

namespace {

// Up to the terminator: what follows it in the array is no part of the text.
template <std::size_t N>
std::u16string_view Text(const char16_t (&field)[N]) {
    // With no terminator in the array the search stops at its end, and the view covers all N
    // characters without reading past them.
    return {field, static_cast<std::size_t>(std::find(field, field + N, u'\0') - field)};
}

int Count_Of(const Param_Store::Channel_Parameter_List& list) {
    // Keeps loops inside Records whatever the stored count says: -3 becomes 0, and a count above
    // the capacity becomes the capacity.
    return std::clamp<int>(list.Count, 0, static_cast<int>(Param_Store::Channel_Parameter_List::Capacity));
}

// Numbers as the channel file keeps them (two decimals): a list reloaded from the file measures
// what the list written to it did.
template <class T>
bool b_Same(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        // 2.499 and 2.5 both round to 250 hundredths and are the same; 2.49 gives 249 and differs.
        return std::llround(static_cast<double>(a) * 100.0) == std::llround(static_cast<double>(b) * 100.0);
    } else {
        return a == b;
    }
}

}  // namespace

// Apply_Settings in the sample processor also relies on this answer, to leave a channel's filter
// or counter running. A new record field that affects a measured value has to be compared here, or
// a change to it would go unnoticed in both places.
bool b_Measures_Alike(const Param_Store::Channel_Parameters& a, const Param_Store::Channel_Parameters& b) {
    return a.Channel_Type == b.Channel_Type && a.Input_Type == b.Input_Type &&
           a.Sensor_Type == b.Sensor_Type && a.Sub_Type == b.Sub_Type &&
           a.Channel_Number == b.Channel_Number && Text(a.Channel_Name) == Text(b.Channel_Name) &&
           Text(a.Source_Channel_A) == Text(b.Source_Channel_A) &&
           Text(a.Source_Channel_B) == Text(b.Source_Channel_B) && a.Math_Operator == b.Math_Operator &&
           a.Reset_Time == b.Reset_Time && a.Reset_Time_Unit == b.Reset_Time_Unit &&
           b_Same(a.Scale_A, b.Scale_A) && b_Same(a.Scale_B, b.Scale_B) &&
           a.Virtual_Channel_Number == b.Virtual_Channel_Number &&
           b_Same(a.Input_Range_Low, b.Input_Range_Low) && b_Same(a.Input_Range_High, b.Input_Range_High) &&
           b_Same(a.Display_Range_Low, b.Display_Range_Low) &&
           b_Same(a.Display_Range_High, b.Display_Range_High) &&
           b_Same(a.Graph_Range_Low, b.Graph_Range_Low) && b_Same(a.Graph_Range_High, b.Graph_Range_High) &&
           b_Same(a.Zero_Adjust, b.Zero_Adjust) && a.Decimal_Places == b.Decimal_Places &&
           a.Input_Unit_Type == b.Input_Unit_Type && a.Unit_Type == b.Unit_Type && a.Unit == b.Unit &&
           a.Filter == b.Filter && b_Same(a.Scale_Factor, b.Scale_Factor) && a.Input_Range == b.Input_Range &&
           Text(a.Custom_Unit) == Text(b.Custom_Unit);
}

bool b_Same_Name(const Param_Store::Channel_Parameters& a, const Param_Store::Channel_Parameters& b) {
    return Text(a.Channel_Name) == Text(b.Channel_Name);
}

bool b_Changes_Logged_Columns(const Param_Store::Channel_Parameter_List& logged,
                              const Param_Store::Channel_Parameter_List& next) {
    const int columns = Count_Of(logged);
    // Comes before the loop, which would otherwise compare slots past the new list's count, where
    // a deleted channel's record may still stand.
    if (Count_Of(next) < columns) return true;
    // Runs over the logged columns only, so channels added behind them are not looked at.
    for (int i = 0; i < columns; ++i) {
        if (!b_Measures_Alike(logged.Records[i], next.Records[i])) return true;
    }
    return false;
}
