/*
 * Runs Listed_Unit_Text over a table of channel records and compares the text with the one
 * expected for that sensor, position and language. The cases cover ordinary quantities, the
 * digital sensors with lists of their own, positions that no list has, and the typed unit, for
 * which no text is returned.
 */
#include "settings/channels/Channel_Units.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Param_Store::testing {
namespace {

struct Unit_Case {
    const char* what;
    std::int32_t channel_type, input_type, sensor_type, sub_type;
    // Quantity, system (1 is Metric) and place in the unit list. For a totalizer the first number
    // counts in its own three families, so 0 is length there and temperature elsewhere.
    std::int32_t input_unit_type, unit_type, unit;
    std::wstring_view language;
    std::optional<std::wstring> text;  // nothing: the unit is the operator's own text
};

// What the wizard's unit list shows for the positions a channel keeps.
TEST(Channel_Units, TheTextIsTheOneTheWizardsUnitListShowsForThePositions) {
    const Unit_Case cases[] = {
        {"thermocouple, Metric", 1, 0, 0, 1, 0, 1, 0, L"0409", L"\u00B0C"},
        {"thermocouple, English", 1, 0, 0, 1, 0, 0, 0, L"0409", L"\u00B0F"},
        {"RTD in kelvin", 1, 0, 2, 15, 0, 1, 1, L"0409", L"K"},
        {"thermocouple in French", 1, 0, 0, 1, 0, 1, 0, L"040C", L"\u00B0 C"},
        {"a language without a block of its own", 1, 0, 0, 1, 0, 1, 0, L"0C0A", L"\u00B0C"},
        {"voltage in volts", 1, 2, 0, 0, 14, 1, 1, L"0409", L"V"},
        {"current in milliamperes", 1, 3, 0, 0, 13, 0, 0, L"0409", L"mA"},
        {"voltage left at the record's quantity 0", 1, 2, 0, 0, 0, 0, 0, L"0409", L"\u00B0F"},
        {"frequency in RPM", 1, 4, 0, 0, 0, 1, 3, L"0409", L"RPM"},
        {"totalizer's first family is length", 1, 4, 1, 0, 0, 0, 0, L"0409", L"in"},
        {"totalizer in French", 1, 4, 1, 0, 0, 0, 0, L"040C", L"pouce"},
        {"resettable counter shows none", 1, 4, 2, 0, 0, 1, 0, L"0409", L""},
        {"a unit past its list", 1, 2, 0, 0, 14, 1, 7, L"0409", L""},
        {"a quantity past the list", 1, 2, 0, 0, 18, 1, 0, L"0409", L""},
        {"a math channel's unit", 0, 0, 0, 0, 1, 1, 1, L"0409", L"kPa"},
        {"custom unit", 1, 2, 0, 0, Custom_Unit_Family, 1, 0, L"0409", std::nullopt},
    };
    for (const auto& c : cases) {
        Channel_Parameters record;
        record.Channel_Type = c.channel_type;
        record.Input_Type = c.input_type;
        record.Sensor_Type = c.sensor_type;
        record.Sub_Type = c.sub_type;
        record.Input_Unit_Type = c.input_unit_type;
        record.Unit_Type = c.unit_type;
        record.Unit = c.unit;
        // An optional without a value never equals one that holds an empty text, so the custom
        // unit cannot pass for the resettable counter, nor the other way round.
        EXPECT_EQ(Listed_Unit_Text(record, c.language), c.text) << c.what;
    }
}

}  // namespace
}  // namespace Param_Store::testing
