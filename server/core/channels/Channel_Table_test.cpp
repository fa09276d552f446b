/*
 * Sends channel records through Row_From_Record and back through Record_From_Row, and looks up the
 * rows of Channel_Keywords by key. The round trip covers both what a row carries and what it
 * leaves out; the later tests take the kind flag and texts too long for the record. Each test
 * builds its own records, so none depends on another.
 */
#include "server/core/channels/Channel_Table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "settings/Record_Text.h"

namespace server::channels {
namespace {

// Compares addresses, not keys: keywords that share a column, such as SSTYP, MESTY and EXV, must
// each lead to their own row.
TEST(Channel_Table, EveryKeywordIsFoundWithoutRegardToCase) {
    for (const auto& keyword : Channel_Keywords) {
        std::string lower(keyword.Key);
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(Find_Channel_Keyword(lower), &keyword) << keyword.Key;
    }
    // CHID begins both CHIDA and CHIDB, so this fails if the lookup ever matches less than the
    // whole key.
    EXPECT_EQ(Find_Channel_Keyword("CHID"), nullptr);
    EXPECT_EQ(Find_Channel_Keyword("DGRPL"), nullptr);
}

TEST(Channel_Table, ARecordSurvivesTheWayThroughItsRow) {
    Param_Store::Channel_Parameters record;
    record.Channel_Type = 1;
    record.Input_Type = 2;
    record.Sensor_Type = 3;
    record.Sub_Type = 4;
    record.Channel_Number = 5;
    record.Reset_Time = 6;
    record.Reset_Time_Unit = 2;
    record.Math_Operator = 3;
    record.Scale_A = 2.5f;
    record.Scale_B = -0.5f;
    record.Virtual_Channel_Number = 7;
    record.Input_Range_Low = -1.0f;
    record.Input_Range_High = 1.0f;
    record.Display_Range_Low = -2.0f;
    record.Display_Range_High = 2.0f;
    record.Graph_Range_Low = -3.0f;
    record.Graph_Range_High = 3.0f;
    record.Zero_Adjust = 0.25f;
    record.Decimal_Places = 3;
    record.Input_Unit_Type = 17;
    record.Unit_Type = 1;
    record.Unit = 9;
    record.Filter = 2;
    record.Color_Index = 11;
    record.Scale_Factor = 1.5f;
    record.Input_Range = 4;
    record.Channel_Group[2] = 1;
    ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, L"Boiler \u00C9"));
    ASSERT_TRUE(Param_Store::Set_Record_Text(record.Custom_Unit, L"kg/h"));
    ASSERT_TRUE(Param_Store::Set_Record_Text(record.Alarm_Text_1, L"alarm"));

    Channel_Row row = Row_From_Record(record);
    EXPECT_EQ(row.Channel_Kind, 0);
    EXPECT_EQ(row.Name.View(), "Boiler \xC3\x89");
    EXPECT_EQ(row.Custom_Unit.View(), "kg/h");
    EXPECT_EQ(row.Groups[2], 1);

    Param_Store::Channel_Parameters back;  // the default record a new channel starts from
    ASSERT_TRUE(Record_From_Row(row, back));
    // The conversion does not write the groups or the alarm text, so both are set by hand before
    // the byte comparison.
    back.Channel_Group[2] = record.Channel_Group[2];
    ASSERT_TRUE(Param_Store::Set_Record_Text(back.Alarm_Text_1, L"alarm"));
    EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
}

TEST(Channel_Table, TheKindColumnIsTheFlagTurnedOver) {
    struct Case {
        std::int32_t flag, column, written_back;
    };
    // Flag 2 does not survive: it reads as column 0, which is written back as 1.
    for (const Case c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 0, 1}}) {
        Param_Store::Channel_Parameters record;
        record.Channel_Type = c.flag;
        Channel_Row row = Row_From_Record(record);
        EXPECT_EQ(row.Channel_Kind, c.column) << c.flag;
        ASSERT_TRUE(Record_From_Row(row, record));
        EXPECT_EQ(record.Channel_Type, c.written_back) << c.flag;
    }
}

TEST(Channel_Table, ATextTheRecordCannotHoldIsNotWritten) {
    Param_Store::Channel_Parameters record;
    Channel_Row row = Row_From_Record(record);
    // 35 letters fit the row's text, so Assign succeeds and the refusal comes from the conversion,
    // whose field holds 34.
    ASSERT_TRUE(row.Name.Assign(std::string(Name_Length_Max + 1, 'n')));
    EXPECT_FALSE(Record_From_Row(row, record));
    ASSERT_TRUE(row.Name.Assign(std::string(Name_Length_Max, 'n')));
    // The name fits by now, which leaves the unit's 20 letters against 19 as the cause of the
    // refusal.
    ASSERT_TRUE(row.Custom_Unit.Assign(std::string(Custom_Unit_Length_Max + 1, 'u')));
    EXPECT_FALSE(Record_From_Row(row, record));
    ASSERT_TRUE(row.Custom_Unit.Assign(std::string(Custom_Unit_Length_Max, 'u')));
    EXPECT_TRUE(Record_From_Row(row, record));
    EXPECT_EQ(Param_Store::Record_Text(record.Channel_Name), std::wstring(Name_Length_Max, L'n'));
}

}  // namespace
}  // namespace server::channels
