/*
 * Builds the text of the self-test report and the path it is stored at. Format_Report writes three
 * fixed rows, then one for each result whose number Row_Key finds in Tests. Add_Row passes every
 * field through Report_Field, so callers can hand over raw text, empty remarks included.
 */
#include "companions/diagnostics/Diagnostic_Report.h"

#include <cstdio>

#include "common/Named_Objects.h"

namespace diagnostics {
namespace {

std::string Date_Text(const platform::System_Time& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u:%02u", t.wMonth, t.wDay, t.wYear, t.wHour,
                  t.wMinute, t.wSecond);
    return text;
}

std::string Time_Text(const platform::System_Time& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond);
    return text;
}

std::string_view Row_Key(int number) {
    for (const auto& test : Tests) {
        if (test.number == number) return test.row_key;
    }
    return {};
}

void Add_Row(std::string& text, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) text += ',';
        text += Report_Field(field);
        first = false;
    }
    text += "\r\n";
}

}  // namespace

std::string Report_Field(std::string_view text) {
    std::string field;
    for (char c : text) {
        // The page splits at "," and reads a line at a time: neither may hide inside a field.
        if (c == ',' || c == '\r' || c == '\n') c = ' ';
        field += c;
    }
    // Checked after the replacement, so a field of separators alone counts as blank too: ","
    // becomes " " and then "-".
    if (field.find_first_not_of(' ') == std::string::npos) return "-";
    return field;
}

std::string Format_Report(const platform::System_Time& when, const std::vector<Test_Result>& results) {
    std::string text;
    Add_Row(text, {"Date&Time", Date_Text(when)});
    Add_Row(text, {"Diagnostic Type", "Full"});
    Add_Row(text, {"Test Name", "Time", "Status", "Remarks"});
    for (const auto& result : results) {
        const std::string_view key = Row_Key(result.number);
        // A result whose number is not in Tests gets no row; written out, its empty key would
        // become a row named "-".
        if (key.empty()) continue;
        // Failure is looked at first: a failed test reads "Failed" even when its tested flag is
        // false.
        const std::string_view status = !result.passed ? "Failed" : result.tested ? "Passed" : "Not Tested";
        Add_Row(text, {key, Time_Text(result.finished), status, result.remarks});
    }
    return text;
}

std::wstring Report_Path(std::wstring_view default_profile_path) {
    std::wstring folder(default_profile_path);
    // A path without "Profiles" is kept whole and only gains a closing slash; an empty one stays
    // empty, which leaves the bare file name.
    const auto at = folder.find(L"Profiles");
    if (at != std::wstring::npos) folder.resize(at);
    if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\') folder += L'/';
    return folder + std::wstring(named_objects::Diagnostic_Report_File_Name);
}

}  // namespace diagnostics
