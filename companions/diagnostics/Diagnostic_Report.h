#pragma once

// The self-test report "Diagnostic.txt" that the Diagnostic page reads: single-byte text, one row
// a line, fields separated by ","; the first field names the row. The page drops empty fields
// (so every field here is non-empty) and classifies a line by the first row key it contains (so
// no field repeats a key of another row). Lines end in "\r\n", as the device's text files do.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/Clock.h"

namespace diagnostics {

inline constexpr int Test_Count = 9;

// The tests in run order (test number = index + 1), with the report row of each.
struct Test_Kind {
    int number;
    std::string_view row_key;
};
inline constexpr std::array<Test_Kind, Test_Count> Tests = {{
    {1, "Buzzer"},
    {2, "LEDs"},
    {3, "SD Card"},
    {4, "USB Storage"},
    {5, "Internal Memory Storage"},
    {6, "Analog Front End"},
    {7, "Real Time Clock"},
    {8, "Battery Voltage"},
    {9, "Auto Shutdown"},
}};

struct Test_Result {
    int number = 0;  // 1 to 9
    bool passed = false;
    int error_code = 0;
    platform::System_Time finished;  // local time
    std::string remarks;
    // False for a test that only looked at its circuit's state without exercising it: reported as
    // "Not Tested", as the progress display shows it.
    bool tested = true;
};

// A field as the page can read it back: no separator, no line end, not empty ("-" instead).
std::string Report_Field(std::string_view text);

// The whole report of a run that ended at `when`, one row per result in the order given.
std::string Format_Report(const platform::System_Time& when, const std::vector<Test_Result>& results);

// The report's place: the language folder of the internal flash, taken from the default profile
// path of the internal flash ("/NANDFlash/0409/Profiles/GUEST" gives "/NANDFlash/0409/Diagnostic.txt").
std::wstring Report_Path(std::wstring_view default_profile_path);

}  // namespace diagnostics
