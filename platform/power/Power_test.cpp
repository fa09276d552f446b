#include "platform/power/Power.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/Temp_Device_Root.h"

namespace power_test {

using namespace platform::power;

TEST(Power, IdleAndOnAreRecordedWithoutARequest) {
    platform::testing::Temp_Device_Root root;
    EXPECT_EQ(Current_Power_State(), Power_State_On);
    ASSERT_TRUE(Set_System_Power_State(L"", Power_State_User_Idle, Power_Force));
    EXPECT_EQ(Current_Power_State(), Power_State_User_Idle);
    ASSERT_TRUE(Set_System_Power_State(L"", Power_State_On, Power_Force));
    EXPECT_EQ(Current_Power_State(), Power_State_On);
    EXPECT_FALSE(Read_Power_Request());
    auto history = Power_History();
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[history.size() - 2], Power_State_User_Idle);
    EXPECT_EQ(history.back(), Power_State_On);
}

TEST(Power, ResetAndOffAreHandedToTheBootProgramOnce) {
    platform::testing::Temp_Device_Root root;
    ASSERT_TRUE(Set_System_Power_State(L"", Power_State_Reset, 0));
    EXPECT_EQ(Read_Power_Request(), Power_Request::Reset);
    EXPECT_TRUE(std::filesystem::exists(root.Path() / "run" / "power_request"));
    EXPECT_EQ(Take_Power_Request(), Power_Request::Reset);
    EXPECT_FALSE(Take_Power_Request());
    EXPECT_FALSE(Read_Power_Request());

    ASSERT_TRUE(Set_System_Power_State(L"", Power_State_Off, 0));
    EXPECT_EQ(Take_Power_Request(), Power_Request::Off);
}

TEST(Power, RefusesUnknownStates) {
    platform::testing::Temp_Device_Root root;
    EXPECT_FALSE(Set_System_Power_State(L"", 0x12345678, 0));
    EXPECT_FALSE(Set_System_Power_State(L"suspend", Power_State_On, 0));
    EXPECT_EQ(Current_Power_State(), Power_State_On);
}

// The watchdog's note tells the next screen which program died and whether a log ran then: the
// log's note as the last change of the log mode left it, kept until the operator has seen it, and
// gone with a start of the device.
TEST(Power, AWatchdogRestartSaysWhetherALogWasRunning) {
    const struct {
        const char* name;
        std::vector<bool> log_changes;  // Note_Log_Running, in order
        bool forgotten_before;          // a start came between the changes and the death
        bool log_ended;
    } cases[] = {
        {"no log ever", {}, false, false},
        {"a log running", {true}, false, true},
        {"a log started and stopped", {true, false}, false, false},
        {"a log stopped twice", {true, false, false}, false, false},
        {"a log started again", {true, false, true}, false, true},
        {"a log running before a start", {true}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::Temp_Device_Root root;
        for (const bool running : c.log_changes) Note_Log_Running(running);
        if (c.forgotten_before) Forget_Watchdog_Restart();
        ASSERT_TRUE(Record_Watchdog_Restart("SampleStore.exe"));
        const auto restart = Read_Watchdog_Restart();
        ASSERT_TRUE(restart);
        EXPECT_EQ(restart->ended, std::vector<std::string>{"SampleStore.exe"});
        EXPECT_TRUE(restart->hung.empty());
        EXPECT_EQ(restart->log_ended, c.log_ended);
        ASSERT_TRUE(Read_Watchdog_Restart()) << "kept until seen";
        Watchdog_Restart_Seen();
        EXPECT_FALSE(Read_Watchdog_Restart());
        // The programs started by the restart run no log: the next death finds none.
        ASSERT_TRUE(Record_Watchdog_Restart("server.exe"));
        const auto next = Read_Watchdog_Restart();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->ended, std::vector<std::string>{"server.exe"});
        EXPECT_FALSE(next->log_ended);
    }
}

// Restarts that come before the operator has seen the first: every program stays named, once, and
// a log that ended stays told, whatever the later restarts found.
TEST(Power, RestartsBeforeTheNoteIsSeenAddToIt) {
    platform::testing::Temp_Device_Root root;
    Note_Log_Running(true);
    ASSERT_TRUE(Record_Watchdog_Restart("devsim"));
    ASSERT_TRUE(Record_Watchdog_Restart("server.exe"));
    ASSERT_TRUE(Record_Watchdog_Restart("devsim"));
    ASSERT_TRUE(Record_Watchdog_Restart("kernel_helper", Restart_Cause::Hung));
    const auto restart = Read_Watchdog_Restart();
    ASSERT_TRUE(restart);
    EXPECT_EQ(restart->ended, (std::vector<std::string>{"devsim", "server.exe"}));
    EXPECT_EQ(restart->hung, std::vector<std::string>{"kernel_helper"});
    EXPECT_TRUE(restart->log_ended);
    Forget_Watchdog_Restart();
    EXPECT_FALSE(Read_Watchdog_Restart()) << "a start of the device forgets it";
}

}  // namespace power_test
