/*
 * Checks that the log mode and battery values are one state for all processes, that a mode change
 * wakes the right programs, and that a reader can catch up on changes it missed. The test process
 * works through Configuration_Manager while peer processes play the other program, so values cross
 * a real process boundary. Events are seen by a watching process that prints one line for each
 * wake. The journal test counts on an area no earlier change was written to, since it expects
 * sequences from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock/Clock.h"
#include "settings/Configuration_Manager.h"
#include "settings/data_session/testing/Session_Records_Text.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

using Log_Mode_Test = Settings_Test;

TEST_F(Log_Mode_Test, FirstProcessFindsFreeRunningAndNoBattery) {
    Configuration_Manager manager;
    EXPECT_EQ(manager.Get_Log_Mode(), FREE_RUNNING);
    // Both start at -1, so the zeros checked below must come from the calls.
    float value = -1;
    float voltage = -1;
    EXPECT_EQ(manager.Get_Battery_Val(value), 0);
    EXPECT_EQ(manager.Get_Battery_Voltage(voltage), 0);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(voltage, 0.0f);
}

TEST_F(Log_Mode_Test, ValuesAreSharedBetweenProcesses) {
    Configuration_Manager manager;
    // This first read also maps the area here, which keeps it alive after the peers below have
    // ended.
    EXPECT_EQ(manager.Get_Log_Mode(), FREE_RUNNING);

    auto setter = Session_Peer({"battery-set", "3.5", "12.25"});
    ASSERT_EQ(Next_Line(setter), "set");
    float value = 0;
    float voltage = 0;
    (void)manager.Get_Battery_Val(value);
    (void)manager.Get_Battery_Voltage(voltage);
    // 3.5 and 12.25 are exact in binary, so plain equality holds.
    EXPECT_EQ(value, 3.5f);
    EXPECT_EQ(voltage, 12.25f);

    EXPECT_EQ(manager.Set_Log_Mode(ARMED_MODE, PROCESS_TYPE_UI), 0);
    auto reader = Session_Peer({"indication-get"});
    // Mode 1 is ARMED_MODE, just set by this process.
    EXPECT_EQ(Next_Line(reader), "mode 1 value 3.50 voltage 12.25");

    // A new object of this process finds the same area.
    auto engine = Session_Peer({"log-mode-set", "2", "1"});
    ASSERT_EQ(Next_Line(engine), "set");
    EXPECT_EQ(Configuration_Manager().Get_Log_Mode(), LOGGING_MODE);
}

// Each change sets the events its Part names and nothing else: the touch-screen program's change
// wakes the engine only; the engine's change wakes the touch-screen program and the engine.
TEST_F(Log_Mode_Test, ChangesWakeTheProgramsThatMustHearOfThem) {
    // The watcher stands before any change is made, so no wake is missed. The Kind events are
    // listed to catch a wake that should not happen.
    auto watcher = Watch({{"LogModeEvent", 17},
                          {"DAQLogModeChange", 16},
                          {"Kind_1", 1},
                          {"Kind_3", 3},
                          {"Kind_5", 5},
                          {"Kind_7", 7},
                          {"Kind_11", 11},
                          {"Kind_12", 12},
                          {"Kind_13", 13},
                          {"Kind_15", 15},
                          {"Kind_19", 19}});

    // The mode is 2 in each case; only the process value varies. Set_Log_Mode tests for
    // PROCESS_TYPE_UI alone, so 7 takes the same branch as 1.
    const struct {
        const char* who;
        const char* process;
        std::vector<std::string> woken;
    } cases[] = {
        {"touch-screen program", "0", {"woke DAQLogModeChange"}},
        {"acquisition engine", "1", {"woke DAQLogModeChange", "woke LogModeEvent"}},
        {"any other process value counts as the engine", "7", {"woke DAQLogModeChange", "woke LogModeEvent"}},
    };
    for (const auto& c : cases) {
        auto setter = Session_Peer({"log-mode-set", "2", c.process});
        ASSERT_EQ(Next_Line(setter), "set") << c.who;
        std::vector<std::string> woken;
        // First waits for as many wakes as the case expects, then gathers extra ones for a quiet
        // period, so both a missing and a surplus wake make the lists differ.
        for (std::size_t i = 0; i < c.woken.size(); ++i) woken.push_back(Next_Line(*watcher));
        for (const auto& line : Lines_Within(*watcher, Quiet_Period)) woken.push_back(line);
        // The order in which the two wakes are printed is not part of the check, so they are
        // sorted; the expected lists are written in sorted order.
        std::sort(woken.begin(), woken.end());
        EXPECT_EQ(woken, c.woken) << c.who;
    }
}

// A reader woken once for a stop and the start right after it still sees both, in order, with the
// tick of each; changes from another program stand among them in the order they were made; a
// reader further behind than the area keeps gets the newest changes.
TEST_F(Log_Mode_Test, EveryChangeIsKeptInOrderWithItsTick) {
    Configuration_Manager manager;
    std::uint32_t seen = 0;
    EXPECT_TRUE(manager.Get_Log_Mode_Changes(seen).empty());
    EXPECT_EQ(seen, 0u);
    const std::uint32_t before = platform::Get_Tick_Count();
    EXPECT_EQ(manager.Set_Log_Mode(LOGGING_MODE, PROCESS_TYPE_UI), 0);
    EXPECT_EQ(manager.Set_Log_Mode(FREE_RUNNING, PROCESS_TYPE_UI), 0);
    // The third change comes from another process and must stand between this process's second and
    // fourth.
    auto engine = Session_Peer({"log-mode-set", "1", "1"});
    ASSERT_EQ(Next_Line(engine), "set");
    EXPECT_EQ(manager.Set_Log_Mode(LOGGING_MODE, PROCESS_TYPE_UI), 0);
    const std::uint32_t after = platform::Get_Tick_Count();

    // A new object reads them all, as the place reached is held in the caller's variable and not
    // in the manager.
    const auto changes = Configuration_Manager().Get_Log_Mode_Changes(seen);
    std::vector<DEVICE_MODES> modes;
    for (const auto& change : changes) {
        modes.push_back(change.Log_Mode);
        // The modes gathered so far give the expected number, so the sequences must run 1, 2, 3, 4
        // without a gap.
        EXPECT_EQ(change.Sequence, modes.size());
        // Comparing distances from the first tick survives a wrap of the counter: from 4294967290
        // to 4 is a distance of 10.
        EXPECT_LE(change.Tick_Ms - before, after - before);
    }
    EXPECT_EQ(modes, (std::vector<DEVICE_MODES>{LOGGING_MODE, FREE_RUNNING, ARMED_MODE, LOGGING_MODE}));
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_LE(changes[i - 1].Tick_Ms - before, changes[i].Tick_Ms - before);
    EXPECT_EQ(seen, 4u);
    EXPECT_TRUE(manager.Get_Log_Mode_Changes(seen).empty());

    // Forty changes bring the sequence from 4 to 44, eight more than the journal keeps for a
    // reader at 4. The last turn, i = 39, is odd and so sets LOGGING_MODE.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(manager.Set_Log_Mode(i % 2 == 0 ? FREE_RUNNING : LOGGING_MODE, PROCESS_TYPE_UI), 0);
    const auto newest = manager.Get_Log_Mode_Changes(seen);
    ASSERT_EQ(newest.size(), Log_Mode_Journal::Capacity);
    // The oldest change left is 44 - 32 + 1 = 13; changes 5 to 12 have been replaced.
    EXPECT_EQ(newest.front().Sequence, 44u - Log_Mode_Journal::Capacity + 1);
    EXPECT_EQ(newest.back().Sequence, 44u);
    EXPECT_EQ(newest.back().Log_Mode, LOGGING_MODE);
    EXPECT_EQ(seen, 44u);
}

}  // namespace
}  // namespace Param_Store::testing
