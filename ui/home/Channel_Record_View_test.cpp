/*
 * Checks the unit and range fallbacks for channel records against a small message table. The
 * fixture writes that table under a temporary device root and loads it before each test, so unit
 * positions resolve to known texts. The tests then build records through one helper, which leaves
 * the ranges at their defaults, and compare what the view returns.
 */
#include "ui/home/Channel_Record_View.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/Temp_Device_Root.h"
#include "settings/Record_Text.h"
#include "ui/core/Message_Texts.h"

namespace {

// The unit names of the language, as the device's message file gives them (ISO 8859-1).
class Channel_Record_View : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root_.Path() / "NANDFlash" / "0409");
        // The literals are split after \xB0 because a hex escape takes in every hex digit that
        // follows, so the C or F of the unit would become part of it. Binary mode keeps the \r\n
        // endings as written. The unnamed stream closes at the end of the statement, so the file
        // is complete before it is loaded.
        std::ofstream(root_.Path() / "NANDFlash" / "0409" / "Messages.txt", std::ios::binary)
            << "3413;\xB0"
               "C\r\n3414;K\r\n3491;\xB0"
               "F\r\n3492;\xB0"
               "R\r\n3565;mV\r\n3566;V\r\n";
        ASSERT_EQ(Load_Message_Table(L"/NANDFlash/0409/"), 0);
    }

    platform::testing::Temp_Device_Root root_;
};

// Sets no range, so each starts at 0 to 0 and counts as missing until a test fills it in.
Param_Store::Channel_Parameters Record(int input_type, int sensor, int sub, int family, int system, int unit,
                                       const wchar_t* text) {
    Param_Store::Channel_Parameters record;
    record.Channel_Type = 1;
    record.Input_Type = input_type;
    record.Sensor_Type = sensor;
    record.Sub_Type = sub;
    record.Input_Unit_Type = family;
    record.Unit_Type = system;
    record.Unit = unit;
    Param_Store::Put_Record_Text_Cut(record.Custom_Unit, text);
    return record;
}

TEST_F(Channel_Record_View, AChannelWithoutAUnitTextShowsTheUnitItsPositionsName) {
    // Positions count from 0 within a family and system: system 1, unit 0 gives message 3413,
    // while system 0, unit 1 gives 3492, the second English entry. Positions outside the lists
    // must give an empty text, not a neighbouring unit.
    const struct {
        const char* what;
        Param_Store::Channel_Parameters record;
        std::wstring unit;
    } cases[] = {
        {"stored text kept", Record(0, 0, 1, 0, 1, 0, L"degC"), L"degC"},
        {"metric temperature, first unit", Record(0, 0, 1, 0, 1, 0, L""), L"\u00B0C"},
        {"the file's empty mark", Record(0, 0, 1, 0, 1, 0, L"X"), L"\u00B0C"},
        {"English temperature, second unit", Record(0, 0, 1, 0, 0, 1, L"X"), L"\u00B0R"},
        {"voltage family", Record(2, 0, 0, 14, 0, 1, L""), L"V"},
        {"a position past the list", Record(0, 0, 1, 0, 1, 7, L""), L""},
        {"a family past the table", Record(0, 0, 1, 40, 1, 0, L""), L""},
        {"a resettable counter has none", Record(4, 2, 0, 0, 1, 0, L"X"), L""},
    };
    for (const auto& c : cases) EXPECT_EQ(channel_view::Shown_Unit(c.record), c.unit) << c.what;
}

TEST_F(Channel_Record_View, AChannelWithoutRangesGetsTheWizardsRanges) {
    // Type K in degrees Celsius, as a PC sets it up: the wizard's -200 to 1370 on every range.
    const auto oven = channel_view::As_Shown(Record(0, 0, 1, 0, 1, 0, L"X"));
    EXPECT_EQ(Param_Store::Record_Text(oven.Custom_Unit), L"\u00B0C");
    // The computed limits are compared with a tolerance; the graph limits below are plain copies
    // of them and must match exactly.
    EXPECT_NEAR(oven.Display_Range_Low, -200.0F, 0.5F);
    EXPECT_NEAR(oven.Display_Range_High, 1370.0F, 0.5F);
    EXPECT_EQ(oven.Graph_Range_Low, oven.Display_Range_Low);
    EXPECT_EQ(oven.Graph_Range_High, oven.Display_Range_High);
    // The input range was 0 to 0 as well, so it is filled from the same computed ranges.
    EXPECT_EQ(oven.Input_Range_High, oven.Display_Range_High);

    // A voltage channel given its input range: the display and graph follow it.
    auto volts = Record(2, 0, 0, 14, 0, 1, L"");
    volts.Input_Range_Low = -10.0F;
    volts.Input_Range_High = 10.0F;
    // No fixed ranges apply to this voltage record, so -10 to 10 passes from input to display and
    // from there to graph.
    const auto shown = channel_view::As_Shown(volts);
    EXPECT_EQ(shown.Display_Range_Low, -10.0F);
    EXPECT_EQ(shown.Graph_Range_High, 10.0F);

    // Ranges that were given stay.
    auto given = Record(0, 0, 1, 0, 1, 0, L"");
    // Display and graph get different limits, so a graph range wrongly overwritten by the display
    // range would show up as 0 instead of 50.
    given.Display_Range_Low = 0.0F;
    given.Display_Range_High = 300.0F;
    given.Graph_Range_Low = 50.0F;
    given.Graph_Range_High = 250.0F;
    const auto kept = channel_view::As_Shown(given);
    EXPECT_EQ(kept.Display_Range_High, 300.0F);
    EXPECT_EQ(kept.Graph_Range_Low, 50.0F);

    // A channel with its unit text is shown as stored, ranges and all (the wizard's own).
    auto wizard = Record(0, 0, 1, 0, 1, 0, L"\u00B0C");
    // The same sensor and unit gave 1370 above; here the stored text returns the record before any
    // range is looked at, so 0 remains.
    const auto as_stored = channel_view::As_Shown(wizard);
    EXPECT_EQ(as_stored.Display_Range_High, 0.0F);
}

}  // namespace
