#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

// The device's broken-down calendar time: month 1-12, day of week 0 (Sunday) to 6.
struct System_Time {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;

    friend bool operator==(const System_Time&, const System_Time&) = default;
};

// The device's file time: 100 ns intervals since 1 January 1601.
using File_Time = std::uint64_t;
inline constexpr File_Time File_Time_Of_Unix_Epoch = 116444736000000000ull;
inline constexpr std::uint64_t File_Time_Per_Second = 10000000ull;

// The device clock is the host clock plus an offset kept in the device's registry, so that
// setting the device time never touches the host and every program of the device sees the same
// time. Local time is the host's time zone.
System_Time Get_Local_Time();
System_Time Get_System_Time();  // UTC
File_Time Get_System_Time_As_File_Time();
// The local time and the monotonic clock (Monotonic_Ns, of which the tick count is the ms) at one
// moment: the offset and the time zone are looked up first, and the two clocks then read back to
// back, so that a time of day can be given to any tick with no gap between the readings in it.
struct Local_Time_At_Clock {
    System_Time local;
    std::int64_t monotonic_ns = 0;
};
Local_Time_At_Clock Get_Local_Time_At_Clock();
// False for a calendar time that does not exist (month 13, 30 February) or when the offset could
// not be stored.
[[nodiscard]] bool Set_Local_Time(const System_Time& local);

// Conversions as the device does them. The day of week of the input is ignored; the output's is
// computed. False for a calendar time out of range.
[[nodiscard]] bool System_Time_To_File_Time(const System_Time& time, File_Time& file_time);
[[nodiscard]] bool File_Time_To_System_Time(File_Time file_time, System_Time& time);
File_Time File_Time_To_Local_File_Time(File_Time utc);
File_Time Local_File_Time_To_File_Time(File_Time local);

// The offset of the device clock against the host clock, in 100 ns units (0 until the device
// time has been set).
std::int64_t Device_Time_Offset();

// The offsets the device clock has had, each with the host time from which it held, as every
// setting of the clock records them. A host file time maps through the offset in force when the
// file was written, so that a file keeps the device time of its last write whatever the clock
// does later, whichever program wrote it. The oldest changes are let go after a while: the
// oldest one kept then stands for all earlier times.
class Device_Time_Map {
public:
    struct Change {
        File_Time host_from = 0;  // host UTC from which the offset held
        std::int64_t offset = 0;

        friend bool operator==(const Change&, const Change&) = default;
    };
    static constexpr std::size_t Changes_Kept = 32;

    // As the device's registry holds it now (one read); a clock never set has offset 0 throughout.
    static Device_Time_Map Current();
    Device_Time_Map() = default;
    // Changes in the order they were made.
    explicit Device_Time_Map(std::vector<Change> changes) : changes_(std::move(changes)) {}

    // The device time (UTC) of a host file time.
    File_Time Device_Time_Of(File_Time host_utc) const;
    // The host file time that shows as this device time: the latest host time that maps to it;
    // for a device time the clock jumped over, the time through today's offset.
    File_Time Host_Time_Of(File_Time device_utc) const;
    const std::vector<Change>& Changes() const { return changes_; }

private:
    std::vector<Change> changes_;
};

// Milliseconds since an arbitrary start, wrapping at 2^32 (the device's tick count).
std::uint32_t Get_Tick_Count();

// Sleeps on the device clock: a test clock makes it instant (see Test_Clock).
void Sleep(std::uint32_t ms);
// Sleeps on the host's clock, which a test clock neither moves nor holds: for a time that is not
// the device clock's (a pulse on a board line, the pause before a failed wait is tried again, the
// second against which the device clock itself is checked). A test that freezes the device clock
// must neither see such a sleep move it nor have to move it for one.
void Host_Sleep(std::uint32_t ms);

// Monotonic time in nanoseconds on the device clock (a test clock moves it by hand).
std::int64_t Monotonic_Ns();

// What a timer thread waits on: a deadline on the device clock or a signal from another thread,
// whichever comes first. A test clock wakes the waiters when it is moved.
class Clock_Alarm {
public:
    Clock_Alarm() = default;
    Clock_Alarm(const Clock_Alarm&) = delete;
    Clock_Alarm& operator=(const Clock_Alarm&) = delete;

    // True when the deadline (Monotonic_Ns) passed; false when signalled (the signal is used up).
    bool Wait_Until(std::int64_t deadline_ns);
    void Signal();

private:
    friend class Clock_Waiters;
    std::mutex lock_;
    std::condition_variable wake_;
    bool signalled_ = false;
};

}  // namespace platform
