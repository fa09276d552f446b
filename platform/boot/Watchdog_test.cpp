#include "platform/boot/Watchdog.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/boot/Process_Tree.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace platform::boot {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A process that runs under the name of a program, killed as a crash kills it: the watchdog
// knows it by the name the kernel kept when it reaps it. Each of the device's programs counts,
// the board and other helpers do not.
TEST(Watchdog, AKilledProgramIsKnownByItsNameWhenItIsReaped) {
    struct Case {
        const char* name;
        const char* watched;  // nullptr: not one of the device's programs
    };
    const Case cases[] = {
        {"BootLauncher.exe", "BootLauncher.exe"},
        {"KAVRIui.exe", "KAVRIui.exe"},
        {"AcqEngine.exe", "AcqEngine.exe"},
        {"server.exe", "server.exe"},
        {"SampleStore.exe", "SampleStore.exe"},
        {"Diagnostics.exe", "Diagnostics.exe"},
        {"devsim", nullptr},
        {"BootLauncher", nullptr},
    };
    platform::testing::Temp_Device_Root root;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path program = root.Path() / c.name;
        fs::create_symlink("/bin/sleep", program);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::execl(program.c_str(), c.name, "60", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Killed once it runs as the program (not as the test's copy before the exec).
        ASSERT_TRUE(platform::testing::Eventually([&] {
            char path[64];
            std::snprintf(path, sizeof path, "/proc/%d/exe", static_cast<int>(pid));
            std::error_code error;
            return fs::read_symlink(path, error).filename() == "sleep";
        }));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        std::vector<Ended_Child> ended;
        ASSERT_TRUE(platform::testing::Eventually([&] {
            for (auto& child : Reap_Named_Children()) ended.push_back(child);
            return !ended.empty();
        }));
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].pid, pid);
        const auto watched = Watched_Program(ended[0].name);
        if (c.watched == nullptr) {
            EXPECT_FALSE(watched) << ended[0].name;
        } else {
            EXPECT_EQ(watched.value_or("(none)"), c.watched) << ended[0].name;
        }
    }
}

// Ten restarts within five minutes; the eleventh stops the device, unless the first has left
// the five minutes behind.
TEST(Watchdog, TheRestartsWithinTheWindowAreLimited) {
    const auto start = std::chrono::steady_clock::time_point{} + 1h;
    Restart_Budget budget;
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(budget.Take(start + i * 10s)) << i;
    EXPECT_FALSE(budget.Take(start + 100s));
    EXPECT_FALSE(budget.Take(start + 5min));
    EXPECT_TRUE(budget.Take(start + 5min + 1s));
    EXPECT_FALSE(budget.Take(start + 5min + 2s));
    EXPECT_TRUE(budget.Take(start + 5min + 11s));
}

// A settings lock held ten seconds by the same hold, seen so at two looks one after the other, is a
// hung program; a hold that changed between the looks (a holder that let go and took it again, or
// the record of its last hold still there for a moment) is not, nor is a shorter one.
TEST(Watchdog, AHoldOfTheSameHolderPastTheLimitIsHung) {
    constexpr std::int64_t s = 1'000'000'000;
    const Lock_Hold first{"Mem_Map_Mutex", 100, 101, 50 * s};
    Lock_Hold other_thread = first;
    other_thread.tid = 102;
    Lock_Hold taken_again = first;
    taken_again.since_ns = 55 * s;
    struct Look {
        std::optional<Lock_Hold> hold;
        std::int64_t now_ns;
        bool hung;
    };
    const struct {
        const char* name;
        std::vector<Look> looks;
    } cases[] = {
        {"held past the limit, seen twice",
         {{first, 59 * s, false}, {first, 60 * s, true}, {first, 61 * s, true}}},
        {"first seen past the limit", {{first, 70 * s, false}, {first, 71 * s, true}}},
        {"held shorter", {{first, 51 * s, false}, {first, 59 * s, false}}},
        {"let go between the looks",
         {{first, 61 * s, false}, {std::nullopt, 62 * s, false}, {first, 63 * s, false}}},
        {"another thread's hold", {{first, 61 * s, false}, {other_thread, 62 * s, false}}},
        {"taken again", {{first, 61 * s, false}, {taken_again, 62 * s, false}, {taken_again, 66 * s, true}}},
        {"nothing held", {{std::nullopt, 61 * s, false}, {std::nullopt, 62 * s, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Hang_Judge judge;
        for (std::size_t i = 0; i < c.looks.size(); ++i)
            EXPECT_EQ(judge.Hung(c.looks[i].hold, c.looks[i].now_ns), c.looks[i].hung) << "look " << i;
    }
}

}  // namespace
}  // namespace platform::boot
