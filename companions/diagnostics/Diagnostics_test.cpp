// "Diagnostics.exe" as a real process on a board: a run started as the Diagnostic page starts it,
// the progress records as the home screen reads them, the report as the page reads it, and a
// cancelled run. The test plays the acquisition engine's part of the front end's self-test.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "companions/diagnostics/testing/Diagnostics_Test_Support.h"

namespace diagnostics_program_test {

using namespace diagnostics_test;

TEST_F(Diagnostics_Program, ARunReportsEveryTestAndLeavesTheReport) {
    Param_Store::Configuration_Manager manager;
    ASSERT_EQ(manager.Set_Battery_Voltage(3.85f), 0);
    fs::remove_all(root_.Path() / "Hard Disk");  // no USB stick
    Play_Engine(0);
    ASSERT_TRUE(start_.Set());

    for (int test = 1; test <= 9; ++test) {
        auto begin = Next_Record();
        ASSERT_TRUE(begin) << "test " << test;
        EXPECT_EQ(begin->test, test);
        EXPECT_EQ(begin->status, 1);
        EXPECT_EQ(begin->progress, 0);
        auto end = Next_Record();
        ASSERT_TRUE(end) << "test " << test;
        EXPECT_EQ(end->test, test);
        EXPECT_EQ(end->progress, 100);
        EXPECT_EQ(end->status == 1, test != 4) << "test " << test;
    }
    ASSERT_TRUE(Wait_For_Report());
    std::ifstream file(Report(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string report = text.str();
    EXPECT_NE(Row(report, "Date&Time"), "");
    EXPECT_TRUE(Row(report, "Buzzer").find(",Passed,") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "LEDs").find(",Passed,") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "SD Card").find(",Passed,") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "USB Storage").find(",Failed,Not present") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "Internal Memory Storage").find(",Passed,") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "Analog Front End").find(",Passed,") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "Real Time Clock").find(",Passed,") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "Battery Voltage").find(",Passed,3.85 Volts") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "Auto Shutdown").find(",Not Tested,") != std::string::npos) << report;
    EXPECT_FALSE(fs::exists(root_.Path() / "SDMemory" / "diagnostic_test.tmp"));
}

TEST_F(Diagnostics_Program, AFrontEndFailureCarriesItsStatus) {
    Play_Engine(7);
    ASSERT_TRUE(start_.Set());
    for (int record = 0; record < 18; ++record) {
        auto message = Next_Record();
        ASSERT_TRUE(message);
        if (message->test == 6 && message->progress == 100) {
            EXPECT_NE(message->status, 1);
        }
    }
    ASSERT_TRUE(Wait_For_Report());
    std::ifstream file(Report(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_TRUE(Row(text.str(), "Analog Front End").find(",Failed,Status 7") != std::string::npos)
        << text.str();
}

TEST_F(Diagnostics_Program, ACancelledRunStopsReportingAndWritesNoReport) {
    // A cancel before any run is spent and does not stop the next run. Spent by the program: a
    // look at the event that finds it still set takes it, so it is set again for the program.
    ASSERT_TRUE(cancel_.Set());
    ASSERT_TRUE(Eventually(
        [&] {
            if (cancel_.Wait(0) != platform::Wait_Result::Signalled) return true;
            EXPECT_TRUE(cancel_.Set());  // this look took it: set again for the program
            return false;
        },
        platform::testing::Fault_Limit, 100ms))
        << "the program never took the cancel";
    ASSERT_TRUE(start_.Set());
    // No engine answers: the run waits at the front end's test until cancelled.
    for (;;) {
        auto message = Next_Record();
        ASSERT_TRUE(message);
        if (message->test == 6) break;
    }
    ASSERT_TRUE(cancel_.Set());
    EXPECT_FALSE(Next_Record(1500)) << "nothing after the cancel";
    EXPECT_FALSE(fs::exists(Report()));

    // The program waits for the next run.
    Play_Engine(0);
    ASSERT_TRUE(start_.Set());
    auto first = Next_Record();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->test, 1);
}

}  // namespace diagnostics_program_test
