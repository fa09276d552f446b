/*
 * Checks the path from report bytes to element texts, beginning with a single line and ending with
 * a file on the device. Read_Line is tested for keys and fields, Read_Report for line splitting,
 * and Reader for giving the same result however the bytes are cut. Report_Path and
 * Read_Report_File are then tested for where the report lies and how it is opened. Results are
 * compared as whole vectors, so the order of the texts counts as much as their content.
 */
#include "ui/device/Diagnostic_Report_Reader.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "platform/testing/Temp_Device_Root.h"

namespace {

namespace dr = diagnostic_report;
using Texts = std::vector<dr::Report_Text>;

// The line is a std::string so that a case can be built by concatenation and can carry a raw byte
// above 0x7F.
struct Line_Case {
    const char* what;
    std::string line;
    Texts expected;
};

// Forty characters, five over Field_Limit. The blocks differ, so a cut at the wrong place shows:
// the first 35 end in "01234".
const std::string Forty = "0123456789ABCDEFGHIJabcdefghij0123456789";

// Empty fields are dropped before the fields are counted, and the first one left is never shown.
// "Real Time Clock,,Failed,E12" leaves three fields, so "Failed" lands in RTC_Time and "E12" in
// RTC_Status. In "LEDs after Buzzer" the order of Report_Rows decides, not the position in the
// line: Buzzer is searched before LEDs.
TEST(Diagnostic_Report_Line, EachRowFillsItsOwnElements) {
    // The literal with the degree byte is split before "C" because a hex escape takes every hex
    // digit that follows, and "\xB0C" would be one character too large for a char.
    const Line_Case cases[] = {
        // clang-format off
        {"time and status of a test", "Buzzer,10:01:02,Passed",
         {{L"Buzzer_Time", L"10:01:02"}, {L"Buzzer_Status", L"Passed"}}},
        {"a fourth field of a row without remarks is not shown", "Buzzer,10:01:02,Passed,loud",
         {{L"Buzzer_Time", L"10:01:02"}, {L"Buzzer_Status", L"Passed"}}},
        {"remarks of a row that has them", "USB Storage,10:01:05,Failed,Not present",
         {{L"USB_Time", L"10:01:05"}, {L"USB_Status", L"Failed"}, {L"USB_Remarks", L"Not present"}}},
        {"fields beyond the fourth are ignored", "Battery Voltage,10:01:09,Passed,3.85 Volts,spare,more",
         {{L"Batt_Time", L"10:01:09"}, {L"Batt_Status", L"Passed"}, {L"Batt_Remarks", L"3.85 Volts"}}},
        {"an empty field is dropped and the later ones move up", "Real Time Clock,,Failed,E12",
         {{L"RTC_Time", L"Failed"}, {L"RTC_Status", L"E12"}}},
        {"separators at the start and end count for nothing", ",,Auto Shutdown,,10:02:00,,Passed,,",
         {{L"Shutdown_Time", L"10:02:00"}, {L"Shutdown_Status", L"Passed"}}},
        {"the date row fills the report's date only", "Date&Time,12/12/2026 10:00:00,ignored",
         {{L"Report_Date", L"12/12/2026 10:00:00"}}},
        {"the header line names a test but is the header", "Test Name,Buzzer,Status,Remarks", {}},
        {"the run's type is not shown", "Diagnostic Type,Full", {}},
        {"a key anywhere in the line decides", "7 Analog Front End,10:01:07,Failed,Status 7",
         {{L"AFE_Time", L"10:01:07"}, {L"AFE_Status", L"Failed"}, {L"AFE_Remarks", L"Status 7"}}},
        {"the earlier key of the table wins", "LEDs after Buzzer,10:01:03,Passed",
         {{L"Buzzer_Time", L"10:01:03"}, {L"Buzzer_Status", L"Passed"}}},
        {"internal memory is not taken for the SD card", "Internal Memory Storage,10:01:06,Passed,ok",
         {{L"NAND_Time", L"10:01:06"}, {L"NAND_Status", L"Passed"}}},
        {"keys are matched case-sensitively", "buzzer,10:01:02,Passed", {}},
        {"a line of no row is ignored", "Operator,someone", {}},
        {"a row with its key only", "SD Card", {}},
        {"a field of 40 characters shows its first 35", "LEDs," + Forty + ",Passed",
         {{L"LED_Time", L"0123456789ABCDEFGHIJabcdefghij01234"}, {L"LED_Status", L"Passed"}}},
        {"single-byte characters keep their meaning", "Analog Front End,10:01:07,Passed,25\xB0" "C",
         {{L"AFE_Time", L"10:01:07"}, {L"AFE_Status", L"Passed"}, {L"AFE_Remarks", L"25\u00B0C"}}},
        // clang-format on
    };
    // EXPECT_EQ lets the loop go on after a failure, so one run reports every failing case by its
    // description.
    for (const auto& c : cases) {
        EXPECT_EQ(dr::Read_Line(c.line), c.expected) << c.what;
    }
}

// Covers what Read_Line cannot see: line ends, blank lines, a last line without an end and the cut
// at Line_Limit.
TEST(Diagnostic_Report, AReportIsReadLineByLine) {
    struct Case {
        const char* what;
        std::string report;
        Texts expected;
    };
    // Exactly one full buffer of a character that is in no key, so the text appended to it starts
    // a new line of its own.
    const std::string long_filler(dr::Line_Limit, 'x');
    // In the case of the cut row, 1007 fillers, ",Buzzer," (8) and "10:01:02" (8) make 1023
    // characters. The first line therefore ends after the time, with the filler as its first
    // field, which moves "Buzzer" into Buzzer_Time and the time into Buzzer_Status. The rest,
    // ",Passed", holds no key and gives nothing.
    const Case cases[] = {
        {"device line ends are not part of the last field",
         "Buzzer,10:01:02,Passed\r\nLEDs,10:01:03,Failed\r\n",
         {{L"Buzzer_Time", L"10:01:02"},
          {L"Buzzer_Status", L"Passed"},
          {L"LED_Time", L"10:01:03"},
          {L"LED_Status", L"Failed"}}},
        {"bare line ends and a last line without one",
         "\n\r\n\nSD Card,10:01:04,Passed",
         {{L"SD_Time", L"10:01:04"}, {L"SD_Status", L"Passed"}}},
        {"a line end alone as the last field adds nothing",
         "Buzzer,10:01:02,\r\n",
         {{L"Buzzer_Time", L"10:01:02"}}},
        {"a line longer than the read buffer comes as several lines",
         long_filler + "Buzzer,10:01:02,Passed\n",
         {{L"Buzzer_Time", L"10:01:02"}, {L"Buzzer_Status", L"Passed"}}},
        {"a row cut by the read buffer: its head still names the row, its tail names none",
         std::string(dr::Line_Limit - 16, 'x') + ",Buzzer,10:01:02,Passed\n",
         {{L"Buzzer_Time", L"Buzzer"}, {L"Buzzer_Status", L"10:01:02"}}},
        {"an empty file", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dr::Read_Report(c.report), c.expected) << c.what;
    }
}

// The run of 1500 fillers exceeds Line_Limit, so the reader must count a line's length across
// calls of Feed and not within one piece.
TEST(Diagnostic_Report, PiecesOfAnySizeReadAsTheWhole) {
    const std::string report =
        "Date&Time,12/12/2026 10:00:00\r\nDiagnostic Type,Full\r\nTest Name,Time,Status,Remarks\r\n"
        "Buzzer,10:01:02,Passed,-\r\nUSB Storage,10:01:05,Failed,Not present\r\n" +
        std::string(1500, 'y') + "\r\nAuto Shutdown,10:02:00,Passed,-\r\n";
    const Texts whole = dr::Read_Report(report);
    // One text from the date, two from Buzzer (its "-" has no target), three from USB Storage and
    // three from Auto Shutdown make 9. The check keeps the comparison below from passing on two
    // empty results.
    ASSERT_EQ(whole.size(), 9u);
    // Size 1 parts each carriage return from its line feed, 1023 and 1024 lie on either side of
    // the buffer limit, and 4096 feeds the whole report at once.
    for (std::size_t piece : {1u, 2u, 7u, 1023u, 1024u, 4096u}) {
        dr::Reader reader;
        for (std::size_t at = 0; at < report.size(); at += piece)
            reader.Feed(std::string_view(report).substr(at, piece));
        EXPECT_EQ(reader.Finish(), whole) << "pieces of " << piece;
    }
}

// The page shows what the reads gave, each text on its element; what a read leaves out stays.
std::map<std::wstring, std::wstring> Shown_After(std::initializer_list<std::string_view> reports) {
    std::map<std::wstring, std::wstring> shown;
    for (auto report : reports) {
        // Assignment lets a later text replace an earlier one for the same element, within a
        // report or across reports. Elements that are not named keep their entry.
        for (auto& text : dr::Read_Report(report)) shown[std::wstring(text.element)] = text.text;
    }
    return shown;
}

// The second report names Buzzer alone, so the three Shutdown texts can only come from the first.
// A missing element makes at() throw, which also fails the test.
TEST(Diagnostic_Report, ARowMissingFromALaterReportKeepsItsOldTexts) {
    const auto shown = Shown_After(
        {"Buzzer,10:00:00,Passed\nAuto Shutdown,10:00:09,Passed,ok\n", "Buzzer,11:00:00,Failed\n"});
    EXPECT_EQ(shown.at(L"Buzzer_Time"), L"11:00:00");
    EXPECT_EQ(shown.at(L"Buzzer_Status"), L"Failed");
    EXPECT_EQ(shown.at(L"Shutdown_Time"), L"10:00:09");
    EXPECT_EQ(shown.at(L"Shutdown_Status"), L"Passed");
    EXPECT_EQ(shown.at(L"Shutdown_Remarks"), L"ok");
}

// The last two components give way to the file name, whatever the last one is: a profile, a second
// "Profiles", or nothing after a trailing slash.
TEST(Diagnostic_Report, ThePathIsTheLanguageFolderOfTheProfile) {
    const std::pair<std::wstring_view, std::wstring_view> cases[] = {
        {L"/NANDFlash/0409/Profiles/GUEST", L"/NANDFlash/0409/Diagnostic.txt"},
        {L"/NANDFlash/040C/Profiles/Profiles", L"/NANDFlash/040C/Diagnostic.txt"},
        {L"/NANDFlash/0804/Profiles/", L"/NANDFlash/0804/Diagnostic.txt"},
    };
    // The narrow copy for the message loses nothing because the paths are plain ASCII.
    for (const auto& [profile, report] : cases)
        EXPECT_EQ(dr::Report_Path(profile), report) << std::string(profile.begin(), profile.end());
}

TEST(Diagnostic_Report, TheFileIsReadWhenItIsThere) {
    platform::testing::Temp_Device_Root root;
    std::filesystem::create_directories(root.Path() / "NANDFlash" / "0409");
    // The folder exists at this point, so the empty result comes from the missing file alone.
    EXPECT_FALSE(dr::Read_Report_File(L"/NANDFlash/0409/Diagnostic.txt")) << "no report yet";

    // "RTC" is no key, although the element names begin with it, so that line gives nothing: one
    // date text and three clock texts make the 4 expected below.
    const std::string report =
        "Date&Time,12/12/2026 10:00:00\r\nRTC,x\r\nReal Time Clock,10:01:08,Passed,-\r\n";
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the read. Binary mode keeps the line ends as written.
    std::ofstream(root.Path() / "NANDFlash" / "0409" / "Diagnostic.txt", std::ios::binary) << report;
    // Backslashes and different letter case must lead to the same file, as device paths may be
    // written either way.
    const auto texts = dr::Read_Report_File(L"\\NANDFlash\\0409\\diagnostic.TXT");
    // Must stop the test on failure, since the next lines dereference the optional.
    ASSERT_TRUE(texts);
    EXPECT_EQ(*texts, dr::Read_Report(report));
    EXPECT_EQ(texts->size(), 4u);
}

}  // namespace
