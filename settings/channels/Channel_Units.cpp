/*
 * Finds the unit a channel shows from the list positions in its record, and decides what a typed
 * unit may hold. Listed_Unit_Message picks the right list for the kind of channel and returns a
 * message ID, which Listed_Unit_Text turns into text in the wanted language. For typed units,
 * Unit_Character_Allowed is the one rule behind both Unit_Text_Is_Valid, which refuses a bad text,
 * and Unit_Text_Kept, which trims it to a valid one.
 */
#include "settings/channels/Channel_Units.h"

#include <cstddef>
#include <cstdint>

#include "settings/messages/Default_Language_Table.h"

namespace Param_Store {

namespace {

using Ids = std::wstring_view;

// The English and Metric unit lists of the quantities, message IDs in list order.
constexpr Ids Temperature_En[] = {L"3491", L"3492"};
// A record stores a position in these lists, so inserting or reordering entries would change the
// unit of channels already saved: quantity 0, Metric, position 1 means 3414, which is kelvin.
constexpr Ids Temperature_Me[] = {L"3413", L"3414"};
// The lists of the two systems differ in length, so a position has a meaning only together with
// its system: 4 is 3419 in Metric and past the end in English.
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

// The spans look into the constexpr arrays above, which live as long as the program, so lists
// handed out from here stay valid. Where system_shown is false both spans are the same list, and
// the stored system makes no difference.
struct Family {
    std::span<const Ids> english;
    std::span<const Ids> metric;
    bool system_shown;
};

// Quantity 0-16 in the order of the input unit type list.
constexpr Family Families[Unit_Family_Count] = {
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

// The wizard's positions of the digital sensors.
constexpr std::int32_t Digital_Input = 4;
constexpr std::int32_t Frequency = 0;
constexpr std::int32_t Totalizer = 1;
constexpr std::int32_t Resettable_Counter = 2;

// Gives an empty view for a position outside the list, such as 7 among the three voltage units.
// The sign is tested before the cast, which would turn -1 into a huge index.
std::wstring_view At(std::span<const Ids> list, std::int32_t position) {
    if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return {};
    return list[static_cast<std::size_t>(position)];
}

}  // namespace

std::span<const std::wstring_view> Family_Unit_Messages(int family, int system) {
    if (family < 0 || family >= Unit_Family_Count) return {};
    const Family& f = Families[family];
    // Any value other than 1 counts as English, 2 or -1 included.
    return system == Metric_System ? f.metric : f.english;
}

bool Family_Shows_System(int family) {
    return family >= 0 && family < Unit_Family_Count && Families[family].system_shown;
}

// Takes the special sensors before the general lists: a frequency with Input_Unit_Type 0 would
// otherwise get a temperature unit. An empty view means there is no unit to show; no value at all
// means the text is the operator's.
std::optional<std::wstring_view> Listed_Unit_Message(const Channel_Parameters& record) {
    const bool physical = record.Channel_Type == 1;
    if (record.Input_Type == Digital_Input && record.Sensor_Type == Resettable_Counter) return Ids{};
    if (physical && record.Input_Type == Digital_Input && record.Sensor_Type == Frequency &&
        record.Sub_Type == 0)
        return At(Frequency_Unit_Messages, record.Unit);
    if (physical && record.Input_Type == Digital_Input && record.Sensor_Type == Totalizer) {
        // For a totalizer Input_Unit_Type is a place in Totalizer_Unit_Families and not a
        // quantity: 0 leads to family 3, Length, so English with position 0 gives 3497.
        const int family = record.Input_Unit_Type;
        if (family < 0 || static_cast<std::size_t>(family) >= Totalizer_Unit_Families.size()) return Ids{};
        return At(
            Family_Unit_Messages(Totalizer_Unit_Families[static_cast<std::size_t>(family)], record.Unit_Type),
            record.Unit);
    }
    if (record.Input_Unit_Type == Custom_Unit_Family) return std::nullopt;
    return At(Family_Unit_Messages(record.Input_Unit_Type, record.Unit_Type), record.Unit);
}

bool Unit_Character_Allowed(wchar_t character) {
    // The unsigned cast puts a negative wchar_t above 0x10FFFF, where it is refused. Surrogates
    // are refused as well, so a character above 0xFFFF passes only as a single wchar_t.
    const auto c = static_cast<std::uint32_t>(character);
    return c >= 0x20 && !(c >= 0x7F && c < 0xA0) && c != L';' && c <= 0x10FFFF &&
           !(c >= 0xD800 && c <= 0xDFFF);
}

namespace {

// The UTF-16 units the character takes in a record.
std::size_t Units_Of(wchar_t character) { return static_cast<std::uint32_t>(character) > 0xFFFF ? 2 : 1; }

}  // namespace

bool Unit_Text_Is_Valid(std::wstring_view unit) {
    std::size_t units = 0;
    for (const wchar_t c : unit) {
        if (!Unit_Character_Allowed(c)) return false;
        // Counts what the record will need, not characters: 18 plain ones and one above 0xFFFF
        // make 20 and do not fit. An empty text is valid.
        units += Units_Of(c);
    }
    return units <= Unit_Text_Max_Units;
}

std::wstring Unit_Text_Kept(std::wstring_view typed) {
    std::wstring kept;
    std::size_t units = 0;
    for (const wchar_t c : typed) {
        if (!Unit_Character_Allowed(c)) continue;
        // Ends the text at the first character that does not fit and tries no later one: with 18
        // units kept, a two-unit character stops the loop even if a one-unit one follows.
        // Characters that are not allowed are merely left out, so "a;b" becomes "ab".
        if (units + Units_Of(c) > Unit_Text_Max_Units) break;
        kept += c;
        units += Units_Of(c);
    }
    return kept;
}

std::optional<std::wstring> Listed_Unit_Text(const Channel_Parameters& record,
                                             std::wstring_view language_code) {
    const auto id = Listed_Unit_Message(record);
    if (!id) return std::nullopt;
    // Without an ID there is nothing to look up. The caller gets an empty text, which is different
    // from the missing value of a typed unit.
    if (id->empty()) return std::wstring{};
    return settings::messages::Built_In_Message_Text(language_code, *id);
}

}  // namespace Param_Store
