/*
 * Checks that a channel record written as one line of text with ";" between the fields comes back
 * with its values, and pins which field number holds what. Read_Back is the common path:
 * Split_Fields cuts a line, Channel_From_Fields fills a record from the pieces, and Record_Hex
 * lets the result be compared byte by byte. Further tests read short, overlong and foreign lines,
 * try the check for texts that would split a line, and turn the comma-separated alarm and
 * threshold texts into parameters and back.
 */
#include "settings/channels/Channel_Text_Codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "settings/Record_Text.h"
#include "settings/channels/Channels_Peer_Output.h"

namespace Param_Store::testing {
namespace {

// 38 fields, numbered from 0 and each closed by ";", then the line end. The texts at 6 to 8, 25
// and 31 to 34 are X while unset; the numbers at 35 and 36 start at 1.00, not at 0.00.
constexpr std::wstring_view Default_Line =
    L"0;0;0;0;0;0;X;X;X;0;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0;0;0;0;0;0;0;0.00;X;0;0;0;0;0;X;X;X;X;1.00;1.00;0;\r\n";

Channel_Parameters Read_Back(const std::wstring& line) {
    Channel_Parameters record;
    // A reader starts from a record that holds something else in every field.
    std::memset(static_cast<void*>(&record), 0x11, sizeof record);
    // A field that Channel_From_Fields passed over would keep its 0x11 bytes and show in the hex
    // comparison. That goes for the units of a text array behind its terminator too.
    Channel_From_Fields(Split_Fields(line), record);
    return record;
}

// Every field set, with values a line keeps exactly (two decimals).
Channel_Parameters Full_Channel_Record() {
    Channel_Parameters r;
    r.Channel_Type = 1;
    r.Input_Type = 4;
    r.Sensor_Type = 2;
    r.Sub_Type = 1;
    r.Channel_Number = 17;
    r.Color_Index = 9;
    // EXPECT and not ASSERT: the fatal form returns without a value, which a function that returns
    // a record cannot do.
    EXPECT_TRUE(Set_Record_Text(r.Channel_Name, L"Kessel Vorlauf °C"));
    EXPECT_TRUE(Set_Record_Text(r.Source_Channel_A, L"山川花"));
    EXPECT_TRUE(Set_Record_Text(r.Source_Channel_B, std::wstring(35, L'b')));
    r.Math_Operator = 3;
    r.Reset_Time = 250;
    r.Reset_Time_Unit = 2;
    // Halves and quarters have an exact binary form, so -2.5 goes out as -2.50 and comes back with
    // the same bits, as the byte comparison needs.
    r.Scale_A = -2.5f;
    r.Scale_B = 0.25f;
    r.Virtual_Channel_Number = 12;
    r.Input_Range_Low = -50.0f;
    r.Input_Range_High = 50.0f;
    r.Display_Range_Low = -10.75f;
    r.Display_Range_High = 1200.5f;
    r.Graph_Range_Low = -1.0f;
    r.Graph_Range_High = 99999.0f;
    r.Zero_Adjust = 0.5f;
    r.Decimal_Places = 3;
    r.Input_Unit_Type = 17;
    r.Unit_Type = 1;
    r.Unit = 5;
    r.Filter = 8;
    r.Channel_Group[0] = 1;
    r.Channel_Group[2] = 1;
    r.Scale_Factor = 1000.25f;
    r.Input_Range = 6;
    EXPECT_TRUE(Set_Record_Text(r.Custom_Unit, L"l/min"));
    EXPECT_TRUE(Set_Record_Text(r.Alarm_Text_1, L"110001,1,0,0.50,0.00,100.00,0"));
    EXPECT_TRUE(Set_Record_Text(r.Alarm_Text_2, L"000011,2,1,1.00,-20.00,0.00,1"));
    EXPECT_TRUE(Set_Record_Text(r.Start_Threshold_Text, L"2,10.00,20.00"));
    EXPECT_TRUE(Set_Record_Text(r.Stop_Threshold_Text, L"1,-5.00,0.00"));
    return r;
}

TEST(Channel_Line, DefaultRecordIsTheDevicesDefaultLine) {
    EXPECT_EQ(Channel_Line(Channel_Parameters{}), Default_Line);
}

TEST(Channel_Line, RecordsSurviveTheirLine) {
    Channel_Parameters empty_texts;
    for (auto* field : {&empty_texts.Channel_Name, &empty_texts.Source_Channel_A}) (*field)[0] = u'\0';
    empty_texts.Source_Channel_B[0] = u'\0';
    empty_texts.Custom_Unit[0] = u'\0';
    empty_texts.Alarm_Text_1[0] = u'\0';
    empty_texts.Stop_Threshold_Text[0] = u'\0';
    // Input_Range is field 26, right behind the unit, and group 3 is field 30. If an empty text
    // dropped out of the line, the later fields would move up and these two values would land
    // elsewhere.
    empty_texts.Input_Range = 4;
    empty_texts.Channel_Group[3] = 1;
    // Empty texts come back as "X", but the unit: an emptied unit comes back empty, and a unit
    // "X" (the mark of one never given) as "X".
    Channel_Parameters empty_expected = Channel_Parameters{};
    empty_expected.Input_Range = 4;
    empty_expected.Channel_Group[3] = 1;
    empty_expected.Custom_Unit[0] = u'\0';

    const struct {
        const char* name;
        Channel_Parameters record;
        Channel_Parameters expected;
    } cases[] = {
        {"default", Channel_Parameters{}, Channel_Parameters{}},
        {"every field", Full_Channel_Record(), Full_Channel_Record()},
        {"empty texts keep later fields in place", empty_texts, empty_expected},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Record_Hex(Read_Back(Channel_Line(c.record))), Record_Hex(c.expected)) << c.name;
    }
}

TEST(Channel_Line, FieldsByNumber) {
    Channel_Parameters r = Full_Channel_Record();
    // The line has room for two decimals, so field 16 reads 1.23 and the record read back holds
    // 1.23, not 1.234.
    r.Zero_Adjust = 1.234f;
    r.Source_Channel_A[0] = u'\0';
    r.Channel_Group[1] = 7;  // any non-zero byte is membership
    Config_Fields fields = Split_Fields(Channel_Line(r));
    EXPECT_EQ(Config_Text(fields, 7), L"X");
    EXPECT_EQ(Config_Text(fields, 16), L"1.23");
    EXPECT_EQ(Config_Text(fields, 25), L"l/min");
    EXPECT_EQ(Config_Text(fields, 26), L"6");
    // The byte goes out as the number it holds, 7, and reading turns it into 1, so a group byte
    // survives the round trip unchanged only when it is 0 or 1.
    EXPECT_EQ(Config_Text(fields, 28), L"7");
    EXPECT_EQ(Config_Text(fields, 33), L"2,10.00,20.00");
    EXPECT_EQ(Config_Text(fields, 37), L"12");
    // The last ";" stands before the line end, so Split_Fields returns the line end as a field of
    // its own.
    EXPECT_EQ(Config_Text(fields, 38), L"\r\n");

    Channel_Parameters back = Read_Back(Channel_Line(r));
    EXPECT_FLOAT_EQ(back.Zero_Adjust, 1.23f);
    EXPECT_EQ(back.Channel_Group[1], 1);
}

// An emptied unit and the unit "X" of every file written before are two lines: each reads back
// as it was.
TEST(Channel_Line, AnEmptiedUnitIsAFieldOfItsOwnBesideTheMarkOfNone) {
    Channel_Parameters emptied = Full_Channel_Record();
    emptied.Custom_Unit[0] = u'\0';
    // Field 25 must differ from X here: X reads back as the unit text X, and an emptied unit could
    // no longer be told from one never given.
    EXPECT_EQ(Config_Text(Split_Fields(Channel_Line(emptied)), 25), Empty_Unit_Text);
    EXPECT_EQ(Record_Text(Read_Back(Channel_Line(emptied)).Custom_Unit), L"");
    Channel_Parameters never_given = Full_Channel_Record();
    ASSERT_TRUE(Set_Record_Text(never_given.Custom_Unit, L"X"));
    EXPECT_EQ(Config_Text(Split_Fields(Channel_Line(never_given)), 25), L"X");
    EXPECT_EQ(Record_Text(Read_Back(Channel_Line(never_given)).Custom_Unit), L"X");
}

TEST(Channel_Line, ReadsLinesOfOtherWriters) {
    // Fields 0 to 30 of a channel "T1" with number 4.
    Channel_Parameters t1;
    t1.Channel_Number = 4;
    ASSERT_TRUE(Set_Record_Text(t1.Channel_Name, L"T1"));
    std::wstring head = Channel_Line(t1);
    std::size_t end = 0;
    // After 31 rounds the position is just past the separator that closes field 30, so what a case
    // appends begins with field 31, the first alarm text; 33 and 34 are the start and stop
    // thresholds.
    for (int separators = 0; separators < 31; ++separators) end = head.find(L';', end) + 1;
    head.resize(end);
    const struct {
        const char* name;
        std::wstring line;
        std::wstring start, stop, alarm_1;
    } cases[] = {
        {"stop threshold given", head + L"X;X;X;1,10.00,20.00;1;1;0;\r\n", L"X", L"1,10.00,20.00", L"X"},
        {"any threshold text beginning with X is none", head + L"X;X;Xyz;2,1.00,2.00;1;1;0;\r\n", L"X",
         L"2,1.00,2.00", L"X"},
        {"alarm text longer than its field is none", head + std::wstring(250, L'1') + L";X;X;X;1;1;0;\r\n",
         L"X", L"X", L"X"},
        {"short line: missing texts are X", L"1;0;0;0;4;0;T1;\r\n", L"X", L"X", L"X"},
    };
    // A ";" at the very end closes a field and opens no new one: 31 separators give 31 fields, not
    // 32.
    EXPECT_EQ(Split_Fields(head).size(), 31u);
    for (const auto& c : cases) {
        Channel_Parameters r = Read_Back(c.line);
        EXPECT_EQ(Record_Text(r.Start_Threshold_Text), c.start) << c.name;
        EXPECT_EQ(Record_Text(r.Stop_Threshold_Text), c.stop) << c.name;
        // The alarm text of 250 characters is dropped whole, where a name is cut to what fits; a
        // cut alarm text could lose some of its seven pieces.
        EXPECT_EQ(Record_Text(r.Alarm_Text_1), c.alarm_1) << c.name;
        EXPECT_EQ(Record_Text(r.Channel_Name), L"T1") << c.name;
        EXPECT_EQ(r.Channel_Number, 4) << c.name;
    }
    // The line end that a short line leaves in a text field never gets into a record.
    EXPECT_EQ(Record_Text(Read_Back(L"1;0;0;0;4;0;T1;\r\n").Source_Channel_A), L"X");
    // A name longer than its field keeps what fits.
    Channel_Parameters r = Read_Back(L"1;0;0;0;4;0;" + std::wstring(40, L'n') + L";X;X;\r\n");
    EXPECT_EQ(Record_Text(r.Channel_Name), std::wstring(34, L'n'));
}

TEST(Channel_Line, TextsThatWouldBreakALineAreNotLineSafe) {
    const struct {
        std::wstring text;
        bool safe;
    } cases[] = {{L"Tank 1", true}, {L"", true},      {L"a;b", false},
                 {L"a\rb", false},  {L"a\nb", false}, {L";", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(Is_Line_Safe(c.text), c.safe) << platform::To_Utf8(c.text);
        Channel_Parameters record;
        // Set_Record_Text takes a text with ";" or a line break without complaint, so code that
        // stores a record has to ask Channel_Texts_Line_Safe as well.
        ASSERT_TRUE(Set_Record_Text(record.Custom_Unit, c.text));
        EXPECT_EQ(Channel_Texts_Line_Safe(record), c.safe);
    }
    Channel_Parameters record;
    ASSERT_TRUE(Set_Record_Text(record.Stop_Threshold_Text, L"1,2.00;3.00"));
    EXPECT_FALSE(Channel_Texts_Line_Safe(record));
}

TEST(Alarm_Text, EnabledHighAlarmOnOutputOne) {
    Alarm_Parameters alarm;
    alarm.Enable = 1;
    alarm.Alarm_Type = 0;
    alarm.Alarm_Output = 1;
    alarm.Buzzer = 1;
    alarm.Latch = 1;
    alarm.Hysteresis = 0.5f;
    alarm.Lower_Limit = 0.0f;
    alarm.Upper_Limit = 100.0f;
    alarm.Alarm_Slot = 0;
    // Enable, Buzzer and Latch are the three ones among the six flags. The output, 1, is the
    // second piece; hysteresis, lower limit and upper limit are the fourth to sixth, with two
    // decimals.
    EXPECT_EQ(Alarm_Text(alarm), L"110001,1,0,0.50,0.00,100.00,0");

    // A flag byte above 1 is still one character.
    alarm.Send_Mail = 2;
    // Send_Mail is the fifth flag, so 110001 becomes 110011; its value 2 is written as 1.
    EXPECT_EQ(Alarm_Text(alarm), L"110011,1,0,0.50,0.00,100.00,0");
}

TEST(Alarm_Text, ParsesSevenPiecesOnly) {
    // What a text parses to, written again; nothing when it is no alarm.
    const struct {
        std::wstring text;
        std::optional<std::wstring> parsed;
    } cases[] = {
        {L"110001,1,0,0.50,0.00,100.00,0", L"110001,1,0,0.50,0.00,100.00,0"},
        {L"001110,3,4,1.25,-7.50,7.50,1", L"001110,3,4,1.25,-7.50,7.50,1"},
        {L",,010000,,2,3,0.00,1.00,2.00,1,", L"010000,2,3,0.00,1.00,2.00,1"},
        {L"11,1,1,0.00,1.00,2.00,0", L"110000,1,1,0.00,1.00,2.00,0"},      // short flags: the rest 0
        {L"0a0x00,1,1,0.00,1.00,2.00,0", L"010100,1,1,0.00,1.00,2.00,0"},  // any flag but "0" is set
        {L"X", std::nullopt},
        {L"110001,1,0,0.50,0.00,100.00", std::nullopt},
        {L"110001,1,0,0.50,0.00,100.00,0,9", std::nullopt},
        {L"", std::nullopt},
    };
    for (const auto& c : cases) {
        Alarm_Parameters alarm;
        // The channel number is not part of an alarm text, so it must stay 42 whatever the parse
        // says. The limit of 9 must stay when a text is refused: a failed parse may leave nothing
        // half written.
        alarm.Channel_Number = 42;
        alarm.Upper_Limit = 9.0f;
        ASSERT_EQ(Parse_Alarm_Text(c.text, alarm), c.parsed.has_value()) << platform::To_Utf8(c.text);
        EXPECT_EQ(alarm.Channel_Number, 42);
        if (c.parsed) {
            // Empty pieces are not counted, so the case with extra commas still has its seven,
            // while six or eight filled pieces are refused.
            EXPECT_EQ(Alarm_Text(alarm), *c.parsed);
        } else {
            EXPECT_EQ(alarm.Upper_Limit, 9.0f);
        }
    }
}

TEST(Threshold_Text, WritesAndParsesThreePieces) {
    Threshold_Parameters threshold;
    threshold.Condition = 2;
    threshold.Lower_Level = 10.0f;
    threshold.Upper_Level = 20.0f;
    EXPECT_EQ(Threshold_Text(threshold), L"2,10.00,20.00");

    const struct {
        std::wstring text;
        std::optional<std::wstring> parsed;
    } cases[] = {
        {L"2,10.00,20.00", L"2,10.00,20.00"},
        {L"3,,-1.5,,1.5", L"3,-1.50,1.50"},
        {L"X", std::nullopt},
        {L"1,2.00", std::nullopt},
        {L"1,2.00,3.00,4.00", std::nullopt},
    };
    for (const auto& c : cases) {
        Threshold_Parameters t;
        // A refused text, such as 1,2.00 with its two pieces, must leave this 9 in place. Empty
        // pieces are dropped here too: 3,,-1.5,,1.5 counts as three.
        t.Upper_Level = 9.0f;
        ASSERT_EQ(Parse_Threshold_Text(c.text, t), c.parsed.has_value()) << platform::To_Utf8(c.text);
        if (c.parsed) {
            EXPECT_EQ(Threshold_Text(t), *c.parsed);
        } else {
            EXPECT_EQ(t.Upper_Level, 9.0f);
        }
    }
}

}  // namespace
}  // namespace Param_Store::testing
