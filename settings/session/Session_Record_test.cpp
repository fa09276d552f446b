#include "settings/session/Session_Record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "common/Named_Objects.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Waiting.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

using Session_Record_Test = Settings_Test;

std::wstring Registry_Current_User() {
    std::wstring text;
    auto key =
        platform::registry::Key::Open(platform::registry::Root::Local_Machine, registry_values::Device_Key);
    if (key) (void)key->Get_Text(registry_values::Current_Path, text);
    return text;
}

Session_PC_Log_In PC(const wchar_t* user, std::uint32_t cable) {
    return {.user = user, .administrator = false, .link = {Session_Link_Id::Kind::Cable, cable}};
}

// One walk through the screen's and the PC's changes: after each, the whole record, and the
// registry's current user, which the other programs read.
TEST_F(Session_Record_Test, TheCurrentUserFollowsTheRuleAtEveryChange) {
    using S = Screen_State;
    struct Step {
        const char* name;
        std::function<bool()> change;
        S screen;
        const wchar_t* screen_user;
        const wchar_t* pc_user;  // empty: no PC log-in
        const wchar_t* current;
    };
    const Step steps[] = {
        {"a new record", [] { return true; }, S::No_Session, L"", L"", L"GUEST"},
        {"a PC logs in with nobody on the screen",
         [] { return Session_Record::PC_Logged_In(PC(L"kavri", 1), 0); }, S::No_Session, L"", L"kavri",
         L"kavri"},
        {"anna logs in on the screen", [] { return Session_Record::Screen_Session_Opened(L"anna"); },
         S::In_Session, L"anna", L"", L"anna"},
        {"the PC logs in again under anna", [] { return Session_Record::PC_Logged_In(PC(L"kavri", 1), 1); },
         S::In_Session, L"anna", L"kavri", L"anna"},
        {"the screen locks", [] { return Session_Record::Screen_Locked(); }, S::Locked, L"anna", L"kavri",
         L"anna"},
        {"anna unlocks", [] { return Session_Record::Screen_Unlocked(L"anna"); }, S::In_Session, L"anna",
         L"kavri", L"anna"},
        {"anna's log-out begins", [] { return Session_Record::Screen_Log_Out_Began(), true; }, S::Logging_Out,
         L"", L"kavri", L"GUEST"},
        {"anna's log-out ends", [] { return Session_Record::Screen_Log_Out_Ended(), true; }, S::No_Session,
         L"", L"kavri", L"kavri"},
        {"another cable ends", [] { return Session_Record::PC_Logged_Out(PC(L"", 2).link), true; },
         S::No_Session, L"", L"kavri", L"kavri"},
        {"the PC's cable is pulled", [] { return Session_Record::PC_Logged_Out(PC(L"", 1).link), true; },
         S::No_Session, L"", L"", L"GUEST"},
        {"a PC log-in begun before anna's session is refused",
         [] { return !Session_Record::PC_Logged_In(PC(L"kavri", 3), 0); }, S::No_Session, L"", L"", L"GUEST"},
        {"a guest session", [] { return Session_Record::Screen_Session_Opened(L"GUEST"); }, S::In_Session,
         L"GUEST", L"", L"GUEST"},
        {"a PC logs in under the guest", [] { return Session_Record::PC_Logged_In(PC(L"kavri", 3), 2); },
         S::In_Session, L"GUEST", L"kavri", L"GUEST"},
        {"a name that is nobody's opens no session",
         [] { return !Session_Record::Screen_Session_Opened(L"a/b"); }, S::In_Session, L"GUEST", L"kavri",
         L"GUEST"},
        {"the screen program starts again", [] { return Session_Record::Screen_Program_Started(), true; },
         S::No_Session, L"", L"kavri", L"kavri"},
        {"the server starts again", [] { return Session_Record::PC_Log_Ins_Ended(), true; }, S::No_Session,
         L"", L"", L"GUEST"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_TRUE(step.change());
        const Session_State state = Session_Record::Read();
        EXPECT_EQ(state.screen, step.screen);
        EXPECT_EQ(state.screen_user, step.screen_user);
        EXPECT_EQ(state.pc ? state.pc->user : std::wstring(), step.pc_user);
        EXPECT_EQ(state.current_user, step.current);
        EXPECT_EQ(Registry_Current_User(), step.current);
        std::wstring name;
        EXPECT_EQ(Configuration_Manager().Get_Current_User_Path(name), step.current);
    }
    const Session_State state = Session_Record::Read();
    EXPECT_EQ(state.sessions_opened, 2u);
    EXPECT_EQ(state.sessions_ended, 1u);
}

// Another program logs in and out on the screen again and again while this one reads: every
// snapshot is one whole state, its current user the rule's of its own parts.
TEST_F(Session_Record_Test, AnotherProgramsChangesAreReadWholeOrNotAtAll) {
    ASSERT_TRUE(Session_Record::PC_Logged_In(PC(L"kavri", 1), 0));
    auto screen = Peer({"session-churn", "100"});
    std::atomic<bool> churned{false};
    std::thread listener([&] { churned = Next_Line(screen) == "done"; });
    std::uint32_t snapshots = 0;
    std::uint32_t torn = 0;
    const bool done = platform::testing::Eventually(
        [&] {
            const Session_State state = Session_Record::Read();
            ++snapshots;
            bool whole = state.sessions_ended + (state.screen == Screen_State::No_Session ? 0u : 1u) ==
                         state.sessions_opened;
            switch (state.screen) {
                case Screen_State::No_Session:
                    whole = whole && state.screen_user.empty() &&
                            state.current_user == (state.pc ? state.pc->user : L"GUEST");
                    break;
                case Screen_State::In_Session:
                case Screen_State::Locked:
                    // A session opened ends the PC's log-in.
                    whole = whole && (state.screen_user == L"anna" || state.screen_user == L"bob") &&
                            !state.pc && state.current_user == state.screen_user;
                    break;
                case Screen_State::Logging_Out:
                    whole = whole && state.screen_user.empty() && state.current_user == L"GUEST";
                    break;
            }
            if (!whole) ++torn;
            return churned.load();
        },
        platform::testing::Fault_Limit, std::chrono::milliseconds(0));
    listener.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(torn, 0u) << "of " << snapshots << " snapshots";
    EXPECT_GT(snapshots, 0u);
    const Session_State state = Session_Record::Read();
    EXPECT_EQ(state.sessions_opened, 100u);
    EXPECT_EQ(state.sessions_ended, 100u);
    EXPECT_EQ(state.current_user, L"GUEST");
    EXPECT_EQ(Registry_Current_User(), L"GUEST");
}

// A wait for the end of a log-out returns at once when none runs, wakes every waiter, in this
// program and in another, when the screen ends it, and gives up at its time-out otherwise.
TEST_F(Session_Record_Test, AWaitForTheLogOutEndsWhenTheScreenEndsIt) {
    EXPECT_TRUE(Session_Record::Wait_For_Log_Out_End(0));
    ASSERT_TRUE(Session_Record::Screen_Session_Opened(L"anna"));
    Session_Record::Screen_Log_Out_Began();
    EXPECT_FALSE(Session_Record::Wait_For_Log_Out_End(0));
    EXPECT_FALSE(Session_Record::Wait_For_Log_Out_End(20));

    auto other = Peer({"session-wait-log-out", "30000"});
    ASSERT_EQ(Next_Line(other), "waiting");
    static std::atomic<int> waits_begun{0};
    waits_begun = 0;
    session_testing::Set_Before_Log_Out_Wait_Hook([] { ++waits_begun; });
    std::atomic<int> here{-1};
    std::thread waiter([&] { here = Session_Record::Wait_For_Log_Out_End(30000) ? 1 : 0; });
    // The end comes only once this program's waiter waits on the event: a waiter that found the
    // end already made would prove nothing of the wake.
    const bool waiting = platform::testing::Eventually([&] { return waits_begun.load() > 0; });
    session_testing::Set_Before_Log_Out_Wait_Hook(nullptr);
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(Quiet_Period, [&] { return here.load() != -1; }));
    Session_Record::Screen_Log_Out_Ended();
    waiter.join();
    EXPECT_EQ(here.load(), 1);
    EXPECT_EQ(Next_Line(other), "ended 1");
    // The sets that woke them leave no wait of the next log-out ended before its end.
    ASSERT_TRUE(Session_Record::Screen_Session_Opened(L"anna"));
    Session_Record::Screen_Log_Out_Began();
    EXPECT_FALSE(Session_Record::Wait_For_Log_Out_End(20));
    Session_Record::Screen_Log_Out_Ended();
    EXPECT_TRUE(Session_Record::Wait_For_Log_Out_End(0));
}

// Holds "DeviceSessionLock" on a thread of its own, as a live program slow to let go does.
class Lock_Holder {
public:
    Lock_Holder() {
        thread_ = std::thread([this] {
            platform::Named_Mutex lock =
                platform::Named_Mutex::Create_Or_Open(named_objects::Device_Session_Lock);
            platform::Named_Mutex_Lock hold(lock, platform::Infinite);
            held_ = hold.Owned() ? 1 : 0;
            while (!let_go_.load()) let_go_.wait(false);
        });
        (void)platform::testing::Eventually([&] { return held_.load() != -1; });
    }
    ~Lock_Holder() { Let_Go(); }
    Lock_Holder(const Lock_Holder&) = delete;
    Lock_Holder& operator=(const Lock_Holder&) = delete;
    bool Held() const { return held_.load() == 1; }
    void Let_Go() {
        let_go_ = true;
        let_go_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<int> held_{-1};
    std::atomic<bool> let_go_{false};
    std::thread thread_;
};

class Session_Record_Lock_Test : public Session_Record_Test {
protected:
    void SetUp() override {
        Session_Record_Test::SetUp();
        session_testing::Set_Lock_Wait(50);
    }
    void TearDown() override {
        session_testing::Set_Lock_Wait(5000);
        Session_Record_Test::TearDown();
    }
};

// A lock that does not come in time never lets a change through without it: a change that opens
// something is refused, nothing of it stored; one that ends something waits for the lock,
// however many time-outs pass, and is made once the lock is let go.
TEST_F(Session_Record_Lock_Test, AChangeIsRefusedOrWaitsButIsNeverMadeWithoutTheLock) {
    ASSERT_TRUE(Session_Record::Screen_Session_Opened(L"anna"));
    Session_Record::Screen_Log_Out_Began();
    ASSERT_TRUE(Session_Record::PC_Logged_In(PC(L"kavri", 1), 1));
    const Session_State before = Session_Record::Read();

    Lock_Holder holder;
    ASSERT_TRUE(holder.Held());
    EXPECT_FALSE(Session_Record::Screen_Session_Opened(L"bob"));
    EXPECT_FALSE(Session_Record::Screen_Unlocked(L"bob"));
    EXPECT_FALSE(Session_Record::Screen_Locked());
    EXPECT_FALSE(Session_Record::PC_Logged_In(PC(L"bob", 2), before.sessions_opened));
    std::atomic<bool> ended{false};
    std::thread end([&] {
        Session_Record::Screen_Log_Out_Ended();
        ended = true;
    });
    // Several of the lock's time-outs pass meanwhile.
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(Quiet_Period, [&] { return ended.load(); }));
    EXPECT_EQ(Registry_Current_User(), L"GUEST");
    holder.Let_Go();
    EXPECT_TRUE(platform::testing::Eventually([&] { return ended.load(); }));
    end.join();

    const Session_State after = Session_Record::Read();
    EXPECT_EQ(after.screen, Screen_State::No_Session);
    EXPECT_EQ(after.sessions_opened, before.sessions_opened);
    EXPECT_EQ(after.sessions_ended, before.sessions_ended + 1);
    EXPECT_EQ(after.pc, before.pc);
    EXPECT_EQ(after.current_user, L"kavri");
    EXPECT_EQ(Registry_Current_User(), L"kavri");
}

// A program dies inside a change, holding the lock, with the record's fields written and the
// registry's copy not: the next access takes the lock over, checks the record and stores the
// current user where the other programs read it.
TEST_F(Session_Record_Test, AHolderThatDiesInsideAChangeLeavesARecordTheNextAccessRepairs) {
    ASSERT_EQ(Session_Record::Read().current_user, L"GUEST");  // this program holds the record too
    auto dying = Peer({"session-die-inside-change", "anna"});
    ASSERT_EQ(dying.Wait(), std::optional<int>(0));
    EXPECT_EQ(Registry_Current_User(), L"GUEST");  // what the dead holder left

    const Session_State state = Session_Record::Read();
    EXPECT_EQ(state.screen, Screen_State::In_Session);
    EXPECT_EQ(state.screen_user, L"anna");
    EXPECT_EQ(state.current_user, L"anna");
    EXPECT_EQ(Registry_Current_User(), L"anna");
    std::wstring name;
    EXPECT_EQ(Configuration_Manager().Get_Current_User_Path(name), L"anna");
    // The lock works on as before.
    Session_Record::Screen_Log_Out_Began();
    Session_Record::Screen_Log_Out_Ended();
    EXPECT_EQ(Registry_Current_User(), L"GUEST");
}

}  // namespace
}  // namespace Param_Store::testing
