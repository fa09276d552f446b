#pragma once

// The reader of the self-test report "Diagnostic.txt" that "Diagnostics.exe" leaves in the
// language folder of the internal flash. No element here: the Diagnostic page applies the texts
// it returns to the elements they name, and an element the report does not mention keeps what it
// showed before.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace diagnostic_report {

// The device read the report with a 1,024-byte buffer: a longer line comes as several lines.
inline constexpr std::size_t Line_Limit = 1023;
// A field is shown with at most this many characters.
inline constexpr std::size_t Field_Limit = 35;

// A report row: the key that recognises it anywhere in a line, and the elements its second,
// third and fourth fields go to (empty: not shown).
struct Report_Row {
    std::string_view key;
    std::array<std::wstring_view, 3> targets;
};

// In the order the keys are searched: the first key found in a line decides, so "Test Name"
// before the test rows keeps the header line from being taken for a test.
inline constexpr std::array<Report_Row, 12> Report_Rows = {{
    {"Date&Time", {L"Report_Date", L"", L""}},
    {"Diagnostic Type", {L"", L"", L""}},
    {"Test Name", {L"", L"", L""}},
    {"Buzzer", {L"Buzzer_Time", L"Buzzer_Status", L""}},
    {"LEDs", {L"LED_Time", L"LED_Status", L""}},
    {"SD Card", {L"SD_Time", L"SD_Status", L""}},
    {"USB Storage", {L"USB_Time", L"USB_Status", L"USB_Remarks"}},
    {"Internal Memory Storage", {L"NAND_Time", L"NAND_Status", L""}},
    {"Analog Front End", {L"AFE_Time", L"AFE_Status", L"AFE_Remarks"}},
    {"Real Time Clock", {L"RTC_Time", L"RTC_Status", L"RTC_Remarks"}},
    {"Battery Voltage", {L"Batt_Time", L"Batt_Status", L"Batt_Remarks"}},
    {"Auto Shutdown", {L"Shutdown_Time", L"Shutdown_Status", L"Shutdown_Remarks"}},
}};

// One text for one element of the report table.
struct Report_Text {
    std::wstring_view element;
    std::wstring text;

    friend bool operator==(const Report_Text&, const Report_Text&) = default;
};

// The row a line belongs to, or nothing for a line the page ignores.
const Report_Row* Classify(std::string_view line);

// The texts of one line (without its line end).
std::vector<Report_Text> Read_Line(std::string_view line);

// Reads a report given in pieces, as a file is read block by block.
class Reader {
public:
    void Feed(std::string_view bytes);
    // The texts of the whole report, in file order; a later row overrides an earlier one.
    std::vector<Report_Text> Finish();

private:
    void End_Line();

    std::string line_;
    std::vector<Report_Text> texts_;
};

// The texts of a whole report held in memory.
std::vector<Report_Text> Read_Report(std::string_view bytes);

// The report file of the language folder that the default profile path of the internal flash
// lies in: "/NANDFlash/0409/Profiles/GUEST" gives "/NANDFlash/0409/Diagnostic.txt".
std::wstring Report_Path(std::wstring_view default_profile_path);

// The texts of the report file; nothing when the file cannot be opened.
std::optional<std::vector<Report_Text>> Read_Report_File(std::wstring_view device_path);

}  // namespace diagnostic_report
