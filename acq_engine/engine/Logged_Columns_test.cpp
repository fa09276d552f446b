// Which new channel lists leave a running log's columns as its header describes them.

#include "acq_engine/engine/Logged_Columns.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "settings/Record_Text.h"

namespace {

using Param_Store::Channel_Parameter_List;
using Param_Store::Channel_Parameters;

// Records built here differ in input and name alone, so a case that edits one field tests that
// field and no other. Inputs count from 0.
Channel_Parameters Voltage(int input, const wchar_t* name) {
    Channel_Parameters r;
    r.Channel_Type = 1;
    r.Input_Type = 2;
    r.Channel_Number = input;
    r.Input_Range = 3;
    r.Input_Range_Low = -5.0f;
    r.Input_Range_High = 5.0f;
    r.Display_Range_Low = -5.0f;
    r.Display_Range_High = 5.0f;
    r.Decimal_Places = 2;
    // A refused name is reported as a failure of the running test, though the record is still
    // returned.
    EXPECT_TRUE(Param_Store::Set_Record_Text(r.Channel_Name, name));
    return r;
}

// "Up" on input 1 and "Down" on input 2, as a log began with them.
std::unique_ptr<Channel_Parameter_List> Two_Ramps() {
    // A new list comes from every call, so a test can edit one and compare it with another that is
    // still as the log began.
    auto list = std::make_unique<Channel_Parameter_List>();
    list->Records[0] = Voltage(0, L"Up");
    list->Records[1] = Voltage(1, L"Down");
    list->Count = 2;
    return list;
}

// A text field of a record, stored as the settings store stores it.
template <std::size_t N>
void Set_Text(char16_t (&field)[N], const wchar_t* text) {
    EXPECT_TRUE(Param_Store::Set_Record_Text(field, text));
}

// Some cases guard one particular check. Deleting the last channel lowers only the count: its
// record stays at place 1 and still compares equal, so the count test alone can catch it. The
// stray character at place 10 lies beyond the terminator of "Up", and would end the log if whole
// arrays were compared.
TEST(Logged_Columns, ALogEndsOnlyForAListThatMeasuresOneOfItsChannelsDifferently) {
    using List = Channel_Parameter_List;
    // One edit to a fresh copy of the logged list, and whether that edit must end the log. The
    // text is printed when the expectation fails, as the cases share one assertion.
    struct Case {
        const char* change;
        std::function<void(List&)> apply;
        bool ends_log;
    };
    // clang-format off
    const Case cases[] = {
        {"the same list read again", [](List&) {}, false},
        {"a channel added after the last", [](List& l) { l.Records[l.Count++] = Voltage(5, L"New"); }, false},
        {"a colour", [](List& l) { l.Records[1].Color_Index = 4; }, false},
        {"a display group", [](List& l) { l.Records[0].Channel_Group[2] = 1; }, false},
        {"an alarm", [](List& l) { Set_Text(l.Records[0].Alarm_Text_1, L"000001,2,0,0.50,10.00,17.00,0"); }, false},
        {"a start threshold", [](List& l) { Set_Text(l.Records[1].Start_Threshold_Text, L"1,2.5"); }, false},
        {"text after a name's end", [](List& l) { l.Records[0].Channel_Name[10] = u'x'; }, false},
        {"a channel moved to another input", [](List& l) { l.Records[1].Channel_Number = 2; }, true},
        {"another input type", [](List& l) { l.Records[0].Input_Type = 3; }, true},
        {"another sub type", [](List& l) { l.Records[0].Sub_Type = 1; }, true},
        {"a display range", [](List& l) { l.Records[1].Display_Range_High = 10.0f; }, true},
        {"a unit", [](List& l) { l.Records[1].Unit = 1; }, true},
        {"a filter", [](List& l) { l.Records[0].Filter = 4; }, true},
        {"decimal places", [](List& l) { l.Records[0].Decimal_Places = 1; }, true},
        {"a zero adjustment", [](List& l) { l.Records[1].Zero_Adjust = 0.5f; }, true},
        {"a name (a virtual channel's source is found by it)", [](List& l) { Set_Text(l.Records[0].Channel_Name, L"Rise"); }, true},
        {"the last channel deleted", [](List& l) { l.Count = 1; }, true},
        {"the first channel deleted", [](List& l) { l.Records[0] = l.Records[1]; l.Count = 1; }, true},
        {"another user's one channel", [](List& l) { l.Records[0] = Voltage(12, L"Tank"); l.Count = 1; }, true},
        {"an empty list", [](List& l) { l.Count = 0; }, true},
    };
    // clang-format on
    const auto logged = Two_Ramps();
    for (const Case& c : cases) {
        // Built again for each case, so that edits do not add up and a later case cannot pass
        // because of an earlier one.
        auto next = Two_Ramps();
        c.apply(*next);
        EXPECT_EQ(b_Changes_Logged_Columns(*logged, *next), c.ends_log) << c.change;
    }
}

TEST(Logged_Columns, ALogOfNoChannelHasNoColumnToKeep) {
    const auto none = std::make_unique<Channel_Parameter_List>();
    // With zero columns the new count cannot be smaller and the loop has nothing to compare, so
    // the answer is false whatever the new list holds.
    EXPECT_FALSE(b_Changes_Logged_Columns(*none, *Two_Ramps()));
    // A count read from a damaged area is taken as the list's capacity, never past it.
    auto damaged = Two_Ramps();
    damaged->Count = 1000;
    // The limited count is still above the two channels of the other list, so the count test
    // answers before a record is compared.
    EXPECT_TRUE(b_Changes_Logged_Columns(*damaged, *Two_Ramps()));
}

}  // namespace
