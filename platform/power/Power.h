#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Shared_Area.h"

namespace platform::power {

// The device's power states, with its numbers.
inline constexpr std::uint32_t Power_State_On = 0x00010000;
inline constexpr std::uint32_t Power_State_Off = 0x00020000;
inline constexpr std::uint32_t Power_State_Reset = 0x00800000;
inline constexpr std::uint32_t Power_State_User_Idle = 0x01000000;
inline constexpr std::uint32_t Power_Force = 0x00001000;

// The device's power-state call. Every request is recorded: the last state in
// <device root>/run/power_state, the requests of this process in Power_History(). A reset or a
// power-off is handed to the boot program as a request file, <device root>/run/power_request,
// holding "reset" or "off"; the boot program restarts the device's programs or stops the device.
// `state_name` is the device's named state; the programs pass none. False for an unknown state
// or when the request could not be written.
[[nodiscard]] bool Set_System_Power_State(std::wstring_view state_name, std::uint32_t state,
                                          std::uint32_t options);

enum class Power_Request { Reset, Off };

// For the boot program: the pending request, if any. Take_Power_Request also removes it, so that
// each request is acted on once.
std::optional<Power_Request> Read_Power_Request();
std::optional<Power_Request> Take_Power_Request();

// The boot program's watchdog restarts the device's programs when one of them dies or hangs (holds
// a settings lock for seconds); like a device's reset-cause register, the restart leaves the names
// of the programs for the programs started after it, and whether a log was running then (noted
// by Note_Log_Running). The note stays until the operator has seen it (Watchdog_Restart_Seen):
// a restart that comes before adds its programs to it, and a log that ended stays told.
// Read_Watchdog_Restart reads it (the touch-screen program tells the operator at its start).
// Forget_Watchdog_Restart forgets it and the log's note: it is for a start of the device.
struct Watchdog_Restart {
    std::vector<std::string> ended;  // programs that ended unexpectedly, each once, in order
    std::vector<std::string> hung;   // programs that held a lock and did not let go
    bool log_ended = false;
};
enum class Restart_Cause { Ended, Hung };
[[nodiscard]] bool Record_Watchdog_Restart(std::string_view program,
                                           Restart_Cause cause = Restart_Cause::Ended);
std::optional<Watchdog_Restart> Read_Watchdog_Restart();
void Watchdog_Restart_Seen();
void Forget_Watchdog_Restart();
// Whoever changes the log mode notes whether a log is running now, so that a program that dies
// under a log leaves that known to the restart.
void Note_Log_Running(bool running);
// The boot launcher notes while it verifies a newly installed application: it may then end
// programs and start others (its fall-backs), so the boot program judges a program's end only
// once that is over. Forget_Upgrade_Verification drops a note that a launcher ended before it
// could take it back (the boot program, before it starts the programs).
void Note_Upgrade_Verification(bool underway);
[[nodiscard]] bool Upgrade_Verification_Underway();
void Forget_Upgrade_Verification();

// The bench's way to let the screen's inactivity time pass without waiting for it
// (`devctl idle SECONDS`, and the tests): the time given is added to a count kept in a shared
// area of the device root, which the touch-screen program takes on its next 40 ms tick and runs
// its inactivity rule over, tick by tick, as that long without a touch would. The area lives
// while the touch-screen program holds it (Bench_Idle_Time); time added while none runs is lost.
[[nodiscard]] bool Add_Bench_Idle_Time(std::uint32_t ms);
class Bench_Idle_Time {
public:
    Bench_Idle_Time();
    // The time added since the last call, in ms.
    std::uint32_t Take();

private:
    Shared_Area area_;
};

// The last state requested by any program of the device root (Power_State_On before any request).
std::uint32_t Current_Power_State();

// The states this process requested, oldest first (the last 256).
std::vector<std::uint32_t> Power_History();

}  // namespace platform::power
