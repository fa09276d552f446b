#include "ui/setup/Data_Range_Rules.h"

#include <cmath>
#include <cstdio>

#include "ui/core/Unit_Converter.h"
#include "ui/core/Utility_Manager.h"

namespace data_range {

namespace {

using Ids = std::wstring_view;

// The English and Metric unit lists of the families, message ids in list order.
constexpr Ids Temperature_En[] = {L"3491", L"3492"};
constexpr Ids Temperature_Me[] = {L"3413", L"3414"};
constexpr Ids Pressure_En[] = {L"3493", L"3494", L"3495"};
constexpr Ids Pressure_Me[] = {L"3415", L"3416", L"3417", L"3418", L"3419"};
constexpr Ids Force_En[] = {L"3496"};
constexpr Ids Force_Me[] = {L"3420"};
constexpr Ids Length_En[] = {L"3497", L"3498", L"3499", L"3500"};
constexpr Ids Length_Me[] = {L"3421", L"3422", L"3423", L"3424"};
constexpr Ids Area_En[] = {L"3501", L"3502", L"3503", L"3504"};
constexpr Ids Area_Me[] = {L"3425", L"3426", L"3427", L"3428"};
constexpr Ids Volume_En[] = {L"3505", L"3506", L"3507", L"3508", L"3509", L"3510", L"3511"};
constexpr Ids Volume_Me[] = {L"3429", L"3430", L"3431", L"3432", L"3433", L"3434"};
constexpr Ids Mass_En[] = {L"3512", L"3513", L"3514"};
constexpr Ids Mass_Me[] = {L"3459", L"3460", L"3461", L"3462"};
constexpr Ids Energy_En[] = {L"3516"};
constexpr Ids Energy_Me[] = {L"3463", L"3464", L"3465"};
constexpr Ids Power_En[] = {L"3571"};
constexpr Ids Power_Me[] = {L"3455", L"3456", L"3457", L"3458"};
constexpr Ids Velocity_En[] = {L"3517", L"3518", L"3519", L"3520", L"3521", L"3522",
                               L"3523", L"3524", L"3525", L"3526", L"3527"};
constexpr Ids Velocity_Me[] = {L"3435", L"3436", L"3437", L"3438", L"3439",
                               L"3440", L"3441", L"3442", L"3443", L"3444"};
constexpr Ids Acceleration_En[] = {L"3528", L"3529", L"3530", L"3531", L"3532", L"3533",
                                   L"3534", L"3535", L"3536", L"3537", L"3538"};
constexpr Ids Acceleration_Me[] = {L"3445", L"3446", L"3447", L"3448", L"3449",
                                   L"3450", L"3451", L"3452", L"3453", L"3454"};
constexpr Ids Mass_Flow_En[] = {L"3544", L"3545", L"3546", L"3547", L"3548", L"3549",
                                L"3550", L"3551", L"3552", L"3553", L"3554", L"3555"};
constexpr Ids Mass_Flow_Me[] = {L"3470", L"3471", L"3472", L"3473", L"3474",
                                L"3475", L"3476", L"3477", L"3478"};
constexpr Ids Volume_Flow_En[] = {L"3556", L"3557", L"3558", L"3559", L"3560",
                                  L"3561", L"3562", L"3563", L"3564"};
constexpr Ids Volume_Flow_Me[] = {L"3479", L"3480", L"3481", L"3482", L"3483", L"3484",
                                  L"3485", L"3486", L"3487", L"3488", L"3489", L"3490"};
constexpr Ids Current_Units[] = {L"3568", L"3569", L"3570"};
constexpr Ids Voltage_Units[] = {L"3565", L"3566", L"3567"};
constexpr Ids Reactive_Units[] = {L"3572", L"3573", L"3574", L"3575"};
constexpr Ids Apparent_Units[] = {L"3576", L"3577", L"3578", L"3579"};

// Family 0-16 in InputUnitType order.
const Unit_Family Families[] = {
    {Temperature_En, Temperature_Me, true},
    {Pressure_En, Pressure_Me, true},
    {Force_En, Force_Me, true},
    {Length_En, Length_Me, true},
    {Area_En, Area_Me, true},
    {Volume_En, Volume_Me, true},
    {Mass_En, Mass_Me, true},
    {Energy_En, Energy_Me, true},
    {Power_En, Power_Me, true},
    {Velocity_En, Velocity_Me, true},
    {Acceleration_En, Acceleration_Me, true},
    {Mass_Flow_En, Mass_Flow_Me, true},
    {Volume_Flow_En, Volume_Flow_Me, true},
    {Current_Units, Current_Units, false},
    {Voltage_Units, Voltage_Units, false},
    {Reactive_Units, Reactive_Units, false},
    {Apparent_Units, Apparent_Units, false},
};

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
constexpr Temperature_Row Thermocouples[] = {{2012, -328}, {2498, -328}, {752, -328},
                                             {1832, -328}, {3200, 32},   {3200, 32},
                                             {3308, 932},  {4199, 32},   {2372, -148}};
constexpr Temperature_Row Thermistor = {302, -58};
constexpr Temperature_Row Rtd = {1562, -328};
constexpr Temperature_Row Unknown_Sensor = {1100, -200};

constexpr float Frequency_High_Hz = 250000.0F;
constexpr int Hz_Code = 2;

}  // namespace

std::optional<Unit_Family> Family_Units(int family) {
    if (family < 0 || family >= static_cast<int>(std::size(Families))) return std::nullopt;
    return Families[family];
}

std::span<const std::wstring_view> Units_Of(int family, int system) {
    const auto units = Family_Units(family);
    if (!units) return {};
    return system == Metric ? units->metric : units->english;
}

bool Is_Frequency_Measurement(const Channel_Kind& kind) {
    return kind.physical && kind.input_type == 4 && kind.sensor_type == 0 && kind.sub_type == 0;
}

int Decimal_Count(const Channel_Kind& kind, int unit) {
    if (!kind.physical) return 5;
    switch (kind.input_type) {
        case 0: return 2;
        case 1:
        case 2:
        case 3: return 5;
        case 4:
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

std::optional<std::wstring_view> K_Factor_Unit(const Channel_Kind& kind, int system, int unit) {
    if (kind.input_type != 4 || unit < 0) return std::nullopt;
    std::span<const std::wstring_view> list;
    if (kind.sensor_type == 0 && kind.sub_type == 2) {
        list = system == Metric ? std::span<const Ids>(K_Volume_Flow_Me)
                                : std::span<const Ids>(K_Volume_Flow_En);
    } else if (kind.sensor_type == 1) {
        list = system == Metric ? std::span<const Ids>(Volume_Me) : std::span<const Ids>(Volume_En);
    } else {
        return std::nullopt;
    }
    if (unit >= static_cast<int>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(unit)];
}

int Decimal_Choice(const Decimal_Choice_Input& in) {
    if (in.previous > in.count - 1) return in.count - 1;
    if (in.shows_stored) return in.stored;
    return in.previous >= 0 ? in.previous : 0;
}

std::optional<Ranges> Fixed_Ranges(const Channel_Kind& kind, int unit_code) {
    Ranges ranges;
    if (kind.input_type == 0) {
        Temperature_Row row = Unknown_Sensor;
        if (kind.sensor_type == 0) {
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
    const double rounded = Utility_Manager::Round_Value(value, places);
    wchar_t buffer[64];
    (void)std::swprintf(buffer, std::size(buffer), L"%.*f", places, rounded);
    return buffer;
}

}  // namespace data_range
