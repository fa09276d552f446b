#include "platform/clock/Clock.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clock/Test_Clock.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace {

using platform::File_Time;
using platform::System_Time;

// Sets the host's time zone for one test and restores it.
class Time_Zone {
public:
    explicit Time_Zone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~Time_Zone() {
        if (previous_) {
            ::setenv("TZ", previous_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> previous_;
};

File_Time To_File_Time(const System_Time& time) {
    File_Time value = 0;
    EXPECT_TRUE(platform::System_Time_To_File_Time(time, value));
    return value;
}

TEST(Clock_Conversion, CalendarTimesAndFileTimesConvertBothWays) {
    struct Case {
        System_Time time;  // with its day of week
        File_Time file_time;
    };
    const Case Cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, platform::File_Time_Of_Unix_Epoch},
        {{2024, 3, 2, 5, 14, 7, 0, 0}, platform::File_Time_Of_Unix_Epoch + 1709647620ull * 10000000},
        {{2024, 2, 4, 29, 23, 59, 59, 999}, platform::File_Time_Of_Unix_Epoch + 1709251199999ull * 10000},
    };
    for (const auto& c : Cases) {
        EXPECT_EQ(To_File_Time(c.time), c.file_time);
        System_Time back;
        ASSERT_TRUE(platform::File_Time_To_System_Time(c.file_time, back));
        EXPECT_EQ(back, c.time);
    }
}

TEST(Clock_Conversion, RefusesCalendarTimesThatDoNotExist) {
    const System_Time Invalid[] = {
        // clang-format off
        {2023, 2, 0, 29, 0, 0, 0, 0},
        {2024, 13, 0, 1, 0, 0, 0, 0},
        {2024, 0, 0, 1, 0, 0, 0, 0},
        {2024, 4, 0, 31, 0, 0, 0, 0},
        {2024, 1, 0, 1, 24, 0, 0, 0},
        {2024, 1, 0, 1, 0, 60, 0, 0},
        {2024, 1, 0, 1, 0, 0, 60, 0},
        {2024, 1, 0, 1, 0, 0, 0, 1000},
        {1600, 12, 0, 31, 0, 0, 0, 0},
        // clang-format on
    };
    for (const auto& time : Invalid) {
        File_Time value = 0;
        EXPECT_FALSE(platform::System_Time_To_File_Time(time, value)) << time.wYear << "-" << time.wMonth;
    }
    System_Time time;
    EXPECT_FALSE(platform::File_Time_To_System_Time(0x8000000000000000ull, time));
}

TEST(Clock_Conversion, AddingSecondsAsFileTimeCarriesIntoEveryField) {
    struct Case {
        System_Time start;
        System_Time two_seconds_later;
    };
    const Case Cases[] = {
        {{2019, 2, 4, 28, 23, 59, 59, 500}, {2019, 3, 5, 1, 0, 0, 1, 500}},
        {{2023, 12, 0, 31, 23, 59, 59, 0}, {2024, 1, 1, 1, 0, 0, 1, 0}},
        {{2024, 2, 3, 28, 23, 59, 58, 0}, {2024, 2, 4, 29, 0, 0, 0, 0}},
    };
    for (const auto& c : Cases) {
        System_Time later;
        ASSERT_TRUE(platform::File_Time_To_System_Time(
            To_File_Time(c.start) + 2 * platform::File_Time_Per_Second, later));
        EXPECT_EQ(later, c.two_seconds_later);
    }
}

TEST(Clock_Conversion, LocalFileTimesFollowTheTimeZone) {
    Time_Zone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const File_Time summer = To_File_Time({2024, 7, 0, 1, 12, 0, 0, 0});
    const File_Time winter = To_File_Time({2024, 1, 0, 15, 12, 0, 0, 0});
    EXPECT_EQ(platform::File_Time_To_Local_File_Time(summer),
              summer + 2 * 3600 * platform::File_Time_Per_Second);
    EXPECT_EQ(platform::File_Time_To_Local_File_Time(winter), winter + 3600 * platform::File_Time_Per_Second);
    EXPECT_EQ(platform::Local_File_Time_To_File_Time(platform::File_Time_To_Local_File_Time(summer)), summer);
    EXPECT_EQ(platform::Local_File_Time_To_File_Time(platform::File_Time_To_Local_File_Time(winter)), winter);
}

class Device_Clock_Test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::registry::Provision()); }
    platform::testing::Temp_Device_Root root_;
    Time_Zone zone_{"UTC0"};
};

TEST_F(Device_Clock_Test, SettingTheDeviceTimeMovesTheDeviceClockOnly) {
    platform::testing::Test_Clock clock(To_File_Time({2025, 6, 0, 10, 8, 30, 0, 0}));
    EXPECT_EQ(platform::Get_Local_Time(), (System_Time{2025, 6, 2, 10, 8, 30, 0, 0}));

    ASSERT_TRUE(platform::Set_Local_Time({2016, 3, 0, 4, 9, 15, 1, 1}));
    EXPECT_EQ(platform::Get_Local_Time(), (System_Time{2016, 3, 5, 4, 9, 15, 1, 1}));
    clock.Advance(std::chrono::seconds(61));
    EXPECT_EQ(platform::Get_Local_Time(), (System_Time{2016, 3, 5, 4, 9, 16, 2, 1}));
    EXPECT_EQ(platform::Get_System_Time(), platform::Get_Local_Time());  // UTC zone
    // Read with the clock at one moment: the device's time (its offset too) and that moment's tick.
    const auto [local, at_ns] = platform::Get_Local_Time_At_Clock();
    EXPECT_EQ(local, (System_Time{2016, 3, 5, 4, 9, 16, 2, 1}));
    EXPECT_EQ(at_ns, platform::Monotonic_Ns());

    EXPECT_FALSE(platform::Set_Local_Time({2016, 2, 0, 30, 0, 0, 0, 0}));
    EXPECT_EQ(platform::Get_Local_Time().wYear, 2016);

    // The offset lives in the device's registry, where every program finds it.
    auto key = platform::registry::Key::Open(platform::registry::Root::Local_Machine, L"Platform\\Clock");
    ASSERT_TRUE(key);
    std::uint64_t offset = 0;
    EXPECT_EQ(key->Get_Qword(L"Offset", offset), platform::registry::Reg_Status::Success);
    EXPECT_EQ(static_cast<std::int64_t>(offset), platform::Device_Time_Offset());
    EXPECT_LT(platform::Device_Time_Offset(), 0);
}

// Host times 1000, 2000 and 3000 (in 100 ns units): the clock set 500 on, then 700 back, then
// 10200 on. Each host time maps through the offset in force then; a device time maps back to the
// latest host time that shows it.
TEST(Device_Time_Map, HostTimesMapThroughTheOffsetInForceThen) {
    const platform::Device_Time_Map map({{1000, 500}, {2000, -200}, {3000, 10000}});
    struct Case {
        File_Time host;
        File_Time device;
    };
    const Case forth[] = {
        // clang-format off
        {0, 0},
        {999, 999},
        {1000, 1500},
        {1999, 2499},
        {2000, 1800},
        {2999, 2799},
        {3000, 13000},
        {5000, 15000},
        // clang-format on
    };
    for (const Case& c : forth) EXPECT_EQ(map.Device_Time_Of(c.host), c.device) << c.host;

    const Case back[] = {
        {999, 999},    // before the first setting
        {1000, 1500},  // only the first setting's span shows it
        {2600, 2400},  // shown in the spans of the first two settings: the later one
        {2999, 2799}, {3000, 13000}, {5000, 15000}, {2000, 12000},  // jumped over: through today's offset
    };
    for (const Case& c : back) EXPECT_EQ(map.Host_Time_Of(c.device), c.host) << c.device;
    EXPECT_EQ(platform::Device_Time_Map().Device_Time_Of(1234), 1234u);
    EXPECT_EQ(platform::Device_Time_Map().Host_Time_Of(1234), 1234u);
}

TEST_F(Device_Clock_Test, EverySettingIsRecordedForTheFilesAndTheOldestAreLetGo) {
    // A root from before the settings were recorded: its offset has held throughout.
    {
        auto key =
            platform::registry::Key::Create(platform::registry::Root::Local_Machine, L"Platform\\Clock");
        ASSERT_TRUE(key);
        ASSERT_EQ(key->Set_Qword(L"Offset", 7000), platform::registry::Reg_Status::Success);
    }
    using Changes = std::vector<platform::Device_Time_Map::Change>;
    EXPECT_EQ(platform::Device_Time_Map::Current().Changes(), (Changes{{0, 7000}}));

    for (int year = 2001; year <= 2040; ++year) {
        ASSERT_TRUE(platform::Set_Local_Time({static_cast<std::uint16_t>(year), 1, 0, 1, 0, 0, 0, 0}));
        const auto changes = platform::Device_Time_Map::Current().Changes();
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back().offset, platform::Device_Time_Offset()) << year;
        EXPECT_LE(changes.size(), platform::Device_Time_Map::Changes_Kept);
        // Recorded on the tick the host stamps files with: a second setting within one tick
        // replaces the first, as no file could tell them apart. A person's settings lie further
        // apart than a tick; so do these.
        ASSERT_TRUE(platform::testing::Eventually([&] {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
            return platform::File_Time_Of_Unix_Epoch + static_cast<File_Time>(now.tv_sec) * 10000000u +
                       static_cast<File_Time>(now.tv_nsec / 100) >
                   changes.back().host_from;
        }));
    }
    const auto changes = platform::Device_Time_Map::Current().Changes();
    ASSERT_EQ(changes.size(), platform::Device_Time_Map::Changes_Kept);
    // The oldest kept stands for all earlier times; the others in the order they were made.
    EXPECT_EQ(changes.front().host_from, 0u);
    for (std::size_t i = 2; i < changes.size(); ++i)
        EXPECT_LE(changes[i - 1].host_from, changes[i].host_from);
}

TEST_F(Device_Clock_Test, TheTestClockStandsStillUntilMovedAndSleepMovesIt) {
    platform::testing::Test_Clock clock;
    const std::uint32_t start = platform::Get_Tick_Count();
    const System_Time local = platform::Get_Local_Time();
    EXPECT_EQ(platform::Get_Tick_Count(), start);
    clock.Advance(std::chrono::milliseconds(40));
    EXPECT_EQ(platform::Get_Tick_Count(), start + 40);
    platform::Sleep(3600 * 1000);  // an hour, at once
    EXPECT_EQ(platform::Get_Tick_Count(), start + 40 + 3600 * 1000);
    EXPECT_NE(platform::Get_Local_Time().wHour, local.wHour);
}

TEST_F(Device_Clock_Test, WithoutSleepAdvancingASleeperWaitsForTheTestToMoveTheClock) {
    platform::testing::Test_Clock clock;
    clock.Set_Sleep_Advances(false);
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        platform::Sleep(100);
        woke = true;
    });
    clock.Advance(std::chrono::milliseconds(60));
    EXPECT_TRUE(platform::testing::Nothing_Happens_Within(std::chrono::milliseconds(50),
                                                          [&] { return woke.load(); }));
    // The sleeper may not have begun its wait yet: keep moving until it wakes.
    EXPECT_TRUE(platform::testing::Eventually(
        [&] {
            clock.Advance(std::chrono::milliseconds(40));
            return woke.load();
        },
        platform::testing::Fault_Limit, std::chrono::milliseconds(1)));
    sleeper.join();
}

TEST(Clock_Alarm, WakesAtTheDeadlineOrWhenSignalled) {
    platform::Clock_Alarm alarm;
    EXPECT_TRUE(alarm.Wait_Until(platform::Monotonic_Ns() + 1000000));
    std::thread signaller([&] { alarm.Signal(); });
    EXPECT_FALSE(alarm.Wait_Until(platform::Monotonic_Ns() + 3600ll * 1000000000));
    signaller.join();
    EXPECT_TRUE(alarm.Wait_Until(platform::Monotonic_Ns()));  // the signal was used up
}

// A pulse on a board line or a pause before a retry runs on the host's time: under a frozen
// device clock it neither moves the clock (a test's times would drift by every pulse) nor waits
// for the test to move it (a pulse would hang until then).
TEST_F(Device_Clock_Test, HostSleepNeitherMovesTheTestClockNorWaitsForIt) {
    platform::testing::Test_Clock clock;
    const std::int64_t frozen = platform::Monotonic_Ns();
    for (bool advances : {true, false}) {
        clock.Set_Sleep_Advances(advances);
        const auto host_start = std::chrono::steady_clock::now();
        platform::Host_Sleep(20);
        EXPECT_GE(std::chrono::steady_clock::now() - host_start, std::chrono::milliseconds(20)) << advances;
        EXPECT_EQ(platform::Monotonic_Ns(), frozen) << advances;
    }
}

// A thread still waiting on the clock when another thread ends the program with exit() (as a
// library does when its display goes) finds what the clock keeps of it still there, after every
// static destructor: it wakes, leaves its wait and ends, and the program ends as it was asked to.
namespace exit_waiter {
platform::Clock_Alarm* alarm = nullptr;
std::thread* thread = nullptr;
std::atomic<long> tid{0};
void Wake_And_Join() {
    alarm->Signal();
    thread->join();
}
// The scheduler's state of one of this process's threads: 'S' while it sleeps in a wait.
char State_Of(long task) {
    std::ifstream stat("/proc/self/task/" + std::to_string(task) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto end = line.rfind(") ");
    return end == std::string::npos || end + 2 >= line.size() ? '?' : line[end + 2];
}
}  // namespace exit_waiter

TEST(Clock_Exit_DeathTest, AWaiterThatOutlivesTheStaticDestructorsStillFindsItsClock) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            using namespace exit_waiter;
            alarm = new platform::Clock_Alarm;
            // Registered before the clock's first wait in this process: it runs after the static
            // destructors of everything that wait makes.
            (void)std::atexit(&Wake_And_Join);
            thread = new std::thread([] {
                tid = ::syscall(SYS_gettid);
                (void)alarm->Wait_Until(platform::Monotonic_Ns() + 3'600'000'000'000LL);
            });
            // Asleep in its wait, so among the clock's waiters.
            const bool waiting = platform::testing::Eventually([] {
                const long task = tid.load();
                return task != 0 && State_Of(task) == 'S';
            });
            std::exit(waiting ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
