#include "platform/clock/Clock.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <set>
#include <thread>

#include "platform/clock/Test_Clock.h"
#include "platform/registry/Registry.h"

namespace platform {
namespace {

constexpr std::int64_t Days_From_1601_To_1970 = 134774;
constexpr std::int64_t File_Time_Per_Day = 864000000000;
constexpr const wchar_t* Clock_Key = L"Platform\\Clock";
constexpr const wchar_t* Offset_Value = L"Offset";
// The device time map's changes: 16 bytes each (host time, offset), low byte first, oldest first.
constexpr const wchar_t* Offset_Changes_Value = L"Offset_Changes";
constexpr std::size_t Change_Bytes = 16;

// The test clock's state. It outlives every Test_Clock (a static that is never freed), so a
// thread that reads it while a test ends never reads freed memory.
struct Test_State {
    std::atomic<bool> active{false};
    std::atomic<bool> sleep_advances{true};
    std::atomic<std::int64_t> monotonic_ns{0};
    std::atomic<std::int64_t> monotonic_start{0};
    std::atomic<File_Time> utc_start{0};
};

Test_State& Test() {
    static Test_State state;
    return state;
}

std::int64_t Real_Monotonic_Ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

File_Time Real_Utc() {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return File_Time_Of_Unix_Epoch + static_cast<File_Time>(now.tv_sec) * File_Time_Per_Second +
           static_cast<File_Time>(now.tv_nsec / 100);
}

// The host's UTC now as the host stamps a file written now: its coarse clock, which may lag the
// precise one by a tick, so that no file written after this moment has an earlier stamp.
File_Time Host_File_Stamp_Utc() {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return File_Time_Of_Unix_Epoch + static_cast<File_Time>(now.tv_sec) * File_Time_Per_Second +
           static_cast<File_Time>(now.tv_nsec / 100);
}

// The host's UTC now, or the test clock's.
File_Time Host_Utc() {
    Test_State& test = Test();
    if (test.active.load()) {
        return test.utc_start.load() +
               static_cast<File_Time>((test.monotonic_ns.load() - test.monotonic_start.load()) / 100);
    }
    return Real_Utc();
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t Days_From_Civil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void Civil_From_Days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool Is_Leap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned Days_In_Month(unsigned year, unsigned month) {
    static constexpr unsigned Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && Is_Leap(year) ? 29 : Days[month - 1];
}

std::int64_t Floor_Div(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

// Every Clock_Alarm that waits, so that moving or switching the clock can wake them all.
class Clock_Waiters {
public:
    // Never destroyed: a thread that waits (a timer's, a sleeper's) may still add or remove
    // itself while an exit() from another thread runs the static destructors.
    static Clock_Waiters& Get() {
        static auto* const waiters = new Clock_Waiters;
        return *waiters;
    }
    void Add(Clock_Alarm* alarm) {
        std::lock_guard guard(lock_);
        alarms_.insert(alarm);
    }
    void Remove(Clock_Alarm* alarm) {
        std::lock_guard guard(lock_);
        alarms_.erase(alarm);
    }
    // Taking each waiter's own lock before notifying closes the gap between its look at the clock
    // and its wait.
    void Wake_All() {
        std::lock_guard guard(lock_);
        for (Clock_Alarm* alarm : alarms_) {
            std::lock_guard alarm_guard(alarm->lock_);
            alarm->wake_.notify_all();
        }
    }

private:
    std::mutex lock_;
    std::set<Clock_Alarm*> alarms_;
};

namespace {

void Advance_Test_Clock(std::int64_t step_ns) {
    Test().monotonic_ns.fetch_add(step_ns);
    Clock_Waiters::Get().Wake_All();
}

}  // namespace

std::int64_t Monotonic_Ns() {
    Test_State& test = Test();
    if (test.active.load()) return test.monotonic_ns.load();
    return Real_Monotonic_Ns();
}

bool Clock_Alarm::Wait_Until(std::int64_t deadline_ns) {
    Clock_Waiters::Get().Add(this);
    bool reached = false;
    {
        std::unique_lock guard(lock_);
        for (;;) {
            if (signalled_) {
                signalled_ = false;
                break;
            }
            if (Monotonic_Ns() >= deadline_ns) {
                reached = true;
                break;
            }
            if (Test().active.load()) {
                wake_.wait(guard);
            } else {
                wake_.wait_until(
                    guard, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline_ns)));
            }
        }
    }
    Clock_Waiters::Get().Remove(this);
    return reached;
}

void Clock_Alarm::Signal() {
    std::lock_guard guard(lock_);
    signalled_ = true;
    wake_.notify_all();
}

std::uint32_t Get_Tick_Count() { return static_cast<std::uint32_t>(Monotonic_Ns() / 1000000); }

void Sleep(std::uint32_t ms) {
    Test_State& test = Test();
    if (test.active.load()) {
        if (test.sleep_advances.load()) {
            Advance_Test_Clock(static_cast<std::int64_t>(ms) * 1000000);
            std::this_thread::yield();
        } else {
            Clock_Alarm alarm;
            (void)alarm.Wait_Until(Monotonic_Ns() + static_cast<std::int64_t>(ms) * 1000000);
        }
        return;
    }
    Host_Sleep(ms);
}

void Host_Sleep(std::uint32_t ms) {
    if (ms == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

bool System_Time_To_File_Time(const System_Time& time, File_Time& file_time) {
    if (time.wYear < 1601 || time.wYear > 30827 || time.wMonth < 1 || time.wMonth > 12 || time.wDay < 1 ||
        time.wDay > Days_In_Month(time.wYear, time.wMonth) || time.wHour > 23 || time.wMinute > 59 ||
        time.wSecond > 59 || time.wMilliseconds > 999) {
        return false;
    }
    std::int64_t days = Days_From_Civil(time.wYear, time.wMonth, time.wDay) + Days_From_1601_To_1970;
    file_time = static_cast<File_Time>(days) * File_Time_Per_Day +
                ((time.wHour * 60ull + time.wMinute) * 60ull + time.wSecond) * File_Time_Per_Second +
                time.wMilliseconds * 10000ull;
    return true;
}

bool File_Time_To_System_Time(File_Time file_time, System_Time& time) {
    if (file_time >= 0x8000000000000000ull) return false;
    auto days = static_cast<std::int64_t>(file_time / File_Time_Per_Day);
    std::uint64_t rest = file_time % File_Time_Per_Day;
    std::int64_t year;
    unsigned month, day;
    Civil_From_Days(days - Days_From_1601_To_1970, year, month, day);
    time.wYear = static_cast<std::uint16_t>(year);
    time.wMonth = static_cast<std::uint16_t>(month);
    time.wDay = static_cast<std::uint16_t>(day);
    time.wDayOfWeek = static_cast<std::uint16_t>((days + 1) % 7);  // 1 January 1601 was a Monday
    time.wHour = static_cast<std::uint16_t>(rest / (3600 * File_Time_Per_Second));
    time.wMinute = static_cast<std::uint16_t>(rest / (60 * File_Time_Per_Second) % 60);
    time.wSecond = static_cast<std::uint16_t>(rest / File_Time_Per_Second % 60);
    time.wMilliseconds = static_cast<std::uint16_t>(rest / 10000 % 1000);
    return true;
}

File_Time File_Time_To_Local_File_Time(File_Time utc) {
    time_t seconds = static_cast<time_t>(
        Floor_Div(static_cast<std::int64_t>(utc) - static_cast<std::int64_t>(File_Time_Of_Unix_Epoch),
                  File_Time_Per_Second));
    tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) return utc;
    return utc + static_cast<File_Time>(static_cast<std::int64_t>(local.tm_gmtoff) *
                                        static_cast<std::int64_t>(File_Time_Per_Second));
}

File_Time Local_File_Time_To_File_Time(File_Time local) {
    time_t as_if_utc = static_cast<time_t>(
        Floor_Div(static_cast<std::int64_t>(local) - static_cast<std::int64_t>(File_Time_Of_Unix_Epoch),
                  File_Time_Per_Second));
    tm fields{};
    if (::gmtime_r(&as_if_utc, &fields) == nullptr) return local;
    fields.tm_isdst = -1;
    time_t utc_seconds = ::mktime(&fields);
    if (utc_seconds == static_cast<time_t>(-1)) return local;
    std::int64_t zone = static_cast<std::int64_t>(as_if_utc) - static_cast<std::int64_t>(utc_seconds);
    return local - static_cast<File_Time>(zone * static_cast<std::int64_t>(File_Time_Per_Second));
}

namespace {

std::int64_t Offset_In(const registry::Key& key) {
    std::uint64_t offset = 0;
    if (key.Get_Qword(Offset_Value, offset) != registry::Reg_Status::Success) return 0;
    return static_cast<std::int64_t>(offset);
}

void Put_64(std::vector<std::uint8_t>& bytes, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t Get_64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return value;
}

// The changes the key records; a device root from before they were recorded has had its
// current offset throughout, as its files were shown until then.
std::vector<Device_Time_Map::Change> Changes_In(const registry::Key& key) {
    std::vector<Device_Time_Map::Change> changes;
    std::vector<std::uint8_t> bytes;
    if (key.Query_Value(Offset_Changes_Value, bytes) == registry::Reg_Status::Success) {
        for (std::size_t at = 0; at + Change_Bytes <= bytes.size(); at += Change_Bytes) {
            changes.push_back({Get_64(&bytes[at]), static_cast<std::int64_t>(Get_64(&bytes[at + 8]))});
        }
    }
    if (changes.empty()) {
        if (const std::int64_t offset = Offset_In(key); offset != 0) changes.push_back({0, offset});
    }
    return changes;
}

// Changes ordered by their host times, whose first one is the first that holds (before any
// change the offset was 0).
std::vector<Device_Time_Map::Change>::const_iterator In_Force_At(
    const std::vector<Device_Time_Map::Change>& changes, File_Time host_utc) {
    auto after = std::upper_bound(
        changes.begin(), changes.end(), host_utc,
        [](File_Time time, const Device_Time_Map::Change& change) { return time < change.host_from; });
    return after == changes.begin() ? changes.end() : after - 1;
}

File_Time Shifted(File_Time time, std::int64_t offset) {
    const std::int64_t value = static_cast<std::int64_t>(time) + offset;
    return value < 0 ? 0 : static_cast<File_Time>(value);
}

}  // namespace

std::int64_t Device_Time_Offset() {
    auto key = registry::Key::Open(registry::Root::Local_Machine, Clock_Key);
    if (!key) return 0;
    return Offset_In(*key);
}

Device_Time_Map Device_Time_Map::Current() {
    auto key = registry::Key::Open(registry::Root::Local_Machine, Clock_Key);
    if (!key) return {};
    return Device_Time_Map(Changes_In(*key));
}

File_Time Device_Time_Map::Device_Time_Of(File_Time host_utc) const {
    const auto change = In_Force_At(changes_, host_utc);
    return Shifted(host_utc, change == changes_.end() ? 0 : change->offset);
}

File_Time Device_Time_Map::Host_Time_Of(File_Time device_utc) const {
    // The newest span first: a clock set back shows some device times twice, and the later
    // writing is the one a file of that time would have had.
    for (std::size_t i = changes_.size() + 1; i-- > 0;) {
        const std::int64_t offset = i == 0 ? 0 : changes_[i - 1].offset;
        const File_Time from = i == 0 ? 0 : changes_[i - 1].host_from;
        const std::int64_t host = static_cast<std::int64_t>(device_utc) - offset;
        if (host < 0 || static_cast<File_Time>(host) < from) continue;
        if (i < changes_.size() && static_cast<File_Time>(host) >= changes_[i].host_from) continue;
        return static_cast<File_Time>(host);
    }
    return Shifted(device_utc, changes_.empty() ? 0 : -changes_.back().offset);
}

File_Time Get_System_Time_As_File_Time() {
    return static_cast<File_Time>(static_cast<std::int64_t>(Host_Utc()) + Device_Time_Offset());
}

System_Time Get_System_Time() {
    System_Time time;
    (void)File_Time_To_System_Time(Get_System_Time_As_File_Time(), time);
    return time;
}

System_Time Get_Local_Time() {
    System_Time time;
    (void)File_Time_To_System_Time(File_Time_To_Local_File_Time(Get_System_Time_As_File_Time()), time);
    return time;
}

Local_Time_At_Clock Get_Local_Time_At_Clock() {
    const std::int64_t offset = Device_Time_Offset();
    // The host clock read between two readings of the monotonic one: a thread preempted between
    // them tries again, and the closest pair of a few tries is kept.
    constexpr std::int64_t Close_Enough_Ns = 200'000;
    constexpr int Tries = 5;
    std::int64_t best_span = INT64_MAX, best_at = 0;
    File_Time best_utc = 0;
    for (int i = 0; i < Tries && best_span > Close_Enough_Ns; ++i) {
        const std::int64_t before = Monotonic_Ns();
        const File_Time utc = Host_Utc();
        const std::int64_t after = Monotonic_Ns();
        if (after - before < best_span) {
            best_span = after - before;
            best_at = before + (after - before) / 2;
            best_utc = utc;
        }
    }
    Local_Time_At_Clock now;
    const auto device_utc = static_cast<File_Time>(static_cast<std::int64_t>(best_utc) + offset);
    (void)File_Time_To_System_Time(File_Time_To_Local_File_Time(device_utc), now.local);
    now.monotonic_ns = best_at;
    return now;
}

bool Set_Local_Time(const System_Time& local) {
    File_Time local_file_time;
    if (!System_Time_To_File_Time(local, local_file_time)) return false;
    File_Time wanted = Local_File_Time_To_File_Time(local_file_time);
    auto offset = static_cast<std::int64_t>(wanted) - static_cast<std::int64_t>(Host_Utc());
    auto key = registry::Key::Create(registry::Root::Local_Machine, Clock_Key);
    if (!key) return false;
    // The change is recorded on the host's own clock, the one that stamps the files (a test clock
    // does not move it).
    std::vector<Device_Time_Map::Change> changes = Changes_In(*key);
    const File_Time host_now = Host_File_Stamp_Utc();
    while (!changes.empty() && changes.back().host_from >= host_now) changes.pop_back();
    changes.push_back({host_now, offset});
    if (changes.size() > Device_Time_Map::Changes_Kept) {
        changes.erase(changes.begin(), changes.end() - Device_Time_Map::Changes_Kept);
        changes.front().host_from = 0;
    }
    std::vector<std::uint8_t> bytes;
    for (const Device_Time_Map::Change& change : changes) {
        Put_64(bytes, change.host_from);
        Put_64(bytes, static_cast<std::uint64_t>(change.offset));
    }
    // The files' map first: a file listed between the two writes already keeps its time.
    if (key->Set_Value(Offset_Changes_Value, registry::Value_Type::Binary, bytes) !=
        registry::Reg_Status::Success)
        return false;
    if (key->Set_Qword(Offset_Value, static_cast<std::uint64_t>(offset)) != registry::Reg_Status::Success)
        return false;
    return key->Flush() == registry::Reg_Status::Success;
}

namespace testing {

Test_Clock::Test_Clock() : Test_Clock(Real_Utc()) {}

Test_Clock::Test_Clock(File_Time utc_start) {
    Test_State& test = Test();
    std::int64_t now = Real_Monotonic_Ns();
    test.monotonic_start.store(now);
    test.monotonic_ns.store(now);
    test.utc_start.store(utc_start);
    test.sleep_advances.store(true);
    test.active.store(true);
    Clock_Waiters::Get().Wake_All();
}

Test_Clock::~Test_Clock() {
    Test().active.store(false);
    Clock_Waiters::Get().Wake_All();
}

void Test_Clock::Advance(std::chrono::nanoseconds step) { Advance_Test_Clock(step.count()); }

void Test_Clock::Set_Sleep_Advances(bool advances) { Test().sleep_advances.store(advances); }

}  // namespace testing
}  // namespace platform
