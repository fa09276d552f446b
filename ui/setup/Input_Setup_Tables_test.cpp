// The input page's lists against the texts the operator reads: each row's message ID is looked up
// in the program's built-in English texts, so a wrong or shifted ID shows as a wrong text.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "settings/messages/English_Captions.h"
#include "settings/messages/English_Messages.h"
#include "settings/messages/English_Value_Lists.h"
#include "ui/setup/Input_Setup_Tables.h"

namespace input_setup_tables_test {

using namespace input_setup;

// Looks the ID up in three tables of lines shaped "ID;text" and returns what follows the
// semicolon. Nothing stops the search at a match, so the last one wins: a Messages line overrides
// a Captions line, which overrides a Value_Lists line. Copying the ID unit by unit into UTF-16
// suits IDs of plain ASCII characters.
std::u16string English(std::wstring_view id) {
    std::u16string key(id.begin(), id.end());
    // The semicolon makes the whole ID match. Without it, looking up "CHN_TEXT_1" would also
    // accept the line of "CHN_TEXT_116".
    key += u';';
    // An unknown ID yields a visible text such as "<missing CHN_TEXT_116;>" rather than an empty
    // one, so it can't pass for a row that has no name. The preset check further down relies on
    // how this text begins.
    std::u16string found = u"<missing " + key + u">";
    auto search = [&](const auto& table) {
        // A line shorter than the key is harmless here: substr cuts at the line's end and the
        // comparison simply fails.
        for (auto line : table)
            if (line.substr(0, key.size()) == key) found = std::u16string(line.substr(key.size()));
    };
    search(settings::messages::english::Value_Lists);
    search(settings::messages::english::Captions);
    search(settings::messages::english::Messages);
    return found;
}

// One list row as the tests compare it. The defaulted equality takes all three members, so a right
// text with a wrong height or collapsed flag still fails.
struct Shown {
    std::u16string text;
    double height;
    bool collapsed;
    bool operator==(const Shown&) const = default;
};

// A failed row reads as the operator would see it, not as bytes.
void PrintTo(const Shown& shown, std::ostream* os) {
    std::string text;
    // Each UTF-16 unit outside ASCII prints as one '?'. This affects only the failure output; the
    // comparison uses the full text.
    for (char16_t c : shown.text) text += c < 0x80 ? static_cast<char>(c) : '?';
    *os << '"' << text << "\" h" << shown.height << (shown.collapsed ? " collapsed" : "");
}

// Resolves a list's rows in order, so comparing the result also checks every row's position. A row
// without an ID gets an empty text without a lookup, which would otherwise give "<missing ;>".
template <typename List>
std::vector<Shown> Shown_Of(const List& list) {
    std::vector<Shown> out;
    for (const auto& entry : list)
        out.push_back(
            {entry.id.empty() ? std::u16string() : English(entry.id), entry.height, entry.collapsed});
    return out;
}

// The counterpart of Shown_Of for lists that hold bare IDs, with no height or collapsed flag to
// check.
template <typename List>
std::vector<std::u16string> Texts_Of_Ids(const List& list) {
    std::vector<std::u16string> out;
    for (auto id : list) out.push_back(English(id));
    return out;
}

TEST(Input_Setup_Tables, InputAndSensorTypesReadAsTheOperatorSeesThem) {
    EXPECT_EQ(Texts_Of_Ids(Input_Types), (std::vector<std::u16string>{u"Temperature", u"Strain Gauge",
                                                                      u"Voltage", u"Current", u"Digital"}));
    EXPECT_EQ(
        Shown_Of(Temperature_Sensors),
        (std::vector<Shown>{{u"Thermocouple", 40, false}, {u"Thermistor", 40, false}, {u"RTD", 40, false}}));
    // The half bridges keep positions 0 and 1 but are neither shown nor named.
    EXPECT_EQ(Shown_Of(Strain_Gauge_Sensors), (std::vector<Shown>{{u"", 40, true},
                                                                  {u"", 40, true},
                                                                  {u"Full Bridge - 100 Ohms", 40, false},
                                                                  {u"Full Bridge - 350 Ohms", 40, false}}));
    EXPECT_EQ(Shown_Of(Digital_Sensors),
              (std::vector<Shown>{
                  {u"Frequency", 40, false}, {u"Totalizer", 40, false}, {u"Resettable Counter", 40, false}}));
}

// Rows are told apart by position, so a retired row stays in its list with height 0 and its text
// intact. Unlike the half bridges, it is not collapsed. The RTD list shows why this matters: "2,3W
// - PT100 0.00392" is at position 3 only because the three 2W rows still precede it, and its
// 0.00385 twin is at 12.
TEST(Input_Setup_Tables, SubTypeListsKeepEveryPositionAndHideTheRetiredOnes) {
    struct Case {
        const char* name;
        std::vector<Shown> shown;
        std::vector<Shown> expected;
    };
    const std::vector<Case> cases = {
        {"thermocouple",
         Shown_Of(Thermocouple_Types),
         {{u"J Type", 40, false},
          {u"K Type", 40, false},
          {u"T Type", 40, false},
          {u"E Type", 40, false},
          {u"R Type", 40, false},
          {u"S Type", 40, false},
          {u"B Type", 40, false},
          {u"C Type", 40, false},
          {u"N Type", 40, false}}},
        {"thermistor", Shown_Of(Thermistor_Values), {{u"2252 Ohms", 40, false}, {u"10k Ohms", 40, false}}},
        {"rtd",
         Shown_Of(Rtd_Wirings),
         {{u"2W - PT100 0.00392", 0, false},
          {u"2W - PT500 0.00392", 0, false},
          {u"2W - PT1000 0.00392", 0, false},
          {u"2,3W - PT100 0.00392", 40, false},
          {u"2,3W - PT500 0.00392", 40, false},
          {u"2,3W - PT1000 0.00392", 40, false},
          {u"4W - PT100 0.00392", 40, false},
          {u"4W - PT500 0.00392", 40, false},
          {u"4W - PT1000 0.00392", 40, false},
          {u"2W - PT100 0.00385", 0, false},
          {u"2W - PT500 0.00385", 0, false},
          {u"2W - PT1000 0.00385", 0, false},
          {u"2,3W - PT100 0.00385", 40, false},
          {u"2,3W - PT500 0.00385", 40, false},
          {u"2,3W - PT1000 0.00385", 40, false},
          {u"4W - PT100 0.00385", 40, false},
          {u"4W - PT500 0.00385", 40, false},
          {u"4W - PT1000 0.00385", 40, false}}},
        {"frequency",
         Shown_Of(Frequency_Measurements),
         {{u"Frequency", 40, false}, {u"Mass Flow Rate", 0, false}, {u"Volumetric Flow Rate", 40, false}}},
        {"reset time",
         Shown_Of(Reset_Time_Units),
         {{u"ms", 40, false}, {u"sec", 40, false}, {u"min", 40, false}, {u"hr", 40, false}}},
        {"excitation", Shown_Of(Excitation_Voltages), {{u"5V", 40, false}, {u"10V", 40, false}}},
    };
    // The name tells which list differs, and EXPECT lets the remaining lists be checked after a
    // failure.
    for (const auto& c : cases) EXPECT_EQ(c.shown, c.expected) << c.name;
}

TEST(Input_Setup_Tables, EachSensorBuildsItsOwnSubTypeListWithItsDefault) {
    struct Case {
        int input, sensor;
        // Compared by address, so the row must refer to that very table; a copy with equal
        // contents would fail.
        const List_Entry* first;  // null: the list is left as it was
        // Independent of whether there are entries: the strain gauge rows have the excitation
        // list, yet expect false.
        bool refill;
        int new_default;
    };
    const Case cases[] = {
        {Temperature, Thermocouple, Thermocouple_Types.data(), true, 0},
        {Temperature, Thermistor, Thermistor_Values.data(), true, 0},
        {Temperature, Rtd, Rtd_Wirings.data(), true, 3},  // "2,3W - PT100 0.00392"
        {Digital, Frequency, Frequency_Measurements.data(), true, 0},
        {Digital, Resettable_Counter, Reset_Time_Units.data(), true, 0},
        {Digital, Totalizer, nullptr, false, 0},
        {Strain_Gauge, 2, Excitation_Voltages.data(), false, 0},
        {Strain_Gauge, 3, Excitation_Voltages.data(), false, 0},
    };
    for (const auto& c : cases) {
        const Sub_Type_List* row = Sub_Type_List_Of(c.input, c.sensor);
        // ASSERT ends the test here because the checks below dereference the row.
        ASSERT_NE(row, nullptr) << c.input << "/" << c.sensor;
        // An empty list is mapped to null explicitly, since data() of an empty range need not be
        // null. The totalizer takes this path: it has a row, but one without entries.
        EXPECT_EQ(row->entries.empty() ? nullptr : row->entries.data(), c.first)
            << c.input << "/" << c.sensor;
        EXPECT_EQ(row->refill, c.refill) << c.input << "/" << c.sensor;
        EXPECT_EQ(row->new_default, c.new_default) << c.input << "/" << c.sensor;
    }
    // These pairs have no row at all, unlike the totalizer. Temperature and Digital have three
    // sensors each, at positions 0 to 2, so 3 is the first position past the end.
    for (auto [input, sensor] :
         std::vector<std::pair<int, int>>{{Voltage, 0}, {Current, 0}, {Temperature, 3}, {Digital, 3}, {7, 0}})
        EXPECT_EQ(Sub_Type_List_Of(input, sensor), nullptr) << input << "/" << sensor;
    EXPECT_EQ(Sensor_Types_Of(Voltage).size(), 0u);
    EXPECT_EQ(Sensor_Types_Of(Current).size(), 0u);
    // The two collapsed half bridges count too, which is why the full bridges are sensors 2 and 3
    // in the cases above.
    EXPECT_EQ(Sensor_Types_Of(Strain_Gauge).size(), 4u);
}

TEST(Input_Setup_Tables, UnitTypeListsAndRangeStates) {
    EXPECT_EQ(Texts_Of_Ids(Input_Unit_Types),
              (std::vector<std::u16string>{
                  u"Temperature", u"Pressure", u"Force", u"Length", u"Area", u"Volume", u"Mass", u"Energy",
                  u"Power", u"Velocity", u"Acceleration", u"Mass Flow Rate", u"Volumetric Flow Rate",
                  u"Current", u"Voltage", u"Reactive Power", u"Apparent Power", u"Custom Unit"}));
    EXPECT_EQ(Texts_Of_Ids(Totalizer_Unit_Types),
              (std::vector<std::u16string>{u"Length", u"Volume", u"Velocity"}));
    // Copied into a vector so that one comparison covers the number, order and spelling of the
    // states.
    const std::vector<std::wstring_view> states(Range_States.begin(), Range_States.end());
    EXPECT_EQ(states,
              (std::vector<std::wstring_view>{L"Temperature", L"Strain", L"Voltage", L"Current", L"Frequency",
                                              L"FlowRate", L"Counter", L"ResetCounter", L"Virtual"}));
    // Every preset enters a state the data-range page has, with a label the table has.
    for (const auto& row : Input_Presets) {
        // States are matched by their exact text, so a preset with a misspelled state fails here.
        EXPECT_NE(std::find(Range_States.begin(), Range_States.end(), row.state), Range_States.end())
            << row.input_type;
        // A preset may have no label; only an ID that is given must be found.
        if (!row.label_id.empty()) {
            // Nine is the length of "<missing " with its space, the start of the text English
            // returns for an unknown ID.
            EXPECT_NE(English(row.label_id).substr(0, 9), u"<missing ") << row.input_type;
        }
    }
    // Two IDs with the same number but different prefixes name different texts, so mixing them up
    // would show the wrong label.
    EXPECT_EQ(English(L"CHN_DATA_TEXT_116"), u"Input Range (mV)");
    EXPECT_EQ(English(L"CHN_TEXT_116"), u"Input Frequency");
}

TEST(Input_Setup_Tables, ChannelMapLooks) {
    struct Case {
        Slot_State state;
        std::wstring_view suffix;
        std::uint32_t dot, icon;
    };
    // The configured look swaps the unconfigured one's dot and icon colours, while the selected
    // look differs from the unconfigured one only in its dot.
    const Case cases[] = {
        {Slot_State::Unconfigured, L"_Unconfigured", 0xFFFFFFFF, 0xFF015EAB},
        {Slot_State::Configured, L"_Configured", 0xFF015EAB, 0xFFFFFFFF},
        {Slot_State::Selected, L"_Selected", 0xFFFFA500, 0xFF015EAB},
    };
    // The sizes must agree before the loop, which runs over Slot_Looks but also indexes cases; a
    // longer table would read past the end of cases.
    ASSERT_EQ(Slot_Looks.size(), std::size(cases));
    for (std::size_t i = 0; i < Slot_Looks.size(); ++i) {
        EXPECT_EQ(Slot_Looks[i].state, cases[i].state);
        EXPECT_EQ(Slot_Looks[i].suffix, cases[i].suffix);
        EXPECT_EQ(Slot_Looks[i].dot, cases[i].dot);
        EXPECT_EQ(Slot_Looks[i].icon, cases[i].icon);
    }
}

}  // namespace input_setup_tables_test
