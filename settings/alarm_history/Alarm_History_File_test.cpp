/*
 * Checks the text side of the alarm history without any file or shared area. The line tests feed
 * single lines to Parse_Alarm_History_Line, both whole and malformed, and send one formatted line
 * back through it. The file tests cover line splitting, the limit of fifty entries and the byte
 * encoding. Time_Of and Line build the expected times and the input lines.
 */
#include "settings/alarm_history/Alarm_History_File.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/Record_Text.h"

namespace Param_Store {
namespace {

// Expected times go through the same platform conversion as the parser's, so these tests check how
// the halves are joined, not the calendar arithmetic.
platform::System_Time Time_Of(platform::File_Time file_time) {
    platform::System_Time time;
    EXPECT_TRUE(platform::File_Time_To_System_Time(file_time, time));
    return time;
}

// Puts the pieces together unchecked and without a line end, so the same helper can build
// malformed lines.
std::wstring Line(std::wstring_view time, std::wstring_view channel, std::wstring_view type) {
    return L"AlarmTime:" + std::wstring(time) + L";CHANNEL_NUM:" + std::wstring(channel) + L";ALARM_TYPE:" +
           std::wstring(type) + L";";
}

TEST(Alarm_History_Line_Test, WholeEntriesAreRead) {
    // The expected file times are written as high half shifted by 32 plus the unsigned low half:
    // "-5-30" stands for 30 and 0xFFFFFFFB. A type of 49 characters is the longest that fits, as
    // the field's 50 units include the terminating zero.
    const struct {
        const char* name;
        std::wstring line;
        platform::File_Time file_time;
        std::int32_t channel;
        std::wstring type;
    } cases[] = {
        {"halves 1234 and 30", Line(L"1234-30", L"4", L"High"), (30ull << 32) + 1234, 4, L"High"},
        {"negative low half", Line(L"-5-30", L"1", L"Low"), (30ull << 32) + 0xFFFFFFFBull, 1, L"Low"},
        {"low half of 0x90000000", Line(L"-1879048192-30", L"16", L"Windows In"),
         (30ull << 32) + 0x90000000ull, 16, L"Windows In"},
        {"a real alarm time", Line(L"-1330474240-31087324", L"2", L"Open Sensor"),
         (31087324ull << 32) + static_cast<std::uint32_t>(-1330474240), 2, L"Open Sensor"},
        {"type of 49 characters", Line(L"0-30", L"3", std::wstring(49, L't')), 30ull << 32, 3,
         std::wstring(49, L't')},
        {"keys in another order", L"ALARM_TYPE:High;CHANNEL_NUM:9;AlarmTime:1234-30;", (30ull << 32) + 1234,
         9, L"High"},
    };
    for (const auto& c : cases) {
        auto entry = Parse_Alarm_History_Line(c.line);
        // Stops the test here, since the lines below dereference the entry.
        ASSERT_TRUE(entry) << c.name;
        EXPECT_EQ(entry->Alarm_Time, Time_Of(c.file_time)) << c.name;
        EXPECT_EQ(entry->Channel_Number, c.channel) << c.name;
        EXPECT_EQ(Record_Text(entry->Alarm_Type), c.type) << c.name;
    }
}

TEST(Alarm_History_Line_Test, MalformedLinesAreNoEntries) {
    // Each case breaks one rule of a line that would otherwise be accepted. 4294967296 is 2^32,
    // one more than even an unsigned half could hold. "0--1" splits correctly into 0 and -1, and
    // fails only when the joined value is converted to a calendar time. A type of 50 characters
    // leaves no unit for the terminating zero.
    const struct {
        const char* name;
        std::wstring line;
    } cases[] = {
        {"empty", L""},
        {"no time", L"CHANNEL_NUM:4;ALARM_TYPE:High;"},
        {"no channel", L"AlarmTime:1234-30;ALARM_TYPE:High;"},
        {"no type", L"AlarmTime:1234-30;CHANNEL_NUM:4;"},
        {"time without separator", Line(L"1234", L"4", L"High")},
        {"time without high half", Line(L"1234-", L"4", L"High")},
        {"time that is a sign only", Line(L"-", L"4", L"High")},
        {"letters in the time", Line(L"12a4-30", L"4", L"High")},
        {"half beyond 32 bits", Line(L"4294967296-30", L"4", L"High")},
        {"time past the calendar", Line(L"0--1", L"4", L"High")},
        {"letters in the channel", Line(L"1234-30", L"four", L"High")},
        {"blank before the channel", Line(L"1234-30", L" 4", L"High")},
        {"type longer than its field", Line(L"1234-30", L"4", std::wstring(50, L't'))},
        {"cut short before the last separator", L"AlarmTime:1234-30;CHANNEL_NUM:4;ALARM_TYPE:Hi"},
        {"a key twice", L"AlarmTime:1234-30;CHANNEL_NUM:4;CHANNEL_NUM:5;ALARM_TYPE:High;"},
        {"an unknown key", L"AlarmTime:1234-30;CHANNEL_NUM:4;ALARM_TYPE:High;COLOUR:red;"},
        {"a piece without a key", L"AlarmTime:1234-30;4;ALARM_TYPE:High;"},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse_Alarm_History_Line(c.line), std::nullopt) << c.name;
}

TEST(Alarm_History_Line_Test, WrittenLinesReadBack) {
    // A file time on a whole millisecond whose low half has its top bit set.
    platform::File_Time file_time = (30ull << 32) + 0x90000000ull;
    // A calendar time holds whole milliseconds, and one is 10000 file time units, so a remainder
    // would be lost and the written line would differ. Here 7984 is taken off, which leaves the
    // high half at 30 and makes the low half -1879056176.
    file_time -= file_time % 10000;
    AlarmHistory_Parameters entry;
    entry.Channel_Number = 2;
    Put_Record_Text_Cut(entry.Alarm_Type, L"High");
    entry.Alarm_Time = Time_Of(file_time);

    const std::wstring line = Format_Alarm_History_Line(entry);
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(file_time));
    // Guards the test's own premise: with a positive low half the sign handling would go untested.
    ASSERT_LT(low, 0);
    EXPECT_EQ(line, L"AlarmTime:" + std::to_wstring(low) + L"-30;CHANNEL_NUM:2;ALARM_TYPE:High;\r\n");
    // Cuts off the two line end characters, because the line parser wants the separator to be the
    // last character.
    auto back = Parse_Alarm_History_Line(std::wstring_view(line).substr(0, line.size() - 2));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Alarm_Time, entry.Alarm_Time);
    EXPECT_EQ(back->Channel_Number, 2);
}

TEST(Alarm_History_File_Test, FileKeepsItsNewestFiftyWellFormedEntries) {
    // The text starts with a byte-order mark; if it were not skipped, the first line's key would
    // not match.
    std::wstring text = L"\xFEFF";
    for (int i = 0; i < 55; ++i) {
        // Alternates between the two line ends, both of which the parser accepts.
        text +=
            Line(std::to_wstring(i) + L"-30", std::to_wstring(i), L"High") + (i % 2 == 0 ? L"\r\n" : L"\n");
        // Adds an entry without a type and then a blank line, neither of which may count toward
        // the fifty.
        if (i == 52) text += L"AlarmTime:1-30;CHANNEL_NUM:999;\r\n\r\n";
    }
    text += L"AlarmTime:9-30;CHANNEL_NUM:55;ALARM_TY";  // an append cut short by a power loss
    const auto entries = Parse_Alarm_History(text);
    ASSERT_EQ(entries.size(), 50u);
    // Channels 0 to 54 are well formed, so keeping fifty drops 0 to 4. Had the cut-off line
    // counted, the range would be 6 to 55.
    EXPECT_EQ(entries.front().Channel_Number, 5);
    EXPECT_EQ(entries.back().Channel_Number, 54);

    // A whole last line needs no line end.
    const auto last =
        Parse_Alarm_History(Line(L"1-30", L"1", L"Low") + L"\r\n" + Line(L"2-30", L"2", L"High"));
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[1].Channel_Number, 2);
    EXPECT_TRUE(Parse_Alarm_History(L"").empty());
}

TEST(Alarm_History_File_Test, TextIsUtf16LittleEndian) {
    const std::wstring text = L"ALARM_TYPE:Hö€;";
    const std::string bytes = Encode_Utf16le(text);
    // Two bytes for each character holds here because none of them needs a surrogate pair.
    ASSERT_EQ(bytes.size(), text.size() * 2);
    // The explicit length keeps the zero byte, which would otherwise end the literal.
    EXPECT_EQ(bytes.substr(0, 2), std::string("A\0", 2));
    // The euro sign is character 13, so its bytes start at 26; U+20AC is stored low byte first.
    EXPECT_EQ(bytes.substr(26, 2), std::string("\xAC\x20", 2));  // the euro sign
    EXPECT_EQ(Decode_Utf16le(bytes), text);
    EXPECT_EQ(Decode_Utf16le(bytes + "x"), text);  // half a unit at the end is dropped
}

}  // namespace
}  // namespace Param_Store
