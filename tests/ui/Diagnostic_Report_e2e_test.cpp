// The Diagnostic page's reader on the report that "Diagnostics.exe" writes: a run against the
// board, started and followed as the page and the home screen do, then the report read from the
// path the page builds from the default profile of the internal flash.

#include <cstdio>
#include <map>

#include <gtest/gtest.h>

#include "companions/diagnostics/testing/Diagnostics_Test_Support.h"
#include "platform/clock/Clock.h"
#include "ui/device/Diagnostic_Report_Reader.h"

namespace diagnostic_report_e2e {

using namespace diagnostics_test;
namespace dr = diagnostic_report;

std::map<std::wstring, std::wstring> Shown_Texts(const std::vector<dr::Report_Text>& texts) {
    std::map<std::wstring, std::wstring> shown;
    for (const auto& text : texts) shown[std::wstring(text.element)] = text.text;
    return shown;
}

TEST_F(Diagnostics_Program, ThePageReadsTheReportOfARealRun) {
    Param_Store::Configuration_Manager manager;
    ASSERT_EQ(manager.Set_Battery_Voltage(3.85f), 0);
    fs::remove_all(root_.Path() / "Hard Disk");  // no USB stick
    Play_Engine(7);                              // the front end fails its self-test
    const std::wstring path = dr::Report_Path(manager.Get_Default_Profile_Path(4));
    EXPECT_FALSE(dr::Read_Report_File(path)) << "no report before the first run";

    ASSERT_TRUE(start_.Set());
    ASSERT_TRUE(Wait_For_Run_End());
    ASSERT_TRUE(Wait_For_Report());
    const platform::System_Time today = platform::Get_Local_Time();

    const auto texts = dr::Read_Report_File(path);
    ASSERT_TRUE(texts);
    const auto shown = Shown_Texts(*texts);
    for (const auto& [element, text] : shown) {
        EXPECT_EQ(text.find_first_of(L"\r\n"), std::wstring::npos)
            << std::string(element.begin(), element.end());
    }

    wchar_t date[16];
    std::swprintf(date, 16, L"%02u/%02u/%04u", today.wMonth, today.wDay, today.wYear);
    ASSERT_TRUE(shown.contains(L"Report_Date"));
    EXPECT_TRUE(shown.at(L"Report_Date").starts_with(date));

    struct Row {
        std::wstring_view test;
        std::wstring_view status;
        std::wstring_view remarks;  // empty: the row shows none
    };
    const Row rows[] = {
        {L"Buzzer", L"Passed", L""},
        {L"LED", L"Passed", L""},
        {L"SD", L"Passed", L""},
        {L"USB", L"Failed", L"Not present"},
        {L"NAND", L"Passed", L""},
        {L"AFE", L"Failed", L"Status 7"},
        {L"RTC", L"Passed", L"Clock runs"},
        {L"Batt", L"Passed", L"3.85 Volts"},
        {L"Shutdown", L"Not Tested", L"On battery"},
    };
    for (const auto& row : rows) {
        const std::wstring name(row.test);
        const std::string what(name.begin(), name.end());
        ASSERT_TRUE(shown.contains(name + L"_Time")) << what;
        EXPECT_EQ(shown.at(name + L"_Time").size(), 8u) << what << ": hh:mm:ss";
        EXPECT_EQ(shown.at(name + L"_Status"), row.status) << what;
        if (row.remarks.empty()) {
            EXPECT_FALSE(shown.contains(name + L"_Remarks")) << what;
        } else {
            EXPECT_EQ(shown.at(name + L"_Remarks"), row.remarks) << what;
        }
    }
    // Date, nine times and statuses, five remarks; the header lines give nothing.
    EXPECT_EQ(texts->size(), 1u + 9u * 2u + 5u);
}

}  // namespace diagnostic_report_e2e
