// The report as the Diagnostic page reads it back: a line goes to the first row key it contains,
// split at "," with empty fields dropped.

#include "companions/diagnostics/Diagnostic_Report.h"

#include <map>
#include <sstream>

#include <gtest/gtest.h>

namespace diagnostic_report_test {

using namespace diagnostics;

// The page's reading rules, for the rows this program writes.
constexpr std::string_view Page_Keys[] = {"Date&Time",
                                          "Diagnostic Type",
                                          "Test Name",
                                          "Buzzer",
                                          "LEDs",
                                          "SD Card",
                                          "USB Storage",
                                          "Internal Memory Storage",
                                          "Analog Front End",
                                          "Real Time Clock",
                                          "Battery Voltage",
                                          "Auto Shutdown"};

// Maps each row key to the fields of its line, the key itself being field 0. Page_Keys is tried in
// order and the first key found anywhere in the line takes it; a line with no key is dropped.
std::map<std::string, std::vector<std::string>> Read_As_The_Page(const std::string& report) {
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // the device's text stream
        for (std::string_view key : Page_Keys) {
            if (line.find(key) == std::string::npos) continue;
            std::vector<std::string> fields;
            std::istringstream parts(line);
            std::string field;
            while (std::getline(parts, field, ',')) {
                // Dropping an empty field shifts those after it: "Buzzer,,Passed" would give two
                // fields, with the status where the time belongs.
                if (!field.empty()) fields.push_back(field);
            }
            // A second line for a key fails the test but does not stop the reading; its fields
            // then replace the first line's.
            EXPECT_FALSE(rows.contains(std::string(key))) << "two lines for " << key;
            rows[std::string(key)] = fields;
            break;
        }
    }
    return rows;
}

// The date is fixed, with a one-digit month and day, so that a missing leading zero would show in
// the report's date.
platform::System_Time At(int hour, int minute, int second) {
    platform::System_Time t;
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 7;
    t.wHour = static_cast<std::uint16_t>(hour);
    t.wMinute = static_cast<std::uint16_t>(minute);
    t.wSecond = static_cast<std::uint16_t>(second);
    return t;
}

TEST(Diagnostic_Report, EveryTestLandsOnItsOwnRowWithTimeStatusAndRemarks) {
    std::vector<Test_Result> results;
    for (const auto& test : Tests) {
        // Odd numbers pass and even ones fail, and the number is also the second of the finish
        // time, so a row that took another test's result shows: test 4 must read "09:05:04" and
        // "Failed". The tested flag keeps its default, true.
        results.push_back({test.number, test.number % 2 == 1, 0, At(9, 5, test.number), ""});
    }
    // The index is the test number less one: 5 is the front end's test 6 and 7 is the battery's
    // test 8. Both are even, so these remarks stand in failed rows.
    results[5].remarks = "Status 7";
    results[7].remarks = "3.85 Volts";
    results[8].tested = false;  // passed without exercising its circuit
    const std::string report = Format_Report(At(14, 3, 59), results);
    EXPECT_NE(report.find("\r\n"), std::string::npos);

    auto rows = Read_As_The_Page(report);
    // Three heading rows and nine tests.
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows["Date&Time"], (std::vector<std::string>{"Date&Time", "03/07/2026 14:03:59"}));
    for (const auto& test : Tests) {
        const auto& fields = rows[std::string(test.row_key)];
        // Ends the test before the indexing below can run past a short row. A row missing
        // altogether also stops here, as the map's [] gives an empty list for it.
        ASSERT_EQ(fields.size(), 4u) << test.row_key << ": an empty field would move the later ones up";
        EXPECT_EQ(fields[0], test.row_key);
        EXPECT_EQ(fields[1], "09:05:0" + std::to_string(test.number));
        EXPECT_EQ(fields[2], test.number == 9 ? "Not Tested" : test.number % 2 == 1 ? "Passed" : "Failed");
    }
    EXPECT_EQ(rows["Analog Front End"][3], "Status 7");
    EXPECT_EQ(rows["Battery Voltage"][3], "3.85 Volts");
    // Its remarks were left empty, and the placeholder keeps the row at four fields.
    EXPECT_EQ(rows["Buzzer"][3], "-");
}

// Each separator or line-end character becomes one space, so "\r\n" leaves two. The last three
// cases hold nothing but blanks once replaced and all give "-".
TEST(Diagnostic_Report, FieldsCannotSplitOrEndALine) {
    struct Case {
        std::string_view text, field;
    } cases[] = {
        // clang-format off
        {"plain", "plain"},
        {"a,b", "a b"},
        {"two\r\nlines", "two  lines"},
        {"", "-"},
        {"  ", "-"},
        {",", "-"},
        // clang-format on
    };
    for (const auto& c : cases) EXPECT_EQ(Report_Field(c.text), c.field) << c.text;
}

// The last path has neither "Profiles" nor a closing slash, so it covers the branch that adds one
// before the file name.
TEST(Diagnostic_Report, TheReportLiesInTheLanguageFolderOfTheInternalFlash) {
    struct Case {
        std::wstring_view profile, report;
    } cases[] = {
        {L"/NANDFlash/0409/Profiles/GUEST", L"/NANDFlash/0409/Diagnostic.txt"},
        {L"/NANDFlash/0407/Profiles/kavri", L"/NANDFlash/0407/Diagnostic.txt"},
        {L"/NANDFlash/0409", L"/NANDFlash/0409/Diagnostic.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(Report_Path(c.profile), c.report);
}

}  // namespace diagnostic_report_test
