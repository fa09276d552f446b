// What the channel wizard could store for each column of a channel: its lists as each input
// type, sensor and unit build them, the range rules of its Save, the channel map, and the ranges
// its data-range page proposes for a new channel. A PC's channel is held to the same.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "server/core/channels/Channel_Table.h"
#include "server/core/channels/Narrow_Text.h"
#include "settings/channels/Channel_Units.h"
#include "settings/users/Credentials.h"

namespace server::channels {

namespace {

// The wizard's positions of the input types and sensors.
enum Input_Type : std::int32_t { Temperature = 0, Strain_Gauge = 1, Voltage = 2, Current = 3, Digital = 4 };
enum Temperature_Sensor : std::int32_t { Thermocouple = 0, Thermistor = 1, Rtd = 2 };
enum Digital_Sensor : std::int32_t { Frequency = 0, Totalizer = 1, Resettable_Counter = 2 };

bool Within(double value, double low, double high) { return value >= low && value <= high; }

bool Is_Physical(const Channel_Row& row) { return row.Channel_Kind == 0; }

// The three- and four-wire RTDs (the two-wire entries keep their positions but are not offered).
bool Is_Offered_Rtd(std::int32_t sub_type) { return Within(sub_type, 3, 8) || Within(sub_type, 12, 17); }

// The channels that take two neighbouring inputs.
bool Uses_Pair(const Channel_Row& row) {
    if (row.Input_Type == Strain_Gauge) return true;
    if (row.Input_Type != Temperature) return false;
    return row.Sensor_Type == Thermistor || (row.Sensor_Type == Rtd && Is_Offered_Rtd(row.Sub_Sensor_Type));
}

// The seven voltage input ranges in the entry's own unit: millivolts for the first two.
struct Range_Ends {
    float Low, High;
};
constexpr Range_Ends Voltage_Ranges[] = {{-50, 50}, {-100, 100}, {-1, 1},  {-5, 5},
                                         {-10, 10}, {-20, 20},   {-50, 50}};
constexpr Range_Ends Current_Limits = {-20, 20};
constexpr Range_Ends Strain_Gauge_Limits = {-500, 10000};

// Units of the families 0-16 of the input unit type list, English and Metric.
struct Unit_Counts {
    std::int32_t English, Metric;
};
constexpr Unit_Counts Family_Units[] = {
    {2, 2},   {3, 5},   {1, 1},  {4, 4},  {4, 4}, {7, 6}, {3, 4}, {1, 3}, {1, 4},
    {11, 10}, {11, 10}, {12, 9}, {9, 12}, {3, 3}, {3, 3}, {4, 4}, {4, 4},
};
constexpr std::int32_t Custom_Unit_Family = 17;
// A totalizer's family list holds Length, Volume and Velocity.
constexpr std::int32_t Totalizer_Families[] = {3, 5, 9};
// A frequency's units: Hz, KHz, MHz (kept at its position, never offered), RPM, RPH.
constexpr std::int32_t Frequency_Units = 5;
constexpr std::int32_t Hidden_Frequency_Unit = 2;
// The reset time units: ms, sec, min, hr.
constexpr std::int32_t Reset_Time_Units = 4;
constexpr std::int32_t Colours = Colour_Max + 1;
constexpr std::int32_t Operators = 4;  // "+", "-", "*", "/"
constexpr std::int32_t Largest_Unit_List = 12;

bool Unit_In_Family(std::int32_t family, std::int32_t system, std::int32_t unit) {
    if (!Within(family, 0, static_cast<double>(std::size(Family_Units)) - 1) || !Within(system, 0, 1))
        return false;
    const Unit_Counts counts = Family_Units[family];
    return Within(unit, 0, (system == 1 ? counts.Metric : counts.English) - 1);
}

// Compared as the column holds them: an end typed in full rounds as a value does.
bool Typed(float value) {
    return value >= static_cast<float>(Typed_Number_Min) && value <= static_cast<float>(Typed_Number_Max);
}

// Fixed temperature ranges in degrees Fahrenheit: thermocouples J, K, T, E, R, S, B, C, N.
constexpr Range_Ends Thermocouple_Ranges[] = {{-328, 2012}, {-328, 2498}, {-328, 752},
                                              {-328, 1832}, {32, 3200},   {32, 3200},
                                              {932, 3308},  {32, 4199},   {-148, 2372}};
constexpr Range_Ends Thermistor_Range = {-58, 302};
constexpr Range_Ends Rtd_Range = {-328, 1562};
// Where the page's range computation starts: also a math channel's "+" and "-", whose source
// channels the PC does not name.
constexpr Range_Ends Start_Range = {-200, 1100};
constexpr Range_Ends Math_Product_Range = {0, 100};
constexpr float Digital_Input_High = 250000;

// The temperature's unit: English "°F", "°R"; Metric "°C", "K".
float Fahrenheit_To(const Channel_Row& row, float fahrenheit) {
    const bool second = row.Unit == 1;
    if (row.Unit_Type == 1) {
        const float celsius = (fahrenheit - 32.0f) / 1.8f;
        return second ? celsius + 273.15f : celsius;
    }
    return second ? fahrenheit + 459.67f : fahrenheit;
}

// A frequency in Hz in the unit the channel shows.
float Hertz_To(const Channel_Row& row, float hertz) {
    switch (row.Unit) {
        case 1: return hertz / 1000.0f;
        case 2: return hertz / 1000000.0f;
        case 3: return hertz * 60.0f;
        case 4: return hertz * 3600.0f;
        default: return hertz;
    }
}

// The quantities whose unit the engine converts a reading into, and their lists' places (the
// same in both systems): mV, V, kV and mA, A, kA.
constexpr std::int32_t Current_Quantity = 13;
constexpr std::int32_t Voltage_Quantity = 14;
// The quantities the wizard proposes for a new channel of the other inputs (Metric, the list's
// first unit): temperature, a strain gauge's force, the flows of a pulse input; a totalizer's
// volume (its place in the totalizer's own family list); a frequency's own list.
constexpr std::int32_t Temperature_Quantity = 0;
constexpr std::int32_t Force_Quantity = 2;
constexpr std::int32_t Mass_Flow_Quantity = 11;
constexpr std::int32_t Volume_Flow_Quantity = 12;
constexpr std::int32_t Totalizer_Volume = 1;
constexpr std::int32_t Frequency_Quantity = 100;
constexpr std::int32_t Totalizer_Quantity = 101;
constexpr std::int32_t No_Own_Quantity = -1;
constexpr std::int32_t Milli = 0, Base = 1;
constexpr std::int32_t Metric_System = 1;
constexpr std::int32_t Millivolt_Ranges = 2;  // ±50 mV and ±100 mV, the first two ranges

// The page writes a computed range with the channel's decimal places, half away from zero.
float Rounded(float value, std::int32_t decimals) {
    const double scale = std::pow(10.0, Within(decimals, 0, Decimal_Places_Max) ? decimals : 0);
    return static_cast<float>(std::round(static_cast<double>(value) * scale) / scale);
}

}  // namespace

namespace rules {

bool Kind(const Channel_Row& row, const Channel_Context&) { return Within(row.Channel_Kind, 0, 1); }

bool Input_Type(const Channel_Row& row, const Channel_Context&) { return Within(row.Input_Type, 0, 4); }

bool Sensor_Type(const Channel_Row& row, const Channel_Context&) {
    const std::int32_t s = row.Sensor_Type;
    if (!Is_Physical(row)) return Within(s, -1, 3);  // the hidden list keeps what it last held
    switch (row.Input_Type) {
        case Temperature: return Within(s, Thermocouple, Rtd);
        case Strain_Gauge: return Within(s, 2, 3);  // the full bridges; the half bridges are not offered
        case Voltage:
        case Current: return Within(s, -1, 0);  // no sensor list
        case Digital: return Within(s, Frequency, Resettable_Counter);
        default: return false;
    }
}

bool Sub_Type(const Channel_Row& row, const Channel_Context&) {
    const std::int32_t sub = row.Sub_Sensor_Type;
    if (!Is_Physical(row)) return Within(sub, -1, 17);
    switch (row.Input_Type) {
        case Temperature:
            if (row.Sensor_Type == Thermocouple) return Within(sub, 0, 8);
            if (row.Sensor_Type == Thermistor) return Within(sub, 0, 1);
            return row.Sensor_Type == Rtd && Is_Offered_Rtd(sub);
        case Strain_Gauge: return Within(sub, 0, 1);  // the excitation, 5 V or 10 V
        case Voltage:
        case Current: return Within(sub, -1, 0);
        case Digital:
            // Frequency, or a volumetric flow rate (the mass flow rate is not offered).
            if (row.Sensor_Type == Frequency) return sub == 0 || sub == 2;
            if (row.Sensor_Type == Totalizer) return Within(sub, -1, 2);  // the list stays hidden
            return Within(sub, 0, Reset_Time_Units - 1);
        default: return false;
    }
}

bool Reset_Time(const Channel_Row& row, const Channel_Context&) { return Within(row.RCT, 0, Reset_Time_Max); }

bool Reset_Time_Unit(const Channel_Row& row, const Channel_Context&) {
    return Within(row.RCTU, 0, Reset_Time_Units - 1);
}

bool Input_Number(const Channel_Row& row, const Channel_Context& context) {
    const std::int32_t n = row.Channel_Number;
    if (!Is_Physical(row)) return n == -1;
    if (row.Input_Type == Digital)
        return Within(n, First_Digital_Input, First_Digital_Input + Digital_Inputs - 1);
    if (!Uses_Pair(row)) return Within(n, 0, context.Analog_Inputs - 1);
    if (!Within(n, 0, context.Analog_Inputs / 2 - 1)) return false;
    // A strain gauge's pair lies on one bridge block: on 16 inputs "1 - 2", "3 - 4", "9 - 10" and
    // "11 - 12" only.
    return row.Input_Type != Strain_Gauge || context.Analog_Inputs != 16 || n % 4 < 2;
}

bool Input_Range(const Channel_Row& row, const Channel_Context&) {
    const float low = row.Input_Low, high = row.Input_High;
    if (!Typed(low) || !Typed(high)) return false;
    // A math channel has no input range: the page hands over 0 to 0.
    if (!Is_Physical(row)) return low <= high;
    if (!(low < high)) return false;
    Range_Ends limits{static_cast<float>(Typed_Number_Min), static_cast<float>(Typed_Number_Max)};
    if (row.Input_Type == Voltage) {
        if (!Within(row.Input_Range, 0, static_cast<double>(std::size(Voltage_Ranges)) - 1)) return false;
        limits = Voltage_Ranges[row.Input_Range];
    } else if (row.Input_Type == Current) {
        limits = Current_Limits;
    } else if (row.Input_Type == Strain_Gauge) {
        limits = Strain_Gauge_Limits;
    }
    return low >= limits.Low && high <= limits.High;
}

bool Graph_Range(const Channel_Row& row, const Channel_Context&) {
    return Typed(row.Graph_Low) && Typed(row.Graph_High) && row.Graph_Low < row.Graph_High &&
           row.Graph_Low >= row.Display_Low && row.Graph_High <= row.Display_High;
}

bool Display_Range(const Channel_Row& row, const Channel_Context& context) {
    // The graph range lies within the display range: a display range that leaves the graph's
    // outside is refused as the page refuses it.
    return Typed(row.Display_Low) && Typed(row.Display_High) && row.Display_Low < row.Display_High &&
           Graph_Range(row, context);
}

bool Zero_Adjust(const Channel_Row& row, const Channel_Context&) { return Typed(row.Zero_Adjust); }

bool Decimal_Places(const Channel_Row& row, const Channel_Context&) {
    return Within(row.Decimal_Places, 0, Decimal_Places_Max);
}

bool Input_Unit_Type(const Channel_Row& row, const Channel_Context&) {
    if (Is_Physical(row) && row.Input_Type == Digital && row.Sensor_Type == Totalizer)
        return Within(row.Input_Unit_Type, 0, static_cast<double>(std::size(Totalizer_Families)) - 1);
    return Within(row.Input_Unit_Type, 0, Input_Unit_Type_Max);
}

bool Unit_Type(const Channel_Row& row, const Channel_Context&) { return Within(row.Unit_Type, 0, 1); }

bool Unit(const Channel_Row& row, const Channel_Context&) {
    const std::int32_t unit = row.Unit;
    if (Is_Physical(row) && row.Input_Type == Temperature) return Unit_In_Family(0, row.Unit_Type, unit);
    if (Is_Physical(row) && row.Input_Type == Digital) {
        if (row.Sensor_Type == Frequency && row.Sub_Sensor_Type == 0)
            return Within(unit, 0, Frequency_Units - 1) && unit != Hidden_Frequency_Unit;
        if (row.Sensor_Type == Totalizer)
            return Within(row.Input_Unit_Type, 0, static_cast<double>(std::size(Totalizer_Families)) - 1) &&
                   Unit_In_Family(Totalizer_Families[row.Input_Unit_Type], row.Unit_Type, unit);
        // A resettable counter shows no unit list: the hidden list keeps what it last held.
        if (row.Sensor_Type == Resettable_Counter) return Within(unit, -1, Largest_Unit_List - 1);
    }
    // A custom unit is typed: the emptied unit list has no selection.
    if (row.Input_Unit_Type == Custom_Unit_Family) return Within(unit, -1, 0);
    return Unit_In_Family(row.Input_Unit_Type, row.Unit_Type, unit);
}

bool Filter(const Channel_Row& row, const Channel_Context&) { return Within(row.Filter, 0, Filter_Max); }

bool Colour(const Channel_Row& row, const Channel_Context&) { return Within(row.Colour, 0, Colours - 1); }

bool K_Factor(const Channel_Row& row, const Channel_Context&) {
    return row.Scale >= 0 && Typed(row.Scale);  // its box takes no sign
}

bool Voltage_Range(const Channel_Row& row, const Channel_Context&) {
    const double last = static_cast<double>(std::size(Voltage_Ranges)) - 1;
    // Only a voltage input shows the list; the others keep what it last held, or no selection.
    if (Is_Physical(row) && row.Input_Type == Voltage) return Within(row.Input_Range, 0, last);
    return Within(row.Input_Range, -1, last);
}

bool Operator(const Channel_Row& row, const Channel_Context&) {
    return Within(row.Operator, 0, Operators - 1);
}

bool Math_Scale_A(const Channel_Row& row, const Channel_Context&) {
    return Within(row.Scale_A, -Math_Scale_Max, Math_Scale_Max);
}

bool Math_Scale_B(const Channel_Row& row, const Channel_Context&) {
    return Within(row.Scale_B, -Math_Scale_Max, Math_Scale_Max);
}

bool Math_Number(const Channel_Row& row, const Channel_Context&) {
    // The wizard saves a physical channel with -1; 0 is the record's own start value, which
    // channels stored before carry and which names no math channel of a physical one.
    if (Is_Physical(row)) return Within(row.Virtual_Channel_Number, -1, 0);
    return Within(row.Virtual_Channel_Number, 0, Math_Channels - 1);
}

// A channel's name is read on the screen and typed there, and the lists show it: nothing
// invisible, no list separator, nothing the screen's name box removes.
bool Name(const Channel_Row& row) {
    if (Record_Units(row.Name.View()) > Name_Length_Max) return false;
    const auto name = Widen_Text(row.Name.View());
    return name && Param_Store::Screen_Name_Is_Valid(*name);
}

bool Custom_Unit(const Channel_Row& row) {
    // The screen's unit box keeps to the same rule: what one stores the other shows and takes.
    const auto unit = Widen_Text(row.Custom_Unit.View());
    return unit && Param_Store::Unit_Text_Is_Valid(*unit);
}

}  // namespace rules

double Input_To_Channel_Unit(const Channel_Row& row) {
    if (!Is_Physical(row)) return 1.0;
    const bool voltage = row.Input_Type == Voltage && row.Input_Unit_Type == Voltage_Quantity;
    const bool current = row.Input_Type == Current && row.Input_Unit_Type == Current_Quantity;
    if (!voltage && !current) return 1.0;
    // The input's own unit: mA for a current, mV or V by the voltage range.
    const bool from_milli = current || Within(row.Input_Range, 0, Millivolt_Ranges - 1);
    const double from = from_milli ? 0.001 : 1.0;
    switch (row.Unit) {
        case Milli: return from * 1000.0;
        case 2: return from / 1000.0;
        default: return from;
    }
}

std::int32_t Own_Quantity(const Channel_Row& row) {
    if (!Is_Physical(row)) return No_Own_Quantity;
    switch (row.Input_Type) {
        case Temperature: return Temperature_Quantity;
        case Strain_Gauge: return Force_Quantity;
        case Voltage: return Voltage_Quantity;
        case Current: return Current_Quantity;
        case Digital:
            if (row.Sensor_Type == Frequency) {
                if (row.Sub_Sensor_Type == 1) return Mass_Flow_Quantity;
                if (row.Sub_Sensor_Type == 2) return Volume_Flow_Quantity;
                return Frequency_Quantity;
            }
            if (row.Sensor_Type == Totalizer) return Totalizer_Quantity;
            return No_Own_Quantity;  // a resettable counter shows no unit
        default: return No_Own_Quantity;
    }
}

void Give_Quantity_Unit(Channel_Row& row) {
    const std::int32_t quantity = Own_Quantity(row);
    switch (quantity) {
        case No_Own_Quantity: return;
        case Temperature_Quantity:
            // The record's first unit, °F, which is temperature's own.
            row.Input_Unit_Type = Temperature_Quantity;
            row.Unit_Type = 0;
            row.Unit = 0;
            return;
        case Frequency_Quantity:
            // A frequency's list is its own (Hz, KHz, ...), whatever the system.
            row.Unit = 0;
            return;
        case Totalizer_Quantity:
            row.Input_Unit_Type = Totalizer_Volume;
            row.Unit = 0;
            break;
        case Voltage_Quantity:
            row.Input_Unit_Type = Voltage_Quantity;
            row.Unit = Within(row.Input_Range, 0, Millivolt_Ranges - 1) ? Milli : Base;
            break;
        case Current_Quantity:
            row.Input_Unit_Type = Current_Quantity;
            row.Unit = Milli;
            break;
        default:
            // A strain gauge's force (N), a flow's first metric unit.
            row.Input_Unit_Type = quantity;
            row.Unit = 0;
            break;
    }
    row.Unit_Type = Metric_System;
}

std::array<int, 2> Map_Places(const Channel_Row& row) {
    const std::int32_t n = row.Channel_Number;
    if (!Is_Physical(row)) {
        const std::int32_t m = row.Virtual_Channel_Number;
        return {Within(m, 0, Math_Channels - 1) ? 20 + m : No_Place, No_Place};
    }
    if (row.Input_Type == Digital)
        return {Within(n, First_Digital_Input, First_Digital_Input + Digital_Inputs - 1) ? n : No_Place,
                No_Place};
    if (Uses_Pair(row))
        return Within(n, 0, 7) ? std::array<int, 2>{2 * n, 2 * n + 1} : std::array{No_Place, No_Place};
    return {Within(n, 0, 15) ? n : No_Place, No_Place};
}

bool Same_Unit_And_Scale(const Channel_Row& a, const Channel_Row& b) {
    const bool alike = a.Channel_Kind == b.Channel_Kind && a.Input_Type == b.Input_Type &&
                       a.Sensor_Type == b.Sensor_Type && a.Sub_Sensor_Type == b.Sub_Sensor_Type &&
                       a.Input_Range == b.Input_Range && a.Input_Unit_Type == b.Input_Unit_Type &&
                       a.Unit_Type == b.Unit_Type && a.Unit == b.Unit;
    if (!alike) return false;
    // The unit text is what the screen, the log header and the alarm's mail name the limits in:
    // "V" turned "kPa" over a standing 3 V alarm is a unit change, whatever the unit's position.
    if (a.Custom_Unit.View() != b.Custom_Unit.View()) return false;
    if (!Is_Physical(a)) {
        return a.Operator == b.Operator && a.Scale_A == b.Scale_A && a.Scale_B == b.Scale_B &&
               a.Channel_Number == b.Channel_Number && a.Display_Low == b.Display_Low &&
               a.Display_High == b.Display_High;
    }
    if (a.Input_Type == Temperature) return true;
    return a.Scale == b.Scale && a.Input_Low == b.Input_Low && a.Input_High == b.Input_High &&
           a.Display_Low == b.Display_Low && a.Display_High == b.Display_High;
}

Proposed_Ranges Propose_Ranges(const Channel_Row& row) {
    Range_Ends input = Start_Range, display = Start_Range;
    bool computed = false;  // the page computes the range and writes it with the decimals
    if (!Is_Physical(row)) {
        display = Within(row.Operator, 2, 3) ? Math_Product_Range : Start_Range;
        input = {0, 0};
        computed = true;
    } else {
        switch (row.Input_Type) {
            case Temperature: {
                Range_Ends f = Start_Range;
                if (row.Sensor_Type == Thermocouple && Within(row.Sub_Sensor_Type, 0, 8))
                    f = Thermocouple_Ranges[row.Sub_Sensor_Type];
                if (row.Sensor_Type == Thermistor) f = Thermistor_Range;
                if (row.Sensor_Type == Rtd) f = Rtd_Range;
                input = display = {Fahrenheit_To(row, f.Low), Fahrenheit_To(row, f.High)};
                computed = true;
                break;
            }
            case Strain_Gauge:
                input = {0, 100};
                display = {0, 1000};
                break;
            case Voltage:
                if (Within(row.Input_Range, 0, static_cast<double>(std::size(Voltage_Ranges)) - 1))
                    input = display = Voltage_Ranges[row.Input_Range];
                break;
            case Current: input = display = {0, 20}; break;
            case Digital:
                input = {0, Digital_Input_High};
                if (row.Sensor_Type == Frequency && row.Sub_Sensor_Type == 0) {
                    display = input = {0, Hertz_To(row, Digital_Input_High)};
                    computed = true;
                } else if (row.Sensor_Type == Frequency) {
                    display = {0, 500};
                } else if (row.Sensor_Type == Totalizer) {
                    display = {0, 1000};
                } else {
                    display = {0, 1000000};
                }
                break;
            default: break;
        }
    }
    if (Is_Physical(row) && (row.Input_Type == Voltage || row.Input_Type == Current)) {
        // The input range stays in the input's own unit; the display range is in the channel's.
        const double factor = Input_To_Channel_Unit(row);
        display = {static_cast<float>(input.Low * factor), static_cast<float>(input.High * factor)};
    }
    if (computed) {
        for (float* end : {&input.Low, &input.High, &display.Low, &display.High})
            *end = Rounded(*end, row.Decimal_Places);
    }
    return {input.Low, input.High, display.Low, display.High};
}

}  // namespace server::channels
