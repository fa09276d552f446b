// Which new channel lists leave a running log's columns as its header describes them.

#include "acq_engine/engine/Logged_Columns.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "settings/Record_Text.h"

namespace {

using Param_Store::Channel_Parameter_List;
using Param_Store::Channel_Parameters;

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
    EXPECT_TRUE(Param_Store::Set_Record_Text(r.Channel_Name, name));
    return r;
}

// "Up" on input 1 and "Down" on input 2, as a log began with them.
std::unique_ptr<Channel_Parameter_List> Two_Ramps() {
    auto list = std::make_unique<Channel_Parameter_List>();
    list->Records[0] = Voltage(0, L"Up");
    list->Records[1] = Voltage(1, L"Down");
    list->Count = 2;
    return list;
}

TEST(Logged_Columns, ALogEndsOnlyForAListThatMeasuresOneOfItsChannelsDifferently) {
    struct Case {
        const char* change;
        std::function<void(Channel_Parameter_List&)> apply;
        bool ends_log;
    };
    const Case cases[] = {
        {.change = "the same list read again", .apply = [](Channel_Parameter_List&) {}, .ends_log = false},
        {.change = "a channel added after the last",
         .apply = [](Channel_Parameter_List& l) { l.Records[l.Count++] = Voltage(5, L"New"); },
         .ends_log = false},
        {.change = "a colour",
         .apply = [](Channel_Parameter_List& l) { l.Records[1].Color_Index = 4; },
         .ends_log = false},
        {.change = "a display group",
         .apply = [](Channel_Parameter_List& l) { l.Records[0].Channel_Group[2] = 1; },
         .ends_log = false},
        {.change = "an alarm",
         .apply =
             [](Channel_Parameter_List& l) {
                 EXPECT_TRUE(Param_Store::Set_Record_Text(l.Records[0].Alarm_Text_1,
                                                          L"000001,2,0,0.50,10.00,17.00,0"));
             },
         .ends_log = false},
        {.change = "a start threshold",
         .apply =
             [](Channel_Parameter_List& l) {
                 EXPECT_TRUE(Param_Store::Set_Record_Text(l.Records[1].Start_Threshold_Text, L"1,2.5"));
             },
         .ends_log = false},
        {.change = "text after a name's end",
         .apply = [](Channel_Parameter_List& l) { l.Records[0].Channel_Name[10] = u'x'; },
         .ends_log = false},
        {.change = "a channel moved to another input",
         .apply = [](Channel_Parameter_List& l) { l.Records[1].Channel_Number = 2; },
         .ends_log = true},
        {.change = "another input type",
         .apply = [](Channel_Parameter_List& l) { l.Records[0].Input_Type = 3; },
         .ends_log = true},
        {.change = "another sub type",
         .apply = [](Channel_Parameter_List& l) { l.Records[0].Sub_Type = 1; },
         .ends_log = true},
        {.change = "a display range",
         .apply = [](Channel_Parameter_List& l) { l.Records[1].Display_Range_High = 10.0f; },
         .ends_log = true},
        {.change = "a unit",
         .apply = [](Channel_Parameter_List& l) { l.Records[1].Unit = 1; },
         .ends_log = true},
        {.change = "a filter",
         .apply = [](Channel_Parameter_List& l) { l.Records[0].Filter = 4; },
         .ends_log = true},
        {.change = "decimal places",
         .apply = [](Channel_Parameter_List& l) { l.Records[0].Decimal_Places = 1; },
         .ends_log = true},
        {.change = "a zero adjustment",
         .apply = [](Channel_Parameter_List& l) { l.Records[1].Zero_Adjust = 0.5f; },
         .ends_log = true},
        {.change = "a name (a virtual channel's source is found by it)",
         .apply =
             [](Channel_Parameter_List& l) {
                 EXPECT_TRUE(Param_Store::Set_Record_Text(l.Records[0].Channel_Name, L"Rise"));
             },
         .ends_log = true},
        {.change = "the last channel deleted",
         .apply = [](Channel_Parameter_List& l) { l.Count = 1; },
         .ends_log = true},
        {.change = "the first channel deleted",
         .apply =
             [](Channel_Parameter_List& l) {
                 l.Records[0] = l.Records[1];
                 l.Count = 1;
             },
         .ends_log = true},
        {.change = "another user's one channel",
         .apply =
             [](Channel_Parameter_List& l) {
                 l.Records[0] = Voltage(12, L"Tank");
                 l.Count = 1;
             },
         .ends_log = true},
        {.change = "an empty list",
         .apply = [](Channel_Parameter_List& l) { l.Count = 0; },
         .ends_log = true},
    };
    const auto logged = Two_Ramps();
    for (const Case& c : cases) {
        auto next = Two_Ramps();
        c.apply(*next);
        EXPECT_EQ(b_Changes_Logged_Columns(*logged, *next), c.ends_log) << c.change;
    }
}

TEST(Logged_Columns, ALogOfNoChannelHasNoColumnToKeep) {
    const auto none = std::make_unique<Channel_Parameter_List>();
    EXPECT_FALSE(b_Changes_Logged_Columns(*none, *Two_Ramps()));
    // A count read from a damaged area is taken as the list's capacity, never past it.
    auto damaged = Two_Ramps();
    damaged->Count = 1000;
    EXPECT_TRUE(b_Changes_Logged_Columns(*damaged, *Two_Ramps()));
}

}  // namespace
