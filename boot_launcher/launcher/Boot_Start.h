#pragma once

// The boot half of the launcher: the choice of the folder the touch-screen program starts from,
// its start time, and the verification of a newly installed application with its fall-backs.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock/Clock.h"

namespace launcher {

// The touch-screen program starts this many seconds after the launch step asked for it.
inline constexpr std::uint32_t Launch_Delay_Seconds = 2;
// How long a started touch-screen program is given before the process test.
inline constexpr std::uint32_t Verification_Wait_Ms = 5000;
// After each worker program that a fall-back ends.
inline constexpr std::uint32_t Worker_End_Wait_Ms = 200;

// The local time `delay_seconds` after `now`, every calendar field carried (23:59:59 on 31
// December gives 00:00:01 on 1 January). A time the calendar cannot hold comes back unchanged.
[[nodiscard]] platform::System_Time Start_Time_After(const platform::System_Time& now,
                                                     std::uint32_t delay_seconds);

struct Start_Folders {
    std::wstring_view own_folder;  // the running launcher's, "\Windows\"
    bool application_exists = false;
    bool verification_pending = false;
    bool backup_exists = false;
};

// The program whose timed start the launch step requests; empty when none applies.
[[nodiscard]] std::wstring Choose_Start_Program(const Start_Folders& folders);

// Everything of the boot that reaches other processes goes through the platform; the state that
// lasts from the boot steps into the launch step is kept here.
class Boot_Start {
public:
    // Boot steps 1 to 3: the stored status, a pending verification and its folder check, the
    // removal of a left-over unpacked package.
    void Prepare();
    // Chooses the folder, requests the timed start, verifies a pending upgrade and falls back.
    // The caller sets "FW_Upgrade" afterwards.
    void Launch_User_Interface(std::uint32_t delay_seconds);

    bool Verification_Pending() const { return verification_pending_; }

private:
    // The verification and its fall-backs, then the note that it is over.
    void Verify_Upgrade(const platform::System_Time& start_time);
    void Fall_Backs(const platform::System_Time& start_time);
    void Accept_Upgrade();
    static void Refresh_Backup();
    static void End_Worker_Programs();

    bool verification_pending_ = false;
};

}  // namespace launcher
