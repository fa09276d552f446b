/*
 * Pins down the slot searches, the flag-table accessors and the checks of the wizard's entries by
 * feeding them small hand-built tables and entries and comparing what they return. Most behaviour
 * sits in arrays of cases: a row holds a label, the input and the expected result, and a
 * parameterised test body runs the function on that row and prints the label on a mismatch. Small
 * builders turn slot lists into flag tables and sparse overrides into full wizard entries. Results
 * are compared as whole objects, so index, message number, fixed text and selection flag must
 * agree together. The tests share nothing but constants, so they may run in any order.
 */
#include "ui/home/MainPage_Channels.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace cs = channel_slots;

namespace {

// The value-initialised table starts with all slots free. The index is not range-checked, so
// callers must pass 0-19; a negative number would turn into a huge index.
cs::Physical_Table Used(std::initializer_list<int> slots) {
    cs::Physical_Table t{};
    for (int s : slots) t[static_cast<std::size_t>(s)] = 1;
    return t;
}

// Both ends are included, and `more` adds slots outside the run. Range_Used(0, 5, {7}) leaves 6
// free beside a used 7, which makes a half-used last pair on an 8-input model.
cs::Physical_Table Range_Used(int first, int last, std::initializer_list<int> more = {}) {
    cs::Physical_Table t = Used(more);
    for (int s = first; s <= last; ++s) t[static_cast<std::size_t>(s)] = 1;
    return t;
}

struct Search_Case {
    const char* what;
    cs::Physical_Table table;
    int model;
    int input_type;
    bool pair;
    cs::Search_Result expected;
};

class Next_Channel : public ::testing::TestWithParam<Search_Case> {};

// The comparison covers all four result fields, so a case that expects {3} also demands no
// message, no text and no jump to the first list entry.
TEST_P(Next_Channel, ProposesTheFirstFreeInputOrSaysWhyNone) {
    const auto& c = GetParam();
    EXPECT_EQ(cs::Next_Channel_Index(c.table, c.model, c.input_type, c.pair), c.expected) << c.what;
}

// The strain-gauge refusal has message number 0 and carries plain text instead. It must stay above
// the case array, which copies it: objects at namespace scope in one source are initialised in the
// order they are defined.
const cs::Search_Result none_strain{-1, 0, L"All Strain Gauge Channels Used.", false};
// Inputs 0-7 and the four digital inputs used: every input of an 8-input model.
const cs::Physical_Table eight_and_digital = Range_Used(0, 7, {16, 17, 18, 19});

// The expected index depends on the search: a slot for single inputs, a pair number p covering
// slots 2p and 2p+1, or a position counted from slot 16 for digital. With 0, 1, 2, 3 and 5 used,
// pair 2 (4, 5) is half taken, so pair 3 (6, 7) is proposed. Strain gauges get pairs 0, 1, 4 and 5
// alone: with 0, 2, 8 and 10 used all four are blocked, and the free pairs 2 and 3 do not help.
const Search_Case Search_Cases[] = {
    {"model 1, all 8 analog used", Range_Used(0, 7), 1, cs::Temperature, false, {-1, 15089}},
    {"model 1, slot 3 free", Used({0, 1, 2, 4, 5, 6, 7}), 1, cs::Temperature, false, {3}},
    {"model 1 ignores inputs 8-15", Range_Used(0, 7), 1, cs::Voltage, false, {-1, 15089}},
    {"model 2 reaches input 8", Range_Used(0, 7), 2, cs::Current, false, {8}},
    {"model 4 all 16 used", Range_Used(0, 15), 4, cs::Voltage, false, {-1, 15089}},
    {"model 2 pair skips a half-used pair", Used({0, 1, 2, 3, 5}), 2, cs::Temperature, true, {3}},
    {"model 1 pairs end at input 7", Range_Used(0, 5, {7}), 1, cs::Temperature, true, {-1, 15094}},
    {"empty table, pair 0", {}, 3, cs::Voltage, true, {0}},
    // An 8-input model has no terminals 9-12: its strain-gauge list ends at "3 - 4".
    {"strain after 0-3 on 8 inputs", Range_Used(0, 3), 1, cs::Strain_Gauge, true, none_strain},
    {"strain on 8 inputs, 3-4 free", Used({0}), 3, cs::Strain_Gauge, true, {1}},
    {"strain after 0-3 on 16 inputs", Range_Used(0, 3), 2, cs::Strain_Gauge, true, {4}},
    {"strain never offers pair 2 or 3", Used({0, 2, 8, 10}), 2, cs::Strain_Gauge, true, none_strain},
    {"strain ignores the pair flag", {}, 2, cs::Strain_Gauge, false, {0}},
    {"strain pair 5", Used({0, 3, 9}), 4, cs::Strain_Gauge, true, {5}},
    {"digital 16, 17 used", Used({16, 17}), 1, cs::Digital, false, {2}},
    {"digital all four used", Used({16, 17, 18, 19}), 2, cs::Digital, false, {-1, 15088, {}, true}},
    {"everything used says physical", eight_and_digital, 1, cs::Digital, false, {-1, 15086}},
    {"model 2 with 8-15 free is not full", eight_and_digital, 2, cs::Digital, false, {-1, 15088, {}, true}},
    {"unknown type, no message", {}, 1, 7, false, {-1}},
    {"unknown type on a full device", eight_and_digital, 3, 9, false, {-1, 15086}},
};

INSTANTIATE_TEST_SUITE_P(PerModel, Next_Channel, ::testing::ValuesIn(Search_Cases));

TEST(ChannelSlots, AFreedSlotIsFoundAgainWithoutAMessage) {
    auto table = Range_Used(0, 7, {16, 17, 18, 19});
    // Analog inputs report their own message even when the digital ones are used up too; the same
    // table gives a digital search 15086 in the cases above.
    ASSERT_EQ(cs::Next_Channel_Index(table, 1, cs::Temperature, false).message_id, 15089);
    ASSERT_EQ(cs::Set_Used(table, 5, false), 0);
    EXPECT_EQ(cs::Next_Channel_Index(table, 1, cs::Temperature, false), (cs::Search_Result{5}));
    // Slot 18 comes back as digital position 18 - 16 = 2.
    ASSERT_EQ(cs::Set_Used(table, 18, false), 0);
    EXPECT_EQ(cs::Next_Channel_Index(table, 1, cs::Digital, false), (cs::Search_Result{2}));
}

TEST(ChannelSlots, AccessorsRefuseSlotsOutsideTheTables) {
    cs::Physical_Table physical{};
    cs::Virtual_Table virt{};
    struct Case {
        int slot;
        int physical_result;
        int virtual_result;
    };
    // clang-format off
    const Case cases[] = {
        {-1, -1, -1},
        {0, 0, 0},
        {15, 0, 0},
        {16, 0, -1},
        {19, 0, -1},
        {20, -1, -1},
        {1000, -1, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Setting comes before reading, so an accepted slot must read back as 1 and a refused one
        // as -1. Slots 16 and 19 separate the two overloads: they fit the table of 20 but not the
        // one of 16.
        EXPECT_EQ(cs::Set_Used(physical, c.slot, true), c.physical_result) << c.slot;
        EXPECT_EQ(cs::Set_Used(virt, c.slot, true), c.virtual_result) << c.slot;
        EXPECT_EQ(cs::Is_Used(physical, c.slot), c.physical_result == 0 ? 1 : -1) << c.slot;
        EXPECT_EQ(cs::Is_Used(virt, c.slot), c.virtual_result == 0 ? 1 : -1) << c.slot;
    }
    // The accepted slots were 0, 15, 16 and 19. A count of 4 also shows that the refused writes to
    // -1, 20 and 1000 marked nothing.
    EXPECT_EQ(cs::Used_Count(physical), 4);
    EXPECT_EQ(cs::Set_Used(physical, 15, false), 0);
    EXPECT_EQ(cs::Is_Used(physical, 15), 0);
    EXPECT_EQ(cs::Used_Count(physical), 3);
}

TEST(ChannelSlots, NextVirtualChannel) {
    cs::Virtual_Table table{};
    EXPECT_EQ(cs::Next_Virtual_Index(table), (cs::Search_Result{0}));
    // One hole in a full table proves that the search walks past used entries; filling it again
    // brings the refusal, which also sends the number list back to its first entry.
    table.fill(1);
    table[9] = 0;
    EXPECT_EQ(cs::Next_Virtual_Index(table), (cs::Search_Result{9}));
    table[9] = 1;
    EXPECT_EQ(cs::Next_Virtual_Index(table), (cs::Search_Result{-1, 15087, {}, true}));
}

// A channel whose number list was left without a choice is refused with the search's reason.
TEST(ChannelSlots, AChannelWithoutANumberIsRefusedWithTheReasonNoneWasFree) {
    // `count` matters because the list length tells a pair list from a single one. On model 3 with
    // 4 entries and inputs 0-6 used, slot 7 is free, but its pair (6, 7) is not, so the reason is
    // 15094. An index of -1 means nothing is chosen.
    struct Case {
        const char* what;
        bool physical;
        int model, input_type, count, index, math;
        cs::Physical_Table table;
        bool all_math_used;
        cs::Check_Result expected;
    };
    // clang-format off
    const Case cases[] = {
        {"chosen", true, 1, cs::Voltage, 8, 3, -1, {}, false, {true}},
        {"all analog used", true, 1, cs::Voltage, 8, -1, -1, Range_Used(0, 7), false, {false, 15089}},
        {"no free pair of a pair list", true, 3, cs::Temperature, 4, -1, -1, Range_Used(0, 6), false, {false, 15094}},
        {"no strain pair", true, 2, cs::Strain_Gauge, 8, -1, -1, Used({0, 2, 8, 10}), false,
         {false, 0, L"All Strain Gauge Channels Used."}},
        {"no digital", true, 2, cs::Digital, 4, -1, -1, Used({16, 17, 18, 19}), false, {false, 15088}},
        {"free but not chosen says nothing of its own", true, 0, cs::Voltage, 0, -1, -1, {}, false, {false}},
        {"math chosen", false, 2, 0, 0, -1, 4, {}, true, {true}},
        {"all math used", false, 2, 0, 0, -1, -1, {}, true, {false, 15087}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The name stays empty here, and the "chosen" case is still accepted: this check does not
        // judge the name.
        cs::Channel_Entries e;
        e.physical = c.physical;
        e.model = c.model;
        e.input_type = c.input_type;
        e.number_count = c.count;
        e.number_index = c.index;
        e.math_index = c.math;
        cs::Virtual_Table math{};
        // "math chosen" fills the table as well and is accepted, since a choice is enough here
        // whether or not that number is in use.
        if (c.all_math_used) math.fill(1);
        EXPECT_EQ(cs::Check_Number_Chosen(e, c.table, math), c.expected) << c.what;
    }
}

// What a case enters in the wizard. Left as they are, a new Voltage channel on model 1 named "Flow",
// channel-number list of 8 entries, entry 2 chosen.
struct Entered {
    // Cases override single fields with designated initialisers, which C++ requires in declaration
    // order. Moving a field can therefore stop cases such as `.reset_shown`, `.sensor`, `.reset`
    // from compiling.
    bool page = true;
    const wchar_t* name = L"Flow";
    int edit_row = -1;
    bool physical = true;
    bool edit = false;
    int model = 1, count = 8, type = cs::Voltage, index = 2;
    bool reset_shown = false;
    int sensor = -1;
    const wchar_t* reset = L"";
};

// The entries beside the rows "Temp1" and "Press A", sampled every 100 ms.
cs::Channel_Entries New_Channel(const Entered& x) {
    cs::Channel_Entries e;
    e.page_exists = x.page;
    e.name = x.name;
    // Row 1 is "Press A", so a case with edit_row 1 may keep that name while a new channel may not
    // take it.
    e.row_names = {L"Temp1", L"Press A"};
    e.edit_row = x.edit_row;
    e.physical = x.physical;
    e.edit_mode = x.edit;
    e.model = x.model;
    e.number_count = x.count;
    e.input_type = x.type;
    e.number_index = x.index;
    e.reset_visible = x.reset_shown;
    e.reset_text = x.reset;
    e.sensor_type = x.sensor;
    // The lower bound for the reset time: 1 minute is 60000 ms and passes, while 0 is below 100 ms
    // and is refused.
    e.sample_interval_ms = 100;
    // Comes back as the text after message 15095 when the reset time is left empty.
    e.sub_type_caption = L"Counts";
    return e;
}

// An empty `expected` stands for a refusal without a message. Model, list length and type together
// decide which slots an index means: on model 1, index 1 of 4 entries is the pair 2 and 3, but
// slot 17 when the type is digital; on model 2, 4 entries are digital, so index 3 is slot 19.
struct Check_Case {
    const char* what;
    Entered entered;
    cs::Physical_Table table;
    cs::Check_Result expected;
};

class Channel_Check : public ::testing::TestWithParam<Check_Case> {};

// Where two entries are wrong, the earlier step must answer: "Temp1" with slot 2 in use gives
// 15091 for the name, not 15093 for the number.
TEST_P(Channel_Check, FirstRefusingStepGivesItsOneMessage) {
    const auto& c = GetParam();
    EXPECT_EQ(cs::Validate_Channel_Input(New_Channel(c.entered), c.table), c.expected) << c.what;
}

const cs::Check_Result ok{true};
const cs::Check_Result reset_too_low{false, 0, L"Reset time cannot be lower than Sampling Rate"};

// clang-format off
const Check_Case Check_Cases[] = {
    {"plain new channel", {}, {}, ok},
    {"no page", {.page = false}, {}, {}},
    {"empty name", {.name = L""}, {}, {false, 15090}},
    {"name of another row", {.name = L"Temp1"}, {}, {false, 15091}},
    {"letter case tells no names apart", {.name = L"temp1"}, {}, {false, 15091}},
    {"nor a compatibility form", {.name = L"\uFF34emp1"}, {}, {false, 15091}},
    {"a list separator", {.name = L"Flow,2"}, {}, {false, 15092}},
    {"a no-break space", {.name = L"Flow\u00A02"}, {}, {false, 15092}},
    {"a trailing blank", {.name = L"Flow "}, {}, {false, 15092}},
    {"a byte-order mark", {.name = L"\uFEFFFlow"}, {}, {false, 15092}},
    {"an accented name", {.name = L"D\u00E9bit"}, {}, ok},
    {"blanks count", {.name = L"Press  A"}, {}, ok},
    {"edited row keeps its name", {.name = L"Press A", .edit_row = 1}, {}, ok},
    {"name before number", {.name = L"Temp1"}, Used({2}), {false, 15091}},
    {"number in use", {}, Used({2}), {false, 15093}},
    {"edit keeps its number", {.edit = true}, Used({2}), ok},
    {"virtual section skips the rest", {.physical = false}, Used({2}), ok},
    {"model 1, 4 entries: pair 1 = slots 2, 3", {.count = 4, .index = 1}, Used({3}), {false, 15093}},
    {"model 1, 4 digital entries: slot 17", {.count = 4, .type = cs::Digital, .index = 1}, Used({2, 3}), ok},
    {"model 3, 2 entries: pair 1", {.model = 3, .count = 2, .index = 1}, Used({2}), {false, 15093}},
    {"model 2, 4 entries are digital", {.model = 2, .count = 4, .index = 3}, Used({19}), {false, 15093}},
    {"model 4, 8 entries are pairs", {.model = 4, .index = 7}, Used({15}), {false, 15093}},
    {"model 2, 16 entries: single", {.model = 2, .count = 16, .index = 15}, Used({15}), {false, 15093}},
    {"unknown model tests no slot", {.model = 7}, Used({2}), ok},
    {"nothing selected reads no slot", {.index = -1}, Range_Used(0, 19), ok},
    {"digital position beyond the table is skipped", {.model = 2, .count = 4, .index = 9}, Range_Used(0, 19), ok},
    {"reset time 1 min at 100 ms", {.reset_shown = true, .sensor = 2, .reset = L"1"}, {}, ok},
    {"reset time 0", {.reset_shown = true, .sensor = 2, .reset = L"0"}, {}, reset_too_low},
    {"reset time without a number", {.reset_shown = true, .sensor = 2, .reset = L"abc"}, {}, reset_too_low},
    {"a huge reset time does not wrap round", {.reset_shown = true, .sensor = 2, .reset = L"99999999999999999999"}, {}, ok},
    {"empty reset time names the counts caption", {.reset_shown = true, .sensor = 2}, {}, {false, 15095, L"Counts"}},
    {"hidden reset time is not read", {.sensor = 2}, {}, ok},
    {"other sensor types take any reset time", {.reset_shown = true, .sensor = 1, .reset = L"0"}, {}, ok},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Steps, Channel_Check, ::testing::ValuesIn(Check_Cases));

// What a case enters in the virtual section, the first operator chosen when it names none.
struct Virtual_Entered {
    bool page = true;
    const wchar_t* name = L"Flow";
    // -1 means no operator; the entry then passes only if the physical input is ticked, and is
    // otherwise refused silently.
    int op = 0;
    bool input_checked = false;
};

struct Virtual_Case {
    const char* what;
    Virtual_Entered entered;
    // Passed separately from the two row names New_Channel always supplies, so a case can claim
    // one row and still have a name clash. An empty name with 1 row gives 15090, which puts the
    // name check before the row count.
    int rows;
    cs::Check_Result expected;
};

class Virtual_Check : public ::testing::TestWithParam<Virtual_Case> {};

TEST_P(Virtual_Check, Steps) {
    const auto& c = GetParam();
    auto e = New_Channel({.page = c.entered.page, .name = c.entered.name, .physical = false});
    // New_Channel leaves the operator at -1, so without this line the default case would be
    // refused.
    e.operator_index = c.entered.op;
    e.physical_input_checked = c.entered.input_checked;
    EXPECT_EQ(cs::Validate_Virtual_Channel(e, c.rows), c.expected) << c.what;
}

const Virtual_Case Virtual_Cases[] = {
    {"operator chosen", {}, 2, ok},
    {"no page", {.page = false}, 0, {}},
    {"empty name", {.name = L""}, 1, {false, 15090}},
    {"name taken", {.name = L"Press A"}, 2, {false, 15091}},
    {"one row only", {}, 1, {false, 15085}},
    {"physical input instead of an operator", {.op = -1, .input_checked = true}, 2, ok},
    {"neither: silent", {.op = -1}, 2, {}},
};

INSTANTIATE_TEST_SUITE_P(Steps, Virtual_Check, ::testing::ValuesIn(Virtual_Cases));

// Lookup is stricter than the wizard's duplicate check, which treats "temp1" and "Temp1" as the
// same name. Of two equal rows, 0 and 2, the first is returned, and an empty list gives -1.
TEST(ChannelSlots, IndexByNameIsExact) {
    const std::vector<std::wstring> rows{L"Temp1", L"temp1", L"Temp1"};
    EXPECT_EQ(cs::Index_By_Name(rows, L"Temp1"), 0);
    EXPECT_EQ(cs::Index_By_Name(rows, L"temp1"), 1);
    EXPECT_EQ(cs::Index_By_Name(rows, L"Temp 1"), -1);
    EXPECT_EQ(cs::Index_By_Name({}, L"Temp1"), -1);
}

}  // namespace
