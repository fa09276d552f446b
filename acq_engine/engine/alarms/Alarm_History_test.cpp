/*
 * Checks how an alarm becomes a text line, how that line reaches the log on the card and the mail
 * hook, and how it is read back. The line tests format a file time and hand the result, without
 * its line ending, to the settings library's parser, which must return the same time, channel and
 * kind. The file tests drive a history through Add over a temporary device root and compare its
 * return value, its count, the lines on disk and the mails. Several then read the file through
 * Configuration_Manager, so that writer and reader cannot drift apart. Where an earlier file is to
 * be continued, Build_History_Path comes before Load_Alarm_History; other tests call Add alone.
 */
#include "acq_engine/engine/alarms/Alarm_History.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock/Test_Clock.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Temp_Device_Root.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/alarm_history/Alarm_History_File.h"

namespace {

using namespace std::chrono_literals;

// A file time of whole milliseconds whose low half is 0x90000000 (a system time keeps no finer
// part, so it comes back exactly).
platform::File_Time Whole_Ms_Time_With_Low_0x90000000() {
    // The search always ends: 2^32 leaves 7296 modulo 10000, which shares only the factor 16 with
    // it, and the low half is a multiple of 16, so a fitting high half turns up within 625 steps.
    for (std::uint64_t high = 31087324;; ++high) {
        const platform::File_Time t = (high << 32) | 0x90000000u;
        // A file time counts units of 100 ns, so 10000 of them make one millisecond.
        if (t % 10000 == 0) return t;
    }
}

TEST(Alarm_History_Line_Test, HalvesAreSignedAndTheSettingsReaderTakesTheLineBack) {
    const platform::File_Time t = Whole_Ms_Time_With_Low_0x90000000();
    const std::wstring line = Format_History_Line(t, 4, L"High");
    // Each half is printed as a signed 32-bit number. The low half 0x90000000 is 2415919104
    // unsigned, and less 2^32 it gives the -1879048192 expected below.
    const std::wstring high = std::to_wstring(static_cast<std::int32_t>(t >> 32));
    EXPECT_EQ(line, L"AlarmTime:-1879048192-" + high + L";CHANNEL_NUM:4;ALARM_TYPE:High;\r\n");

    // The parser gets the line without its two closing characters, the carriage return and line
    // feed.
    auto entry = Param_Store::Parse_Alarm_History_Line(std::wstring_view(line).substr(0, line.size() - 2));
    ASSERT_TRUE(entry);
    platform::File_Time back = 0;
    ASSERT_TRUE(platform::System_Time_To_File_Time(entry->Alarm_Time, back));
    EXPECT_EQ(back, t);
    EXPECT_EQ(entry->Channel_Number, 4);
    EXPECT_EQ(Param_Store::Record_Text(entry->Alarm_Type), L"High");

    // The low half comes first: 0x4D2 is 1234 and the high half 0x1E is 30. A kind with a space in
    // it is written as it stands.
    EXPECT_EQ(Format_History_Line(0x0000001E000004D2ull, 16, L"Windows Out"),
              L"AlarmTime:1234-30;CHANNEL_NUM:16;ALARM_TYPE:Windows Out;\r\n");
}

// What a reader of a mail or of the file sees: the two halves of the alarm's local time, the low
// one often negative; each comes back as that time.
TEST(Alarm_History_Line_Test, HalvesNameTheAlarmsLocalTime) {
    struct Case {
        const char* what;
        platform::System_Time time;  // year, month, day of the week, day, h, min, s, ms
        std::wstring halves;
    };
    // The first case has the unsigned low half 3378461200, printed as 3378461200 - 4294967296 =
    // -916506096. The last is the origin of file times, so both halves are 0, which also shows
    // that no time zone shift enters the conversion.
    const Case cases[] = {
        {"a Monday evening, low half negative", {2026, 12, 1, 14, 23, 56, 50, 609}, L"-916506096-31296550"},
        {"a Thursday morning", {2024, 3, 4, 7, 9, 5, 3, 0}, L"-1974531712-31092846"},
        {"the first moment a file time holds", {1601, 1, 1, 1, 0, 0, 0, 0}, L"0-0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::File_Time file_time = 0;
        ASSERT_TRUE(platform::System_Time_To_File_Time(c.time, file_time));
        const std::wstring line = Format_History_Line(file_time, 1, L"High");
        EXPECT_EQ(line, L"AlarmTime:" + c.halves + L";CHANNEL_NUM:1;ALARM_TYPE:High;\r\n");
        auto entry =
            Param_Store::Parse_Alarm_History_Line(std::wstring_view(line).substr(0, line.size() - 2));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Alarm_Time, c.time);
    }
}

// Gives each file test its own device root with an empty card folder, a clock under the test's
// control and a list of the mails sent.
class Alarm_History_Test : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(SD_Card()); }
    // Runs after the test body, when the history and settings objects local to it are already
    // destroyed.
    void TearDown() override { (void)platform::Remove_Abandoned_Kernel_Objects(); }

    std::filesystem::path SD_Card() const { return root_.Path() / "SDMemory"; }
    std::filesystem::path File() const { return SD_Card() / "alarm_history.log"; }

    // Binary mode keeps the zero bytes and line endings as stored. A missing file yields an empty
    // string, not an error.
    std::string Bytes() const {
        std::ifstream in(File(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Splits at each line ending and drops it. Text after the last ending counts as a line too, so
    // a cut entry shows up here, while a file that ends properly gives no empty last line.
    std::vector<std::wstring> Lines() const {
        std::vector<std::wstring> lines;
        std::wstring text = Param_Store::Decode_Utf16le(Bytes());
        for (std::size_t begin = 0; begin < text.size();) {
            std::size_t end = text.find(L"\r\n", begin);
            if (end == std::wstring::npos) end = text.size();
            lines.push_back(text.substr(begin, end - begin));
            begin = end + 2;
        }
        return lines;
    }
    // Replaces whatever the file held; binary mode keeps the line endings from being translated.
    void Write_File(const std::wstring& text) const {
        std::ofstream out(File(), std::ios::binary);
        out << Param_Store::Encode_Utf16le(text);
    }

    static platform::System_Time Now() { return platform::Get_Local_Time(); }

    platform::testing::Temp_Device_Root root_;
    // The tests count on this clock standing still between calls to Advance: a time read just
    // before Add must equal the stamp Add takes.
    platform::testing::Test_Clock clock_;
    std::vector<std::wstring> mails_;
    // The text is copied because the view need not outlive the call.
    Alarm_History::Mail_Sender mail_ = [this](std::wstring_view line) {
        mails_.emplace_back(line);
        return true;
    };
};

TEST_F(Alarm_History_Test, FirstAlarmCreatesTheFileTheSettingsLibraryReads) {
    Alarm_History history;
    history.Build_History_Path();
    EXPECT_FALSE(history.Load_Alarm_History());  // no file yet
    // The alarm thread comes to the alarm well after its raise: the line names the raise.
    const platform::System_Time raised = Now();
    clock_.Advance(5min);

    // Add takes a channel index from 0, while the line carries a number from 1: index 3 becomes
    // CHANNEL_NUM:4. Kind 0 is written as High.
    auto line = history.Add(3, 0, raised, false, mail_);
    ASSERT_TRUE(line);
    EXPECT_TRUE(mails_.empty());  // no mail flag
    EXPECT_EQ(history.i32_Count(), 1);
    const std::string bytes = Bytes();
    // Guards the indexing below: a shorter file ends the test here.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_NE(bytes.substr(0, 2), "\xFF\xFE");  // no byte-order mark
    // The text is UTF-16 with the low byte first, so the A of AlarmTime is stored as 0x41 followed
    // by 0.
    EXPECT_EQ(bytes[0], 'A');
    EXPECT_EQ(bytes[1], '\0');
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0] + L"\r\n", *line);
    EXPECT_NE(line->find(L";CHANNEL_NUM:4;ALARM_TYPE:High;"), std::wstring::npos);

    // The touch-screen program's reader.
    Param_Store::Configuration_Manager settings;
    Param_Store::AlarmHistory_Parameter_List list;
    ASSERT_TRUE(settings.Initialize_AlarmHistory(list));
    ASSERT_EQ(list.Count, 1);
    EXPECT_EQ(list.Records[0].Channel_Number, 4);
    EXPECT_EQ(Param_Store::Record_Text(list.Records[0].Alarm_Type), L"High");
    EXPECT_EQ(list.Records[0].Alarm_Time, raised);

    // An alarm whose time was never set is stamped when it is written, never with a file time
    // that is no date.
    const platform::System_Time written = Now();
    ASSERT_TRUE(history.Add(3, 0, platform::System_Time{}, false, mail_));
    ASSERT_TRUE(settings.Initialize_AlarmHistory(list));
    ASSERT_EQ(list.Count, 2);
    EXPECT_EQ(list.Records[1].Alarm_Time, written);
}

TEST_F(Alarm_History_Test, MailGoesOutWithTheLineJustWritten) {
    Alarm_History history;
    // Index 17 is written as channel 2 and, further down, 19 as channel 4: both fit the index
    // modulo 16, plus 1. No path was built beforehand, so Add has to manage without that call.
    auto line = history.Add(17, 1, Now(), true, mail_);
    ASSERT_TRUE(line);
    ASSERT_EQ(mails_.size(), 1u);
    EXPECT_EQ(mails_[0], *line);
    EXPECT_NE(line->find(L";CHANNEL_NUM:2;ALARM_TYPE:Low;\r\n"), std::wstring::npos);
    // An empty mail hook is simply skipped.
    EXPECT_TRUE(history.Add(17, 1, Now(), true, {}));
    EXPECT_EQ(history.i32_Count(), 2);
}

TEST_F(Alarm_History_Test, FiftyEntriesStayFiftyWithTheOldestGoneAndTheNewLast) {
    Alarm_History history;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(history.Add(i % 16, i % 5, Now(), false, mail_));
        // A second between entries gives each line its own time, so the comparison of positions
        // below cannot pass on equal lines.
        clock_.Advance(1s);
    }
    ASSERT_EQ(Lines().size(), 50u);
    const std::vector<std::wstring> before = Lines();
    ASSERT_TRUE(history.Add(19, 3, Now(), true, mail_));
    const std::vector<std::wstring> after = Lines();
    ASSERT_EQ(after.size(), 50u);
    EXPECT_EQ(history.i32_Count(), 50);
    EXPECT_TRUE(std::equal(before.begin() + 1, before.end(), after.begin()));
    EXPECT_NE(after.back().find(L";CHANNEL_NUM:4;ALARM_TYPE:Windows Out;"), std::wstring::npos);
    ASSERT_EQ(mails_.size(), 1u);
    EXPECT_EQ(mails_[0], after.back() + L"\r\n");

    // And once more: still 50, rewritten whole each time.
    clock_.Advance(1s);
    ASSERT_TRUE(history.Add(0, 0, Now(), false, mail_));
    EXPECT_EQ(Lines().size(), 50u);
    EXPECT_EQ(Lines()[0], before[2]);
    EXPECT_EQ(history.i32_Count(), 50);
}

TEST_F(Alarm_History_Test, AnEarlierRunsFileIsContinued) {
    // Three entries and a line cut short by a power loss (not an entry).
    Write_File(Format_History_Line(0x01D0000000000000ull, 1, L"High") +
               Format_History_Line(0x01D0000100000000ull, 2, L"Low") +
               Format_History_Line(0x01D0000200000000ull, 3, L"Open Sensor") + L"AlarmTime:12-3;CHANNEL_NU");
    Alarm_History history;
    history.Build_History_Path();
    ASSERT_TRUE(history.Load_Alarm_History());
    EXPECT_EQ(history.i32_Count(), 3);
    ASSERT_EQ(history.Entries().size(), 3u);
    EXPECT_EQ(history.Entries()[2].type, L"Open Sensor");
    // The loaded entry keeps the channel number as the line has it, counted from 1, unlike the
    // index given to Add.
    EXPECT_EQ(history.Entries()[1].i32_Channel, 2);
    EXPECT_FALSE(history.Load_Alarm_History());  // once per process

    ASSERT_TRUE(history.Add(5, 2, Now(), false, mail_));
    EXPECT_EQ(history.i32_Count(), 4);
    auto lines = Lines();
    // Appended after whatever the file held, but on a line of its own, so that the cut line
    // does not swallow it.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], L"AlarmTime:12-3;CHANNEL_NU");
    EXPECT_NE(lines[4].find(L";CHANNEL_NUM:6;ALARM_TYPE:Windows In;"), std::wstring::npos);
    Param_Store::Configuration_Manager settings;
    Param_Store::AlarmHistory_Parameter_List list;
    ASSERT_TRUE(settings.Initialize_AlarmHistory(list));
    // The file has five lines but the reader returns four records: it passes over the cut line,
    // and the new alarm is record 3.
    ASSERT_EQ(list.Count, 4);
    EXPECT_EQ(list.Records[3].Channel_Number, 6);
}

TEST_F(Alarm_History_Test, AFileCutInsideACharacterStaysReadableAfterTheNextAlarm) {
    std::string bytes =
        Param_Store::Encode_Utf16le(Format_History_Line(0x01D0000000000000ull, 1, L"High") + L"Ala");
    // Three whole units and this byte leave an odd length. A line appended directly would have its
    // first byte paired with this one, and each unit after it would be read shifted by a byte.
    bytes += 'r';  // half of the next unit
    {
        // The inner block closes the stream, so the bytes are on disk before the history reads
        // them.
        std::ofstream out(File(), std::ios::binary);
        out << bytes;
    }
    Alarm_History history;
    history.Build_History_Path();
    ASSERT_TRUE(history.Load_Alarm_History());
    EXPECT_EQ(history.i32_Count(), 1);
    ASSERT_TRUE(history.Add(0, 0, Now(), false, mail_));
    Param_Store::Configuration_Manager settings;
    Param_Store::AlarmHistory_Parameter_List list;
    ASSERT_TRUE(settings.Initialize_AlarmHistory(list));
    ASSERT_EQ(list.Count, 2);
    EXPECT_EQ(list.Records[1].Channel_Number, 1);
    EXPECT_EQ(Param_Store::Record_Text(list.Records[1].Alarm_Type), L"High");
}

TEST_F(Alarm_History_Test, WithoutTheCardTheLineAndTheMailAreLostAndNothingElseChanges) {
    std::filesystem::remove_all(SD_Card());
    Alarm_History history;
    // The mail flag is set here, so the empty mail list shows that a mail depends on the line
    // having been written.
    EXPECT_FALSE(history.Add(3, 0, Now(), true, mail_));
    EXPECT_TRUE(mails_.empty());
    EXPECT_EQ(history.i32_Count(), 0);
    EXPECT_TRUE(history.Entries().empty());

    // The card is back: the next alarm starts the file, alone in it.
    std::filesystem::create_directories(SD_Card());
    // The same object recovers without a reload, and the count of 1 shows that the lost alarm was
    // not kept for later.
    ASSERT_TRUE(history.Add(4, 1, Now(), true, mail_));
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(history.i32_Count(), 1);
    EXPECT_EQ(history.Entries().size(), 1u);
    EXPECT_EQ(mails_.size(), 1u);
}

}  // namespace
