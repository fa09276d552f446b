/*
 * Checks the registry across process boundaries: the test process calls Configuration_Manager
 * directly while peer processes register, notify and count. Peers report in lines of text, and
 * waiting for those lines is what puts the processes in order. The counts asserted here assume
 * that each test starts with an empty registry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Named_Objects.h"
#include "platform/fs/Wide_Text.h"
#include "settings/Configuration_Manager.h"
#include "settings/notification/Handle_Memory_Map_Manager.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

using Notification_Test = Settings_Test;

// Counts from a new process, so the number is what another program finds in the shared area.
std::string Registrations() {
    auto counter = Peer({"handle-count"});
    return Next_Line(counter);
}

TEST_F(Notification_Test, RegisteredProcessWakesOnceForItsKindOnly) {
    auto listener = Peer({"listen", "ChannelParamEvent", "1"});
    ASSERT_EQ(Next_Line(listener), "registered 1");
    // Waiting for this line keeps the notifications below from running ahead of the listener.
    ASSERT_EQ(Next_Line(listener), "ready");

    // Kinds that nobody registered set nothing.
    EXPECT_TRUE(Configuration_Manager::Notify(CONFIG_NOTIFY_TYPE_COMMUNICATION));
    EXPECT_TRUE(Configuration_Manager::Notify(CONFIG_NOTIFY_TYPE_ALARM));
    EXPECT_EQ(listener.Read_Line(Quiet_Period), std::nullopt);

    // Another process changes channels: the listener wakes exactly once.
    auto notifier = Peer({"notify", "1"});
    EXPECT_EQ(Next_Line(notifier), "notified");
    EXPECT_EQ(Next_Line(listener), "woke");
    EXPECT_EQ(listener.Read_Line(Quiet_Period), std::nullopt);

    // And again for the next change.
    EXPECT_TRUE(Configuration_Manager::Notify(CONFIG_NOTIFY_TYPE_CHANNEL));
    EXPECT_EQ(Next_Line(listener), "woke");
}

TEST_F(Notification_Test, DuplicateRegistrationDoesNotFillTheRegistry) {
    auto listener = Peer({"listen", "DAQLogModeChange", "16", "3"});
    // Each repeat reports success because an equal name and kind returns true before anything is
    // appended, so the count stays 1.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Next_Line(listener), "registered 1");
    ASSERT_EQ(Next_Line(listener), "ready");
    EXPECT_EQ(Registrations(), "count 1");

    // The same name for another kind is another registration.
    auto second = Peer({"listen", "DAQLogModeChange", "17"});
    ASSERT_EQ(Next_Line(second), "registered 1");
    ASSERT_EQ(Next_Line(second), "ready");
    EXPECT_EQ(Registrations(), "count 2");
}

TEST_F(Notification_Test, NamesThatDoNotFitAreRefused) {
    // 49 units and the terminator fill the 50 of Name_Units exactly; one more unit makes the size
    // 50, which the >= check refuses.
    const std::wstring longest(49, L'n');
    EXPECT_TRUE(Configuration_Manager::Register_Notification(longest, CONFIG_NOTIFY_TYPE_TRIGGER));
    EXPECT_FALSE(Configuration_Manager::Register_Notification(longest + L"x", CONFIG_NOTIFY_TYPE_TRIGGER));
    EXPECT_FALSE(Configuration_Manager::Register_Notification(L"", CONFIG_NOTIFY_TYPE_TRIGGER));

    Handle_Memory_Map_Manager manager{std::wstring(named_objects::Handle_Memory)};
    Handle_Parameter_List list;
    manager.Get_Memory_Map(list);
    ASSERT_EQ(list.Count, 1);
    // The stored name is read up to its terminator, so this also shows that the longest name kept
    // one.
    EXPECT_EQ(platform::From_Utf16(list.Handles[0].Event_Name), longest);
    EXPECT_EQ(list.Handles[0].Notify_Type, CONFIG_NOTIFY_TYPE_TRIGGER);
}

TEST_F(Notification_Test, FullRegistryRefusesTheFiftyFirst) {
    auto filler = Peer({"register-many", "Event_", "50", "12"});
    ASSERT_EQ(Next_Line(filler), "done 50");
    // With 50 records in use the capacity check refuses a new pair. The search for an equal pair
    // runs before that check, which is why Event_7 still succeeds below.
    EXPECT_FALSE(
        Configuration_Manager::Register_Notification(L"One_Too_Many", CONFIG_NOTIFY_TYPE_DATA_SESSION));
    // A name already there is still registered.
    EXPECT_TRUE(Configuration_Manager::Register_Notification(L"Event_7", CONFIG_NOTIFY_TYPE_DATA_SESSION));
    EXPECT_EQ(Registrations(), "count 50");
}

TEST_F(Notification_Test, RegistrationsAtTheSameMomentAllLand) {
    std::vector<std::string> prefixes = {"A_", "B_", "C_", "D_"};
    std::vector<std::unique_ptr<platform::testing::Child_Process>> peers;
    // All four peers start before any output is read, so that their registrations can overlap.
    for (const auto& prefix : prefixes) {
        peers.push_back(std::make_unique<platform::testing::Child_Process>(
            "settings_core_peer", std::vector<std::string>{"register-many", prefix, "10", "5"}));
    }
    for (auto& peer : peers) EXPECT_EQ(Next_Line(*peer), "done 10");
    // 4 peers with 10 names each make 40, below the capacity of 50, so a smaller count would mean
    // that one process overwrote another's record.
    EXPECT_EQ(Registrations(), "count 40");
}

TEST_F(Notification_Test, RegistryEndsWithTheLastRegisteringProcess) {
    auto listener = Peer({"listen", "AlarmHistoryUpdate", "13"});
    ASSERT_EQ(Next_Line(listener), "registered 1");
    ASSERT_EQ(Next_Line(listener), "ready");
    EXPECT_EQ(Registrations(), "count 1");
    listener.Kill();
    // The killed listener was the one process keeping the area, so its record went with it.
    EXPECT_EQ(Registrations(), "count 0");
    EXPECT_TRUE(Configuration_Manager::Notify(CONFIG_NOTIFY_TYPE_ALARM_HISTORY));
}

}  // namespace
}  // namespace Param_Store::testing
