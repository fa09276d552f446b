// Logs end to end: the board measures a scenario voltage, the engine converts it and sends it
// while logging, the storage program writes it; this process plays the touch-screen program (it
// starts and stops the logs and reads the display data) and reads the files back as the review
// pages do.

#include "tests/samplestore/SampleStore_Test_Support.h"

namespace engine_test {
namespace {

TEST_F(SampleStore_Test, EachLogBecomesAFileOfTheScenarioValues) {
    ASSERT_NO_FATAL_FAILURE(Start_With_Channel());
    EXPECT_FALSE(fs::exists(Log_File("tank.csv")));  // no log yet, no file

    ASSERT_EQ(settings_.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    auto log = Wait_For_Rows(Log_File("tank.csv"), 30);
    // The board's input changes while the log runs: the rows follow it, in order.
    Ask("scenario input 0 voltage constant 5");
    const std::size_t before_change = log.rows.size();
    ASSERT_TRUE(Eventually([&] {
        log = Read(Log_File("tank.csv"));
        return Last_Value_Near(log, 50.0);
    }));
    ASSERT_EQ(settings_.Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_UI), 0);
    (void)Wait_Until_Closed(Log_File("tank.csv"));

    // Logging again makes a second file. The program keeps one log at a time, so once the second
    // file is there the first is complete.
    ASSERT_EQ(settings_.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    auto second = Wait_For_Rows(Log_File("tank_1.csv"), 30);
    log = Read(Log_File("tank.csv"));
    ASSERT_NO_FATAL_FAILURE(Expect_Whole(log));
    // The first values average with the filter's start; then 25 until the change, then 50.
    bool changed = false;
    for (std::size_t r = 5; r < log.rows.size(); ++r) {
        const double value = log.rows[r].values[0];
        if (r < before_change) {
            EXPECT_NEAR(value, 25.0, 0.05) << r;
        }
        if (std::abs(value - 50.0) < 0.05) changed = true;
        if (changed) {
            EXPECT_NEAR(value, 50.0, 0.05) << r;
        } else {
            EXPECT_TRUE(value > 24.95 && value < 50.05) << r << ": " << value;
        }
    }
    EXPECT_TRUE(changed);
    // One row per sample: the time labels step by the sampling period (8 ms).
    for (std::size_t r = 1; r < log.rows.size(); ++r) {
        EXPECT_EQ((Ms_Of_Day(log.rows[r].label) - Ms_Of_Day(log.rows[r - 1].label) + 86400000) % 86400000, 8)
            << r;
    }

    ASSERT_EQ(settings_.Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_UI), 0);
    second = Wait_Until_Closed(Log_File("tank_1.csv"));
    ASSERT_NO_FATAL_FAILURE(Expect_Whole(second));
    for (std::size_t r = 5; r < second.rows.size(); ++r)
        EXPECT_NEAR(second.rows[r].values[0], 50.0, 0.05) << r;
    EXPECT_TRUE(Engine_Running());
}

TEST_F(SampleStore_Test, EndingTheProgramWhileLoggingKeepsTheRowsWritten) {
    ASSERT_NO_FATAL_FAILURE(Start_With_Channel());
    ASSERT_EQ(settings_.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    (void)Wait_For_Rows(Log_File("tank.csv"), 20);
    ::kill(store_->Pid(), SIGTERM);
    EXPECT_EQ(store_->Wait(30s), 0);
    store_.reset();
    auto log = Read(Log_File("tank.csv"));
    ASSERT_NO_FATAL_FAILURE(Expect_Whole(log));

    // Started again while the log still runs (as the touch-screen program restarts a missing
    // worker), it opens a new file for the log; a kill leaves every row written so far.
    store_ = std::make_unique<Child_Process>("SampleStore.exe");
    (void)Wait_For_Rows(Log_File("tank_1.csv"), 20);
    store_->Kill();
    store_.reset();
    ASSERT_NO_FATAL_FAILURE(Expect_Whole(Read(Log_File("tank_1.csv"))));
    EXPECT_TRUE(Engine_Running());
}

}  // namespace
}  // namespace engine_test
