/*
 * Turns the indexes selected for a channel into unit message ids, decimal counts and range limits.
 * The functions work only from their arguments and constant tables and keep no state, so they can
 * be called in any order. Indexes are checked before a table is read, and one without an entry
 * gives an empty result or a default. Fixed limits are held in one base unit, °F or Hz, and go
 * through Unit_Converter to the unit asked for.
 */
#include "ui/setup/Data_Range_Rules.h"

#include <cmath>
#include <cstdio>

#include "settings/channels/Channel_Units.h"
#include "ui/core/Unit_Converter.h"
#include "ui/core/Utility_Manager.h"

namespace data_range {

namespace {

using Ids = std::wstring_view;

// The K factor counts pulses per volume: "in³" for the three in³ rates, and so on.
constexpr Ids K_Volume_Flow_En[] = {L"3596", L"3597", L"3598", L"3599", L"3600",
                                    L"3601", L"3602", L"3603", L"3604"};
constexpr Ids K_Volume_Flow_Me[] = {L"3605", L"3606", L"3607", L"3608", L"3609", L"3610",
                                    L"3611", L"3612", L"3613", L"3614", L"3615", L"3616"};

// Fixed temperature ranges in °F: thermocouple J, K, T, E, R, S, B, C, N.
struct Temperature_Row {
    float high;
    float low;
};
// Indexed by sub_type, high before low, so the row order must match the sensor list. Sub type 1
// gives 2498 and -328 °F, which is 1370 and -200 °C.
constexpr Temperature_Row Thermocouples[] = {{2012, -328}, {2498, -328}, {752, -328},
                                             {1832, -328}, {3200, 32},   {3200, 32},
                                             {3308, 932},  {4199, 32},   {2372, -148}};
constexpr Temperature_Row Thermistor = {302, -58};
constexpr Temperature_Row Rtd = {1562, -328};
constexpr Temperature_Row Unknown_Sensor = {1100, -200};

constexpr float Frequency_High_Hz = 250000.0F;
// Converter code, not a list index: here Hz is 2 and RPM is 0, while Frequency_Units lists Hz at 0
// and RPM at 3.
constexpr int Hz_Code = 2;

}  // namespace

std::optional<Unit_Family> Family_Units(int family) {
    if (family < 0 || family >= Param_Store::Unit_Family_Count) return std::nullopt;
    return Unit_Family{Param_Store::Family_Unit_Messages(family, 0),
                       Param_Store::Family_Unit_Messages(family, Param_Store::Metric_System),
                       Param_Store::Family_Shows_System(family)};
}

std::span<const std::wstring_view> Units_Of(int family, int system) {
    const auto units = Family_Units(family);
    if (!units) return {};
    return system == Metric ? units->metric : units->english;
}

int Voltage_Range_Unit(int range) {
    // Relies on the millivolt entries standing first in Voltage_Ranges; a new one must go before
    // the volt entries and raise Millivolt_Ranges.
    constexpr int Millivolts = 0, Volts = 1, Millivolt_Ranges = 2;
    return range >= 0 && range < Millivolt_Ranges ? Millivolts : Volts;
}

bool Is_Frequency_Measurement(const Channel_Kind& kind) {
    return kind.physical && kind.input_type == 4 && kind.sensor_type == 0 && kind.sub_type == 0;
}

int Decimal_Count(const Channel_Kind& kind, int unit) {
    // Comes before the switch because a math channel's input indexes may be left over from another
    // input.
    if (!kind.physical) return 5;
    switch (kind.input_type) {
        case 0: return 2;
        case 1:
        case 2:
        case 3: return 5;
        case 4:
            // Here unit is a place in Frequency_Units: 0 to 2 are the hertz units, 3 and 4 are RPM
            // and RPH, and -1 (nothing selected) allows no entries.
            if (kind.sensor_type == 0 && kind.sub_type == 0) {
                if (unit >= 0 && unit <= 2) return 3;
                if (unit == 3 || unit == 4) return 1;
                return 0;
            }
            if (kind.sensor_type == 0 || kind.sensor_type == 1) return 4;
            return 1;
        default: return 0;
    }
}

// The index chosen in the rate or volume list also picks the K-factor id, so the lists must stay
// parallel. Index 8 is the last English flow entry (3604); index 9 gives nothing in English but
// 3614 in Metric.
std::optional<std::wstring_view> K_Factor_Unit(const Channel_Kind& kind, int system, int unit) {
    if (kind.input_type != 4 || unit < 0) return std::nullopt;
    std::span<const std::wstring_view> list;
    if (kind.sensor_type == 0 && kind.sub_type == 2) {
        list = system == Metric ? std::span<const Ids>(K_Volume_Flow_Me)
                                : std::span<const Ids>(K_Volume_Flow_En);
    } else if (kind.sensor_type == 1) {
        list = Units_Of(Volume_Family, system);
    } else {
        return std::nullopt;
    }
    if (unit >= static_cast<int>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(unit)];
}

int Decimal_Choice(const Decimal_Choice_Input& in) {
    // Tested first, so a selection past the new end moves to the last entry: previous 3 with count
    // 2 gives 1.
    if (in.previous > in.count - 1) return in.count - 1;
    if (in.shows_stored) return in.stored;
    return in.previous >= 0 ? in.previous : 0;
}

std::optional<Ranges> Fixed_Ranges(const Channel_Kind& kind, int unit_code) {
    Ranges ranges;
    if (kind.input_type == 0) {
        Temperature_Row row = Unknown_Sensor;
        if (kind.sensor_type == 0) {
            // A sub type outside the table keeps the Unknown_Sensor row, so index 9 gives 1100 and
            // -200 °F.
            if (kind.sub_type >= 0 && kind.sub_type < static_cast<int>(std::size(Thermocouples)))
                row = Thermocouples[kind.sub_type];
        } else if (kind.sensor_type == 1) {
            row = Thermistor;
        } else if (kind.sensor_type == 2) {
            row = Rtd;
        }
        const Unit_Converter converter;
        const float in[2] = {row.high, row.low};
        float out[2] = {};
        for (int i = 0; i < 2; ++i) (void)converter.convertTemperatureUnits(unit_code, &in[i], &out[i]);
        ranges.input = {out[0], out[1]};
        ranges.display = ranges.input;
        return ranges;
    }
    if (Is_Frequency_Measurement(kind)) {
        const Unit_Converter converter;
        const float in[2] = {Frequency_High_Hz, 0.0F};
        float out[2] = {};
        // 250000 Hz becomes 15000000 in RPM (times 60) and 900000000 in RPH (times 3600); the low
        // end stays 0.
        for (int i = 0; i < 2; ++i) (void)converter.convertRateUnits(Hz_Code, unit_code, &in[i], &out[i]);
        ranges.input = {out[0], out[1]};
        ranges.display = ranges.input;
        return ranges;
    }
    return std::nullopt;
}

std::optional<Ranges> Virtual_Ranges(int operator_index, Range_Pair a, Range_Pair b) {
    Ranges ranges;
    if (operator_index == 0 || operator_index == 1) {
        // Compares spans, not limits, and a tie goes to b: 10 to -10 and 30 to 10 both span 20, so
        // the result is 30 to 10.
        ranges.input = (a.high - a.low) > (b.high - b.low) ? a : b;
    } else if (operator_index == 2 || operator_index == 3) {
        ranges.input = {100.0F, 0.0F};
    } else {
        return std::nullopt;
    }
    ranges.display = ranges.input;
    return ranges;
}

std::wstring Range_Text(float value, int decimals) {
    const int places = decimals < 0 ? 0 : decimals;
    // Rounded before printing because %.*f usually takes an exact half to the even digit: 2.5 with
    // no decimals would print as 2 instead of 3.
    const double rounded = Utility_Manager::Round_Value(value, places);
    wchar_t buffer[64];
    (void)std::swprintf(buffer, std::size(buffer), L"%.*f", places, rounded);
    return buffer;
}

}  // namespace data_range
