// The input page's decisions, case by case as the operator meets them: new, edited and copied
// channels on 8- and 16-input models, used-up inputs, taken channels and the channel map.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/setup/Input_Setup_Rules.h"

namespace input_setup_rules_test {

using namespace input_setup;

// Table-driven checks: rows of inputs and expected results run through the page's rule functions
// and are compared field by field, with the row's name or inputs printed on a mismatch. The rows
// that deal with occupancy use one 20-byte slot table, where 0 to 15 are the analog terminals and
// 16 to 19 are D1 to D4, filled by two small helpers. A Wizard_Mode in a row decides whether a
// stored channel's values or a new channel's defaults are expected. An empty optional means the
// rule proposes nothing for that control, which differs from proposing position 0. No test depends
// on another having run.
std::array<std::uint8_t, 20> Slots(std::initializer_list<int> used) {
    // The empty braces zero the whole array, so a slot that no row names counts as free.
    std::array<std::uint8_t, 20> slots{};
    // The index is not range-checked, so callers must stay within 0 to 19; D2, for instance, is
    // 17.
    for (int s : used) slots[static_cast<std::size_t>(s)] = 1;
    return slots;
}

// Both ends are included and the extra slots are added to them: Slot_Range(0, 5, {16, 17, 18, 19})
// marks ten slots and leaves 6 to 15 free.
std::array<std::uint8_t, 20> Slot_Range(int first, int last, std::initializer_list<int> more = {}) {
    auto slots = Slots(more);
    for (int s = first; s <= last; ++s) slots[static_cast<std::size_t>(s)] = 1;
    return slots;
}

// Short names for the three common modes keep the rows readable; rows that need a kept, changed or
// discarded state spell out the enumerator.
constexpr Wizard_Mode New_Channel() { return Wizard_Mode::New; }
constexpr Wizard_Mode Edited() { return Wizard_Mode::Edit; }
constexpr Wizard_Mode Copied() { return Wizard_Mode::Copy; }

// The views copy no characters, so the text behind them must outlive the result. The caller below
// compares within the same full expression, which keeps even a temporary list alive long enough.
std::vector<std::wstring_view> Entry_Texts(const std::vector<Channel_Entry>& list) {
    std::vector<std::wstring_view> out;
    for (const auto& e : list) out.push_back(e.text);
    return out;
}

TEST(Input_Setup_Rules, WhichChannelListASensorOccupies) {
    // A sensor or sub of -1 matches no list position. The rows expect such a temperature input to
    // fall back to the single-terminal list.
    struct Case {
        int input, sensor, sub;
        Channel_List list;
    };
    // A vector rather than an array, because the loop below appends one row for each of the 18 RTD
    // wirings.
    std::vector<Case> cases = {
        {Temperature, Thermocouple, 4, Channel_List::Single},
        {Temperature, Thermistor, 1, Channel_List::Sensor_Pairs},
        {Temperature, Rtd, -1, Channel_List::Single},
        {Temperature, -1, -1, Channel_List::Single},
        {Voltage, 0, 0, Channel_List::Single},
        {Current, 0, 0, Channel_List::Single},
        {Strain_Gauge, 2, 0, Channel_List::Unchanged},
        {Digital, Frequency, 0, Channel_List::Unchanged},
    };
    // Two-wire RTDs need one terminal; three- and four-wire ones a pair.
    for (int sub = 0; sub < 18; ++sub) {
        // These positions are the "2W" entries of Rtd_Wirings, once for each of the two
        // coefficients. Position 10 is therefore Single, while 12, a "2,3W" entry, needs a pair.
        // Moving a row in that table would break this mapping.
        const bool two_wire = sub <= 2 || (sub >= 9 && sub <= 11);
        cases.push_back(
            {Temperature, Rtd, sub, two_wire ? Channel_List::Single : Channel_List::Sensor_Pairs});
    }
    for (const auto& c : cases) {
        EXPECT_EQ(Sensor_Channel_List(c.input, c.sensor, c.sub), c.list)
            << c.input << "/" << c.sensor << "/" << c.sub;
        // The flag must agree with the list: true for Sensor_Pairs and false otherwise. A strain
        // gauge gives Unchanged and so false here, although applying that input type to a new
        // channel raises the pair flag.
        EXPECT_EQ(Sensor_Pair_Flag(c.input, c.sensor, c.sub), c.list == Channel_List::Sensor_Pairs);
    }
}

TEST(Input_Setup_Rules, ChannelNumberListsPerModel) {
    struct Case {
        Channel_List list;
        // Models 1 and 3 have 8 analog inputs, 2 and 4 have 16. The rows use 0 and 5 as unknown
        // models, which give an empty list except for Digital, whose four entries do not depend on
        // the model.
        int model;
        std::size_t size;
        std::wstring_view last;
    };
    const Case cases[] = {
        {Channel_List::Single, 1, 8, L"8"},
        {Channel_List::Single, 2, 16, L"16"},
        {Channel_List::Single, 3, 8, L"8"},
        {Channel_List::Single, 4, 16, L"16"},
        {Channel_List::Sensor_Pairs, 1, 4, L"7 - 8"},
        {Channel_List::Sensor_Pairs, 4, 8, L"15 - 16"},
        {Channel_List::Strain_Pairs, 3, 2, L"3 - 4"},
        {Channel_List::Strain_Pairs, 2, 8, L"15 - 16"},
        {Channel_List::Digital, 1, 4, L"D4"},
        {Channel_List::Digital, 0, 4, L"D4"},
        {Channel_List::Single, 0, 0, L""},
        {Channel_List::Sensor_Pairs, 5, 0, L""},
        {Channel_List::Strain_Pairs, 0, 0, L""},
        {Channel_List::Unchanged, 2, 0, L""},
    };
    for (const auto& c : cases) {
        const auto list = Channel_Number_List(c.list, c.model);
        // A wrong size ends the test here, so an unexpectedly empty list never reaches the back()
        // call below.
        ASSERT_EQ(list.size(), c.size) << static_cast<int>(c.list) << " model " << c.model;
        // Calling back() on an empty vector is undefined, so rows that expect no entries stop at
        // the size check.
        if (c.size > 0) {
            EXPECT_EQ(list.back().text, c.last);
        }
    }
    // A strain gauge on a 16-input model is offered only the pairs of a bridge block.
    std::vector<double> heights;
    // Positions 2, 3, 6 and 7 come back at height 1 instead of being dropped. Index 4 therefore
    // still means "9 - 10", and a stored position keeps its meaning.
    for (const auto& e : Channel_Number_List(Channel_List::Strain_Pairs, 4)) heights.push_back(e.height);
    EXPECT_EQ(heights, (std::vector<double>{40, 40, 1, 1, 40, 40, 1, 1}));
    // The full order matters because an index is turned into terminals by position: entry i covers
    // the zero-based slots 2i and 2i + 1, so entry 4 is slots 8 and 9.
    EXPECT_EQ(Entry_Texts(Channel_Number_List(Channel_List::Sensor_Pairs, 2)),
              (std::vector<std::wstring_view>{L"1 - 2", L"3 - 4", L"5 - 6", L"7 - 8", L"9 - 10", L"11 - 12",
                                              L"13 - 14", L"15 - 16"}));
}

TEST(Input_Setup_Rules, AUsedUpInputTurnsThePageElsewhere) {
    // The outcome depends on the type being chosen and on both halves of the slot table. A full
    // analog side sends an analog type to Digital. A full digital side sends Digital to
    // Temperature while an analog terminal is free, and to a virtual channel when none is.
    struct Case {
        const char* name;
        int input, model;
        // An edited channel already owns its slot, so a full device must not move the page away
        // from it.
        bool editMode;
        std::array<std::uint8_t, 20> slots;
        Used_Up expected;
    };
    // The model sets how many analog slots count. Slots 0 to 7 in use are a full device for model
    // 3 but leave eight free on model 4, so the same table gives Analog_To_Digital in one row and
    // No in the other.
    const Case cases[] = {
        {"16 analog used, voltage", Voltage, 2, false, Slot_Range(0, 15, {16, 17}),
         Used_Up::Analog_To_Digital},
        {"8 analog and 4 digital used", Digital, 1, false, Slot_Range(0, 7, {16, 17, 18, 19}),
         Used_Up::Digital_To_Virtual},
        {"6 analog and 4 digital used", Digital, 3, false, Slot_Range(0, 5, {16, 17, 18, 19}),
         Used_Up::Digital_To_Temperature},
        {"editing ignores a full device", Temperature, 1, true, Slot_Range(0, 19), Used_Up::No},
        {"editing digital on a full device", Digital, 1, true, Slot_Range(0, 19), Used_Up::No},
        {"a free analog slot", Current, 4, false, Slot_Range(0, 14), Used_Up::No},
        {"8 inputs full on an 8-input model", Strain_Gauge, 3, false, Slot_Range(0, 7),
         Used_Up::Analog_To_Digital},
        {"8 used on a 16-input model", Temperature, 4, false, Slot_Range(0, 7), Used_Up::No},
        // Flags past an 8-input model's terminals do not fill it: the slot table decides.
        {"stray flags past terminal 8", Temperature, 1, false, Slot_Range(8, 15, {0}), Used_Up::No},
        {"a free digital slot", Digital, 2, false, Slot_Range(0, 18), Used_Up::No},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check_Used_Up(c.input, c.model, c.editMode, c.slots), c.expected) << c.name;
}

TEST(Input_Setup_Rules, ApplyingAnInputTypeProposesSensorAndChannel) {
    struct Case {
        const char* name;
        int input, model;
        Wizard_Mode mode;
        // Rows for a new channel leave this at its defaults; an edit or a copy takes its sensor
        // type from it, and an edit also looks up its channel text.
        Stored_Channel stored;
        int sensor;
        bool next_free, pair_flag;
        // The index is a position in the channel list, while edit1 and edit2 are zero-based slots.
        // "9 - 10" is the fifth pair, giving index 4 and slots 8 and 9. D3 gives index 2 and slot
        // 18, with -1 because there is no second terminal.
        std::optional<int> index, edit1, edit2;
    };
    // clang-format off
    const Case cases[] = {
        {"new temperature", Temperature, 2, New_Channel(), {}, 0, true, false, {}, {}, {}},
        {"new strain gauge searches pairs", Strain_Gauge, 2, New_Channel(), {}, 0, true, true, {}, {}, {}},
        {"copy keeps the sensor", Digital, 1, Copied(), {.sensor_type = 2}, 2, true, false, {}, {}, {}},
        {"edit strain 9 - 10", Strain_Gauge, 2, Edited(), {.sensor_type = 3, .channel_number = L"9 - 10"}, 3,
         false, false, 4, 8, 9},
        {"edit digital D3", Digital, 1, Edited(), {.sensor_type = 1, .channel_number = L"D3"}, 1, false, false, 2,
         18, -1},
        {"edit voltage 12 on 8 inputs", Voltage, 1, Edited(), {.channel_number = L"12"}, 0, false, false, 0, {}, {}},
        {"edit current 12 on 16 inputs", Current, 4, Edited(), {.channel_number = L"12"}, 0, false, false, 11, 11,
         -1},
        {"strain pair missing on 16 inputs keeps", Strain_Gauge, 2, Edited(), {.sensor_type = 2, .channel_number = L"7"},
         2, false, false, {}, {}, {}},
        {"strain pair missing on 8 inputs", Strain_Gauge, 1, Edited(), {.sensor_type = 2, .channel_number = L"7"},
         2, false, false, 0, {}, {}},
        // "5 - 6" is no entry of an 8-input model's strain-gauge list: the first entry, not a
        // position past the list.
        {"strain pair not offered on 8 inputs", Strain_Gauge, 3, Edited(), {.sensor_type = 2, .channel_number = L"5 - 6"},
         2, false, false, 0, {}, {}},
        {"edit with the model unknown", Temperature, 0, Edited(), {.sensor_type = 1, .channel_number = L"3"}, 1,
         false, false, {}, {}, {}},
        {"edit after leaving the stored type", Temperature, 2, Wizard_Mode::Edit_Changed,
         {.sensor_type = 2, .channel_number = L"3"}, 0, false, false, 2, 2, -1},
        {"a kept edit changed finds its terminal", Temperature, 2, Wizard_Mode::Kept_Edit_Changed,
         {.sensor_type = 2, .channel_number = L"4"}, 0, false, false, 3, 3, -1},
        {"a discarded edit proposes as a new channel", Voltage, 2, Wizard_Mode::Edit_Discarded,
         {.sensor_type = 2, .channel_number = L"4"}, 0, true, false, {}, {}, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The lookup depends on the model as well as the text: "12" is entry 11 on a 16-input
        // model, but on an 8-input one it is not found, so the first entry is proposed and both
        // slots stay empty.
        const auto p = Propose_For_Input_Type(c.input, c.model, c.mode, c.stored);
        // Edit and Copy keep the stored sensor. Once the operator has left the stored type, or
        // discarded the edit, the first sensor is expected even though the stored one was 2.
        EXPECT_EQ(p.sensor_type, c.sensor) << c.name;
        // A new channel, a copy and a discarded edit look for a free terminal. An edit, even a
        // changed one, keeps to its own channel instead.
        EXPECT_EQ(p.next_free, c.next_free) << c.name;
        EXPECT_EQ(p.pair_flag, c.pair_flag) << c.name;
        // An unmatched strain pair leaves the selection alone on a 16-input model but selects
        // entry 0 on an 8-input one. Comparing optionals keeps these two results apart.
        EXPECT_EQ(p.channel_index, c.index) << c.name;
        EXPECT_EQ(p.editChannelNumber1, c.edit1) << c.name;
        EXPECT_EQ(p.editChannelNumber2, c.edit2) << c.name;
    }
}

TEST(Input_Setup_Rules, ASensorChoiceProposesItsSubType) {
    struct Case {
        const char* name;
        int input, sensor;
        Wizard_Mode mode;
        int stored_sub;
        // sensor_move is set when a new strain gauge has no sensor or stands on a half bridge,
        // positions that are never offered; it then moves to position 2. An empty sub leaves the
        // list's selection alone, whereas 0 selects its first entry.
        std::optional<int> sensor_move, sub;
    };
    // A new RTD starts at 3 because positions 0 to 2 are the two-wire entries kept at height 0. A
    // stored frequency sub type of 4 lies past the three-entry list and falls back to 0.
    const Case cases[] = {
        // clang-format off
        {"new RTD", Temperature, Rtd, New_Channel(), 7, {}, 3},
        {"new thermocouple", Temperature, Thermocouple, New_Channel(), 7, {}, 0},
        {"edited thermocouple", Temperature, Thermocouple, Edited(), 7, {}, 7},
        {"copied thermistor", Temperature, Thermistor, Copied(), 1, {}, 1},
        {"edit channel left, thermocouple", Temperature, Thermocouple, Wizard_Mode::Edit_Changed, 5, {}, 5},
        {"edit channel left, RTD takes the default", Temperature, Rtd, Wizard_Mode::Edit_Changed, 5, {}, 3},
        {"a kept copy keeps the stored RTD", Temperature, Rtd, Wizard_Mode::Kept_Copy, 5, {}, 5},
        {"edited RTD two-wire", Temperature, Rtd, Edited(), 9, {}, 9},
        {"edited frequency out of the list", Digital, Frequency, Edited(), 4, {}, 0},
        {"edited flow rate", Digital, Frequency, Edited(), 2, {}, 2},
        {"copied frequency", Digital, Frequency, Copied(), 1, {}, 1},
        {"new counter", Digital, Resettable_Counter, New_Channel(), 3, {}, 0},
        {"edited counter", Digital, Resettable_Counter, Edited(), 3, {}, 3},
        {"copied totalizer", Digital, Totalizer, Copied(), 2, {}, 2},
        {"new strain on a half bridge", Strain_Gauge, 1, New_Channel(), 1, Full_Bridge_100_Ohms, 0},
        {"new strain without a sensor", Strain_Gauge, -1, New_Channel(), 1, Full_Bridge_100_Ohms, 0},
        {"new strain on a full bridge", Strain_Gauge, 3, New_Channel(), 1, {}, {}},
        {"edited strain", Strain_Gauge, 3, Edited(), 1, {}, 1},
        {"voltage has no sub type", Voltage, 0, New_Channel(), 1, {}, {}},
        // clang-format on
    };
    for (const auto& c : cases) {
        // After a changed choice the sensor decides what survives: a thermocouple still takes the
        // stored position 5, while an RTD returns to its default of 3. This matches the two
        // different Sub_Type_Rule values in their rows.
        const auto p = Propose_Sub_Type(c.input, c.sensor, c.mode, {.sub_type = c.stored_sub});
        EXPECT_EQ(p.sensor_type, c.sensor_move) << c.name;
        EXPECT_EQ(p.sub_type, c.sub) << c.name;
    }
}

TEST(Input_Setup_Rules, ASubTypeChoiceProposesTheChannel) {
    struct Case {
        const char* name;
        int input, sensor, sub, model;
        Wizard_Mode mode;
        // The zero-based slot of the edited channel's first terminal, so terminal 6 is passed as 5
        // and D3 as 18.
        int edit1;
        std::wstring stored;
        bool next_free, pair;
        // In out2, -1 says that the channel has no second terminal, while empty says that the
        // value is left as it is. An edited two-wire RTD shows both: out1 stays untouched and out2
        // is cleared.
        std::optional<int> index, out1, out2;
    };
    // clang-format off
    const Case cases[] = {
        {"new RTD", Temperature, Rtd, 3, 2, New_Channel(), 0, L"", true, true, {}, {}, {}},
        {"new thermocouple", Temperature, Thermocouple, 0, 2, New_Channel(), 0, L"", true, false, {}, {}, {}},
        {"new strain", Strain_Gauge, 2, 0, 2, New_Channel(), 0, L"", true, false, {}, {}, {}},
        {"edit left, thermocouple keeps its terminal", Temperature, Thermocouple, 0, 2,
         Wizard_Mode::Edit_Discarded, 5, L"6", true, false, 5, {}, {}},
        // The terminal of an edited digital channel is no entry of a single list.
        {"edit left from digital", Voltage, 0, 0, 2, Wizard_Mode::Edit_Discarded, 18, L"D3", true, false, {}, {}, {}},
        {"edit left, terminal past 8 inputs", Current, 0, 0, 1, Wizard_Mode::Edit_Discarded, 12, L"13", true, false, {},
         {}, {}},
        {"edited RTD pair", Temperature, Rtd, 4, 2, Edited(), 2, L"3 - 4", false, false, 1, 2, 3},
        {"edited RTD 9 - 10 on 8 inputs", Temperature, Rtd, 4, 1, Edited(), 8, L"9 - 10", false, false, 0, {}, {}},
        {"edited two-wire RTD", Temperature, Rtd, 9, 2, Edited(), 4, L"5", false, false, 4, {}, -1},
        {"edited thermistor via edit channel", Temperature, Thermistor, 0, 2, Wizard_Mode::Edit_Changed, 0, L"5 - 6",
         false, false, 2, 4, 5},
        {"edit channel only, thermocouple", Temperature, Thermocouple, 0, 2, Wizard_Mode::Kept_Edit_Changed, 0, L"5",
         false, false, {}, {}, {}},
        {"edited voltage", Voltage, 0, 0, 4, Edited(), 9, L"10", false, false, 9, {}, -1},
        {"edited strain keeps its list", Strain_Gauge, 2, 0, 2, Edited(), 8, L"9 - 10", false, false, {}, {}, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // For an edited RTD the text "3 - 4" is the second pair, so index 1 and slots 2 and 3
        // result. "9 - 10" is missing from the four pairs of an 8-input model, so entry 0 is
        // proposed without any terminals.
        const auto p = Propose_Channel_For_Sub_Type(c.input, c.sensor, c.sub, c.model, c.mode, c.edit1,
                                                    {.channel_number = c.stored});
        // A discarded edit searches for a free channel like a new one, yet its old terminal is
        // still proposed when the single list holds it. Slot 5 gives index 5, while slot 12 on an
        // 8-input model and digital slot 18 give none.
        EXPECT_EQ(p.next_free, c.next_free) << c.name;
        // The pair flag belongs to the search for a free channel: the new RTD raises it, but an
        // edited RTD on a pair does not, because no search follows.
        EXPECT_EQ(p.pair_flag, c.pair) << c.name;
        EXPECT_EQ(p.channel_index, c.index) << c.name;
        EXPECT_EQ(p.editChannelNumber1, c.out1) << c.name;
        EXPECT_EQ(p.editChannelNumber2, c.out2) << c.name;
    }
}

TEST(Input_Setup_Rules, AChangedChoiceEndsEditAndCopyForGood) {
    // Once the operator left the stored channel, back on its sub-type the rules still propose a
    // new channel's default, kept open after a declined discard or not.
    for (const Wizard_Mode mode :
         {Wizard_Mode::Edit_Changed, Wizard_Mode::Kept_Edit_Changed, Wizard_Mode::New, Wizard_Mode::Idle}) {
        // The editing and copying predicates must both be false in these modes; the sub-type rule
        // for an RTD depends on that distinction.
        EXPECT_FALSE(Is_Editing(mode) || Is_Copying(mode)) << static_cast<int>(mode);
        // The stored 12 and the default 3 are both valid RTD positions, so the result shows which
        // source was used. A thermocouple would not do here, since it keeps its stored position
        // after Edit_Changed.
        EXPECT_EQ(Propose_Sub_Type(Temperature, Rtd, mode, {.sub_type = 12}).sub_type, 3)
            << static_cast<int>(mode);
    }
    // While it is still shown, the stored one.
    for (const Wizard_Mode mode :
         {Wizard_Mode::Edit, Wizard_Mode::Kept_Edit, Wizard_Mode::Copy, Wizard_Mode::Kept_Copy})
        EXPECT_EQ(Propose_Sub_Type(Temperature, Rtd, mode, {.sub_type = 12}).sub_type, 12)
            << static_cast<int>(mode);
}

TEST(Input_Setup_Rules, PresetMatrixForNewChannels) {
    struct Case {
        const char* name;
        int input, sensor, sub;
        std::wstring_view state, label;
        // Empty for frequency and the resettable counter, whose rows leave the unit list unchanged
        // and so have no position to propose.
        std::optional<int> unit;
        int decimals;
        std::optional<int> sensor_move, voltage;
        // An empty view leaves its box as it is, so rows fill in the boxes that the preset writes.
        Range_Texts texts;
        Unit_List list;
        Unit_List_Look look;
    };
    // clang-format off
    const Case cases[] = {
        {"temperature", Temperature, Thermocouple, 0, L"Temperature", L"CHN_DATA_TEXT_101", 0, 0, {}, {}, {},
         Unit_List::Full, Unit_List_Look::Enabled},
        {"strain gauge", Strain_Gauge, 1, 0, L"Strain", L"CHN_DATA_TEXT_116", 2, 1, 2, {},
         {L"100", L"0", L"1000", L"0", L"", L"", L"", L""}, Unit_List::Full, Unit_List_Look::Enabled},
        {"voltage", Voltage, 0, 0, L"Voltage", L"CHN_DATA_TEXT_101", 14, 0, {}, 0, {}, Unit_List::Full,
         Unit_List_Look::Enabled},
        {"current", Current, 0, 0, L"Current", L"CHN_DATA_TEXT_101", 13, 0, {}, {},
         {L"20", L"0", L"20", L"0", L"20", L"0", L"", L""}, Unit_List::Full, Unit_List_Look::Enabled},
        {"frequency", Digital, Frequency, 0, L"Frequency", L"CHN_TEXT_116", {}, 0, {}, {}, {}, Unit_List::Unchanged,
         Unit_List_Look::Enabled},
        {"mass flow", Digital, Frequency, 1, L"FlowRate", L"CHN_DATA_TEXT_101", 11, 0, {}, {},
         {L"", L"", L"500", L"0", L"500", L"0", L"1", L"0"}, Unit_List::Full, Unit_List_Look::Enabled},
        {"volumetric flow", Digital, Frequency, 2, L"FlowRate", L"CHN_DATA_TEXT_101", 12, 0, {}, {},
         {L"", L"", L"500", L"0", L"500", L"0", L"1", L"0"}, Unit_List::Full, Unit_List_Look::Enabled},
        {"totalizer", Digital, Totalizer, 0, L"Counter", L"", 1, 0, {}, {},
         {L"", L"", L"1000", L"0", L"1000", L"0", L"1", L"0"}, Unit_List::Totalizer, Unit_List_Look::Greyed},
        {"resettable counter", Digital, Resettable_Counter, 1, L"ResetCounter", L"", {}, 0, {}, {},
         {L"", L"", L"1000000", L"0", L"1000000", L"0", L"", L""}, Unit_List::Unchanged, Unit_List_Look::Enabled},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The default stored channel gives the rule nothing to restore, so the values checked here
        // come from the preset rows.
        const auto plan = Plan_Physical_Preset(c.input, c.sensor, c.sub, New_Channel(), {});
        // The row is dereferenced in the next checks, so a missing one has to end the test instead
        // of crashing it.
        ASSERT_NE(plan.row, nullptr) << c.name;
        EXPECT_EQ(plan.row->state, c.state) << c.name;
        EXPECT_EQ(plan.row->label_id, c.label) << c.name;
        EXPECT_EQ(plan.row->unit_list, c.list) << c.name;
        // The position counts within the list that the row puts on the page. Mass flow's 11 is an
        // entry of Input_Unit_Types, while the totalizer's 1 is the second of its own three units,
        // Volume, not the second of the full list.
        EXPECT_EQ(plan.unit_type, c.unit) << c.name;
        // This is a plain number, not an optional: table rows with -1 for a new channel's decimals
        // are expected to give 0, and the strain gauge gives its own 1.
        EXPECT_EQ(plan.decimal_places, c.decimals) << c.name;
        // The strain gauge alone moves the sensor, to the first full bridge, because its
        // half-bridge positions are not offered.
        EXPECT_EQ(plan.sensor_type, c.sensor_move) << c.name;
        EXPECT_EQ(plan.voltage_range, c.voltage) << c.name;
        EXPECT_EQ(plan.look, c.look) << c.name;
        // The common digital input range travels as this flag, not in the texts. That is why
        // input_high and input_low are empty in the digital rows even though those boxes are
        // written.
        EXPECT_EQ(plan.digital_input_texts, c.input == Digital) << c.name;
        const auto& t = plan.texts;
        // Packing the eight texts into arrays compares them in one check; the order must be the
        // same on both sides.
        EXPECT_EQ(
            (std::array{t.input_high, t.input_low, t.display_high, t.display_low, t.graph_high, t.graph_low,
                        t.k_factor, t.zero_adjust}),
            (std::array{c.texts.input_high, c.texts.input_low, c.texts.display_high, c.texts.display_low,
                        c.texts.graph_high, c.texts.graph_low, c.texts.k_factor, c.texts.zero_adjust}))
            << c.name;
    }
    // The limits the data-range page keeps; voltage takes its range handler's.
    const auto* strain = Input_Preset_Of(Strain_Gauge, 2, 0);
    // The row is found with sensor 2 and sub 0 because its own -1 entries match any value.
    EXPECT_TRUE(strain->writes_limits);
    // The limits are whole numbers that a float holds exactly, so plain equality is enough.
    EXPECT_EQ(strain->limit_low, -500.0f);
    EXPECT_EQ(strain->limit_high, 10000.0f);
    const auto* current = Input_Preset_Of(Current, 0, 0);
    EXPECT_EQ(current->limit_low, -20.0f);
    EXPECT_EQ(current->limit_high, 20.0f);
    EXPECT_FALSE(Input_Preset_Of(Temperature, 0, 0)->writes_limits);
    // This flag marks limits that depend on the chosen voltage range, so the row itself holds no
    // usable pair of limits.
    EXPECT_TRUE(Input_Preset_Of(Voltage, 0, 0)->voltage_limits);
    EXPECT_TRUE(Input_Preset_Of(Digital, Frequency, 0)->frequency_unit_handler);
    // A frequency sub type or digital sensor outside the lists has no row; only the frequency one
    // re-enables the unit list.
    EXPECT_EQ(Plan_Physical_Preset(Digital, Frequency, 5, New_Channel(), {}).look, Unit_List_Look::Enabled);
    // Sensor 7 is in no digital list, so the unit list's enabled state must stay as the previous
    // choice left it.
    EXPECT_EQ(Plan_Physical_Preset(Digital, 7, 0, New_Channel(), {}).look, Unit_List_Look::Leave);
    // An unknown input type yields null, so code that asks for a row must check before reading it.
    EXPECT_EQ(Input_Preset_Of(9, 0, 0), nullptr);
}

TEST(Input_Setup_Rules, PresetMatrixForEditedAndCopiedChannels) {
    // Unit 7, voltage range 3 and two decimals differ from every new-channel preset, so a restored
    // value cannot be mistaken for a default. The text "5" is list entry 4.
    const Stored_Channel stored{.sensor_type = 0,
                                .sub_type = 2,
                                .input_unit_type = 7,
                                .input_voltage = 3,
                                .decimal_places = 2,
                                .channel_number = L"5"};
    struct Case {
        const char* name;
        int input, sensor, sub;
        Wizard_Mode mode;
        std::optional<int> unit;
        int decimals;
        std::optional<int> voltage;
        // Says whether the channel selection is set again. Edits of temperature, voltage and
        // current need it, while copies and the strain and digital rows do not.
        bool reselect;
        Unit_List_Look look;
    };
    // clang-format off
    const Case cases[] = {
        {"edited temperature", Temperature, 0, 0, Edited(), 7, 0, {}, true, Unit_List_Look::Enabled},
        {"a kept edit restores as an edit", Temperature, 0, 0, Wizard_Mode::Kept_Edit, 7, 0, {}, true,
         Unit_List_Look::Enabled},
        {"copied temperature keeps decimals", Temperature, 0, 0, Copied(), 7, 2, {}, false, Unit_List_Look::Enabled},
        {"left edit, temperature reselects", Temperature, 1, 0, Wizard_Mode::Edit_Changed, 0, 0, {}, true,
         Unit_List_Look::Enabled},
        {"edited strain", Strain_Gauge, 2, 0, Edited(), 7, 0, {}, false, Unit_List_Look::Enabled},
        {"copied strain keeps sensor and decimals", Strain_Gauge, 2, 0, Copied(), 7, 0, {}, false,
         Unit_List_Look::Enabled},
        {"edited voltage", Voltage, 0, 0, Edited(), 7, 0, 3, true, Unit_List_Look::Enabled},
        {"copied voltage", Voltage, 0, 0, Copied(), 7, 0, 3, false, Unit_List_Look::Enabled},
        {"edited current", Current, 0, 0, Edited(), 7, 0, {}, true, Unit_List_Look::Enabled},
        {"edited flow is greyed", Digital, Frequency, 2, Edited(), 7, 0, {}, false, Unit_List_Look::Greyed},
        {"copied flow", Digital, Frequency, 2, Copied(), 7, 0, {}, false, Unit_List_Look::Enabled},
        {"edited totalizer", Digital, Totalizer, 0, Edited(), 7, 0, {}, false, Unit_List_Look::Greyed},
        {"edited counter keeps its texts", Digital, Resettable_Counter, 0, Edited(), 7, 0, {}, false,
         Unit_List_Look::Enabled},
    };
    // clang-format on
    for (const auto& c : cases) {
        // A temperature edit shows the difference a mode makes: Edit restores unit 7, Edit_Changed
        // falls back to unit 0, and both still reselect the channel.
        const auto plan = Plan_Physical_Preset(c.input, c.sensor, c.sub, c.mode, stored);
        EXPECT_EQ(plan.unit_type, c.unit) << c.name;
        // The copied temperature alone keeps the stored two decimals, matching the one table row
        // that sets copy_restores_decimals.
        EXPECT_EQ(plan.decimal_places, c.decimals) << c.name;
        EXPECT_EQ(plan.voltage_range, c.voltage) << c.name;
        EXPECT_EQ(plan.sensor_type, std::nullopt) << c.name;
        EXPECT_EQ(plan.reselect_channel, c.reselect) << c.name;
        EXPECT_EQ(plan.reselect_index, c.reselect ? std::optional<int>(4) : std::nullopt) << c.name;
        // The same flow-rate row is greyed for an edit but enabled for a copy, so the look depends
        // on the mode as well as on the preset.
        EXPECT_EQ(plan.look, c.look) << c.name;
        // New-channel texts must not be proposed here, or they would overwrite the stored ranges.
        // The counter row shows it: its preset has "1000000" for this box, yet an edit expects
        // nothing.
        EXPECT_TRUE(plan.texts.display_high.empty()) << c.name;
    }
    // Only "1" to "8" are searched; a terminal past them leaves the selection.
    const auto far = Plan_Physical_Preset(Voltage, 0, 0, Edited(), {.channel_number = L"12"});
    // The request to reselect and the position found are separate results: here the first is set
    // and the second is empty, so a caller must test the index before using it.
    EXPECT_TRUE(far.reselect_channel);
    EXPECT_EQ(far.reselect_index, std::nullopt);
}

TEST(Input_Setup_Rules, VirtualChannelPresets) {
    // The factors differ from the default "1" and from each other, so swapped or unrestored values
    // show up. "M7" is position 6.
    const Stored_Channel stored{
        .input_unit_type = 9, .math_channel = L"M7", .cha_scale = L"2.5", .chb_scale = L"-1"};
    struct Case {
        const char* name;
        Wizard_Mode mode;
        int unit;
        std::wstring a, b;
        // In these rows a free slot and a fixed math position exclude each other: new and copied
        // channels search, while edits return to the stored M7.
        bool next_free;
        std::optional<int> math;
    };
    const Case cases[] = {
        {"new", New_Channel(), 0, L"1", L"1", true, {}},
        {"copy keeps factors, takes a free slot", Copied(), 9, L"2.5", L"-1", true, {}},
        {"edited", Edited(), 9, L"2.5", L"-1", false, 6},
        {"edit channel left", Wizard_Mode::Edit_Changed, 9, L"2.5", L"-1", false, 6},
    };
    for (const auto& c : cases) {
        // Unlike a temperature input, a virtual channel keeps its stored unit and factors after
        // Edit_Changed.
        const auto plan = Plan_Virtual_Preset(c.mode, stored);
        EXPECT_EQ(plan.unit_type, c.unit) << c.name;
        EXPECT_EQ(plan.cha_scale, c.a) << c.name;
        EXPECT_EQ(plan.chb_scale, c.b) << c.name;
        EXPECT_EQ(plan.next_free, c.next_free) << c.name;
        EXPECT_EQ(plan.math_index, c.math) << c.name;
    }
    // A stored text that names no math channel selects nothing.
    EXPECT_EQ(Plan_Virtual_Preset(Edited(), {.math_channel = L"D1"}).math_index, std::nullopt);
}

TEST(Input_Setup_Rules, ChannelMapStateNames) {
    struct Case {
        // A state name is built as "CH_", the slot's label and the state's suffix. Slot 6 has
        // label "7", giving CH_7_Selected, and slot 17 is the second digital one, giving
        // CH_D2_Selected. These strings must match the visual states exactly.
        std::wstring name, expected;
    };
    const Case cases[] = {
        {Map_State_Name(Slot_Label(6), Slot_State::Selected), L"CH_7_Selected"},
        {Map_State_Name(Slot_Label(0), Slot_State::Unconfigured), L"CH_1_Unconfigured"},
        {Map_State_Name(Slot_Label(15), Slot_State::Configured), L"CH_16_Configured"},
        {Map_State_Name(Slot_Label(17), Slot_State::Selected), L"CH_D2_Selected"},
        {Map_State_Name(Slot_Label(19), Slot_State::Configured), L"CH_D4_Configured"},
        {Math_State_Name(15, Slot_State::Selected), L"CH_M16_Selected"},
        {Math_State_Name(0, Slot_State::Unconfigured), L"CH_M1_Unconfigured"},
        {Slot_Label(20), L""},
        {Slot_Label(-1), L""},
    };
    // Labels outside 0 to 19 are expected to be empty. No row name is needed, since a mismatch
    // prints both strings.
    for (const auto& c : cases) EXPECT_EQ(c.name, c.expected);
}

TEST(Input_Setup_Rules, TakenChannelChoices) {
    struct Case {
        const char* name;
        // The length is the number of entries in the list on show. Together with the model it
        // tells whether the index counts single terminals or pairs.
        int input, model, length, index;
        std::array<std::uint8_t, 20> slots;
        bool editMode;
        // The edited channel's own slots, or -1 for none. They do not count as taken, so an edit
        // may choose its present channel again.
        int edit1, edit2;
        bool taken;
    };
    // With slot 7 used, index 3 in a four-entry pair list means slots 6 and 7 and is taken, but in
    // an eight-entry list it means slot 3 and is free. One used terminal is enough to block a
    // pair. Digital index 1 is slot 17, and digital index 9 would be slot 25, past the table, so
    // it is refused as a position and reported as not taken.
    const Case cases[] = {
        {"edited channel 5 again", Voltage, 2, 16, 4, Slots({4, 5}), true, 4, -1, false},
        {"edited channel 5 chooses 6", Voltage, 2, 16, 5, Slots({4, 5}), true, 4, -1, true},
        {"new on a configured channel", Temperature, 1, 8, 2, Slots({2}), false, -1, -1, true},
        {"pair 3 - 4 with channel 4 used", Temperature, 2, 8, 1, Slots({3}), false, -1, -1, true},
        {"edited strain on 3 - 4", Strain_Gauge, 2, 8, 1, Slots({2, 3}), true, 2, 3, false},
        {"strain 3 - 4 not the edited pair", Strain_Gauge, 2, 8, 1, Slots({2, 3}), true, 0, 1, true},
        {"8-input pair list of 4", Temperature, 3, 4, 3, Slots({7}), false, -1, -1, true},
        {"8-input single list", Temperature, 3, 8, 3, Slots({7}), false, -1, -1, false},
        {"digital against digital slots only", Digital, 2, 4, 1, Slot_Range(0, 15), false, -1, -1, false},
        {"digital D2 used", Digital, 2, 4, 1, Slots({17}), false, -1, -1, true},
        {"edited digital D2", Digital, 2, 4, 1, Slots({17}), true, 17, -1, false},
        {"no selection", Temperature, 2, 16, -1, Slot_Range(0, 19), false, -1, -1, false},
        {"unknown model", Temperature, 0, 16, 2, Slot_Range(0, 19), false, -1, -1, false},
        {"past the slot table", Digital, 2, 4, 9, Slot_Range(0, 19), false, -1, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Is_Choice_Taken(c.input, c.model, c.length, c.index, c.slots, c.editMode, c.edit1, c.edit2),
                  c.taken)
            << c.name;
    // Checks how the list length is read when a taken choice has to be replaced by another
    // channel.
    struct Flag_Case {
        int input, model, length;
        bool pair;
    };
    // On a 16-input model a length of 8 means pairs, even with Digital as the type, and 16 means
    // singles. On an 8-input model a length of 4 means pairs for Temperature but not for Digital,
    // whose own list has four single entries. An unknown model gives false.
    const Flag_Case flags[] = {{Temperature, 1, 4, true},   {Strain_Gauge, 3, 2, true},
                               {Digital, 1, 4, false},      {Voltage, 1, 8, false},
                               {Strain_Gauge, 2, 8, true},  {Digital, 4, 8, true},
                               {Temperature, 2, 16, false}, {Temperature, 0, 4, false}};
    for (const auto& f : flags)
        EXPECT_EQ(Replacement_Pair_Flag(f.input, f.model, f.length), f.pair)
            << f.input << " " << f.model << " " << f.length;
}

TEST(Input_Setup_Rules, MarksOfAChoice) {
    struct Case {
        const char* name;
        int input, model, length, index;
        // Zero-based slots to mark on the channel map: one for a single terminal, two for a pair
        // and none when the choice is invalid.
        std::vector<int> slots;
        // A one-based terminal number, set for single analog choices; 0 means no number, as for
        // pairs and digital channels.
        int note;
    };
    const Case cases[] = {
        {"entry 11 of 16", Current, 2, 16, 11, {11}, 12},
        {"pair on 16 inputs", Temperature, 4, 8, 2, {4, 5}, 0},
        {"8-input pair list of 4", Temperature, 1, 4, 3, {6, 7}, 0},
        {"8-input pair list of 2", Strain_Gauge, 3, 2, 1, {2, 3}, 0},
        {"8-input pair list past its end", Strain_Gauge, 3, 2, 2, {}, 0},
        {"8-input single", Voltage, 1, 8, 7, {7}, 8},
        {"digital", Digital, 2, 4, 1, {17}, 0},
        {"digital past D4", Digital, 2, 4, 4, {}, 0},
        {"no selection", Temperature, 2, 16, -1, {}, 0},
        {"unknown model", Temperature, 0, 16, 3, {}, 0},
    };
    for (const auto& c : cases) {
        // Pair index 2 covers slots 4 and 5. In the two-entry strain list index 1 is the last
        // valid one, so index 2 must give no marks although slots 4 and 5 exist.
        const auto marks = Marks_Of_Choice(c.input, c.model, c.length, c.index);
        EXPECT_EQ(marks.slots, c.slots) << c.name;
        EXPECT_EQ(marks.note_channel, c.note) << c.name;
    }
}

TEST(Input_Setup_Rules, MathChannelChoices) {
    // Math channels have their own 16-entry occupancy table, separate from the 20 terminal slots,
    // and start out free.
    std::array<std::uint8_t, 16> math{};
    math[0] = 1;  // M1
    math[1] = 1;  // M2, the edited channel
    struct Case {
        const char* name;
        int index;
        Wizard_Mode mode;
        // The last two flags say how a refusal is resolved: a new or copied channel moves to the
        // next free one, while an edit goes back to the channel it had.
        bool refused, next_free, reselect;
        std::optional<int> stored;
    };
    const Case cases[] = {
        {"new on free M3", 2, New_Channel(), false, false, false, {}},
        {"new on used M1", 0, New_Channel(), true, true, false, {}},
        {"copy on used M2", 1, Copied(), true, true, false, {}},
        {"edited M2 to free M5", 4, Edited(), false, false, false, 4},
        {"edited M2 to used M1", 0, Edited(), true, false, true, {}},
        {"edited M2 keeps M2", 1, Edited(), false, false, false, {}},
        {"edit channel left", 0, Wizard_Mode::Edit_Changed, false, false, false, {}},
        // No selection is never stored as the channel's math slot.
        {"edited with no selection", -1, Edited(), false, false, false, {}},
        {"new with no selection", -1, New_Channel(), false, false, false, {}},
    };
    for (const auto& c : cases) {
        // The 1 is the edited channel's math position, M2. An edit may therefore keep index 1
        // although it is marked used, while a copy on the same index is refused.
        const auto r = Check_Math_Choice(c.index, c.mode, 1, math);
        EXPECT_EQ(r.refused, c.refused) << c.name;
        EXPECT_EQ(r.select_next_free, c.next_free) << c.name;
        EXPECT_EQ(r.reselect_current, c.reselect) << c.name;
        // A position is stored when an edit really moves, as from M2 to the free M5, which gives
        // 4. Keeping M2, being refused or having no selection stores nothing.
        EXPECT_EQ(r.newVirtualChannelIndex, c.stored) << c.name;
    }
    // The position is one less than the number in the text, and a text past M16 finds nothing
    // instead of the nearest channel.
    EXPECT_EQ(Find_Math_Channel(L"M4"), 3);
    EXPECT_EQ(Find_Math_Channel(L"M17"), std::nullopt);
}

}  // namespace input_setup_rules_test
