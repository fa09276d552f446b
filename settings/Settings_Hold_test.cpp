// The settings lock held by one program while another works beside it: a hold is let go only by
// its own guard, whatever the holder calls under it; a write answered as stored is never undone by
// another program's reload of the kind; and an area a writer left half-written when it was killed
// holding the lock is found by the next program as its file has it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Waiting.h"
#include "settings/Record_Text.h"
#include "settings/testing/Area_Access_Cases.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

using area_access::Access;
using area_access::Kind;

platform::testing::Child_Process Hold_Peer(const std::vector<std::string>& args) {
    return platform::testing::Child_Process("settings_hold_peer", args);
}

class Settings_Hold : public Settings_Test {
protected:
    Settings_Hold() { Log_In_Folder(); }
};

// The holder makes each library call that announces a change or reads a file again while it holds
// the data session's lock (the server's own pattern: a hold, then a store under it); after each,
// this process tries the lock and must not get it until the holder lets go.
TEST_F(Settings_Hold, NoCallMadeUnderAHoldLetsAnotherProgramTakeTheLock) {
    auto next = platform::Named_Event::Create_Or_Open(L"HoldPeerNext");
    auto mutex = platform::Named_Mutex::Create_Or_Open(named_objects::Mem_Map_Mutex);
    ASSERT_TRUE(next && mutex);
    auto peer = Hold_Peer({"call-under-hold", platform::To_Utf8(Test_User_Folder)});
    ASSERT_EQ(Next_Line(peer), "held");
    std::vector<std::string> calls;
    std::string let_in;
    for (std::string line = Next_Line(peer); line != "releasing"; line = Next_Line(peer)) {
        ASSERT_EQ(line.rfind("called ", 0), 0u) << line;
        calls.push_back(line.substr(7));
        if (mutex.Lock(0) == platform::Wait_Result::Signalled) {
            let_in += " " + calls.back();
            EXPECT_TRUE(mutex.Unlock());
        }
        ASSERT_TRUE(next.Set());
    }
    EXPECT_EQ(let_in, "") << "the lock was had after these calls of the holder";
    EXPECT_GE(calls.size(), 30u);
    EXPECT_EQ(Next_Line(peer), "released");
    EXPECT_EQ(peer.Wait(), 0);
    ASSERT_EQ(mutex.Lock(0), platform::Wait_Result::Signalled) << "let go by the holder's own guard";
    EXPECT_TRUE(mutex.Unlock());
}

// A user's password changed again and again while another program's editor sets the same user's
// role again and again: each change finds the password the one before stored, and the role ends as
// the editor last set it (neither writes back the other's field as it read it before).
TEST_F(Settings_Hold, APasswordChangeAndAnEditOfTheSameUserKeepEachOther) {
    (void)Configuration_Manager::Set_Current_Language_ID(L"0409");
    Configuration_Manager setup;
    User_Parameter_List users;
    (void)setup.Initialize_User(users);
    User_Parameters bert;
    (void)Set_Record_Text(bert.User_Name, L"bert");
    (void)Set_Record_Text(bert.Password, L"walnut0");
    bert.Role = 1;
    ASSERT_EQ(setup.Save_User(bert), User_Success);

    constexpr int Rounds = 60;
    std::vector<int> changes(Rounds, -100);
    std::thread changer([&] {
        Configuration_Manager own;
        for (int i = 0; i < Rounds; ++i) {
            changes[static_cast<std::size_t>(i)] = own.User_Change_Password(
                L"bert", L"walnut" + std::to_wstring(i), L"walnut" + std::to_wstring(i + 1));
        }
    });
    Configuration_Manager editor;
    User_Parameters role_only;
    (void)Set_Record_Text(role_only.User_Name, L"bert");
    for (int i = 0; i < Rounds; ++i) {
        role_only.Role = 1 + i % 2;
        EXPECT_EQ(editor.Edit_User(role_only), User_Success);
    }
    changer.join();
    for (int i = 0; i < Rounds; ++i)
        EXPECT_EQ(changes[static_cast<std::size_t>(i)], User_Success) << "change " << i;

    Configuration_Manager reader;
    User_Parameter_List list;
    (void)reader.Users_List_Get(list);
    int role = -1;
    for (std::int32_t i = 0; i < list.Count; ++i) {
        if (Record_Text(list.Records[i].User_Name) == L"bert") role = list.Records[i].Role;
    }
    EXPECT_EQ(role, 1 + (Rounds - 1) % 2);
    EXPECT_EQ(reader.User_Login(L"bert", L"walnut" + std::to_wstring(Rounds)), User_Success);
}

class Settings_Hold_By_Kind : public Settings_Hold, public ::testing::WithParamInterface<int> {
protected:
    static const Kind& The_Kind() {
        static const auto kinds = area_access::Kinds_A_PC_Writes();
        return kinds.at(static_cast<std::size_t>(GetParam()));
    }
};

// Writes made one after another beside a program that reads the kind's file into the area again and
// again: each reads back as written, and the file holds the last.
TEST_P(Settings_Hold_By_Kind, NoWriteIsLostBesideAProgramThatReloadsTheKind) {
    const Kind& kind = The_Kind();
    const area_access::Step write = kind.steps(Access::Edit);
    ASSERT_TRUE(write);
    Configuration_Manager writer;
    kind.seed(writer);
    // The two versions a write stores in turn.
    write(writer, 0);
    const std::string second = kind.read(writer);
    write(writer, 1);
    const std::string first = kind.read(writer);
    ASSERT_NE(first, second);

    auto progress = platform::Shared_Area::Create_Or_Open(area_access::Progress_Area, sizeof(std::uint32_t));
    auto stop = platform::Named_Event::Create_Or_Open(area_access::Stop_Event);
    ASSERT_TRUE(progress && stop);
    platform::testing::Child_Process reloader("settings_area_writer",
                                              {platform::To_Utf8(Test_User_Folder), kind.name, "reload"});
    ASSERT_EQ(Next_Line(reloader), "ready");

    const int writes = platform::testing::Sanitized ? 80 : 200;
    int lost = 0;
    std::string one_lost;
    for (int i = 0; i < writes; ++i) {
        write(writer, i);
        const std::string& written = i % 2 == 0 ? second : first;
        if (const std::string read = kind.read(writer); read != written) {
            ++lost;
            one_lost = "wrote:\n" + written + "read back:\n" + read;
        }
    }
    ASSERT_TRUE(stop.Set());
    const auto done = Next_Line(reloader);
    ASSERT_EQ(done.rfind("done ", 0), 0u) << done;
    EXPECT_EQ(reloader.Wait(), 0);
    const auto reloads = std::atomic_ref<std::uint32_t>(*static_cast<std::uint32_t*>(progress.Data())).load();
    EXPECT_GT(reloads, 0u) << "the reloader never reloaded";
    EXPECT_EQ(lost, 0) << lost << " of " << writes << " writes read back otherwise beside " << reloads
                       << " reloads; one of them:\n"
                       << one_lost;

    // The file: read into the area again here, it gives the last write.
    kind.steps(Access::Reload)(writer, 0);
    EXPECT_EQ(kind.read(writer), (writes - 1) % 2 == 0 ? second : first);
}

// A writer killed holding the lock, with the kind's area filled with what no whole list has: this
// process, which mapped the area before, and a manager made afterwards both find the list its file
// has.
TEST_P(Settings_Hold_By_Kind, AKilledHoldersAreaIsFoundAsItsFileHasIt) {
    const Kind& kind = The_Kind();
    Configuration_Manager before;
    kind.seed(before);
    const std::string stored = kind.read(before);
    ASSERT_NE(stored.rfind("count 0", 0), 0u) << "the seed stored nothing: " << stored;

    auto peer = Hold_Peer({"die-in-write", platform::To_Utf8(Test_User_Folder), kind.name});
    ASSERT_EQ(Next_Line(peer), "torn");
    peer.Kill();

    EXPECT_EQ(kind.read(before), stored);
    Configuration_Manager after;
    EXPECT_EQ(kind.read(after), stored);
}

std::string Kind_Name(const ::testing::TestParamInfo<int>& info) {
    static const auto kinds = area_access::Kinds_A_PC_Writes();
    std::string name = kinds.at(static_cast<std::size_t>(info.param)).name;
    for (char& c : name) {
        if (c == ' ' || c == '-') c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, Settings_Hold_By_Kind,
                         ::testing::Range(0, static_cast<int>(area_access::Kinds_A_PC_Writes().size())),
                         Kind_Name);

}  // namespace
}  // namespace Param_Store::testing
