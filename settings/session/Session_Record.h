#pragma once

// The device's session: one record that every program shares, and the one interface through
// which it changes. The touch-screen program, the remote-control server and this library call
// it; nothing else writes the device's current user.
//
// What the record holds:
// - the screen: its state (no session, the log-in page showing; in a session; locked; logging
//   out), its user (a user's name, "GUEST" in a guest session; empty with no session and while
//   logging out), and the counts of the sessions opened and ended on it;
// - the PC's log-in: its account, whether that is an administrator, and the link it came on;
// - the current user, derived from the rest at every change.
//
// The current user:
// 1. while the screen logs out: "GUEST" (the screen loads the guest's configuration meanwhile);
// 2. the screen's user (in a session or locked);
// 3. else the account of the PC's log-in;
// 4. else "GUEST".
// A session opened on the screen (a log-in or a guest session; an unlock is none) ends the PC's
// log-in, and a log-in whose screen count moved since the PC began it is refused: a PC log-in
// made while someone is on the screen gives that PC the account's rights only, and becomes
// current once the screen's session ends. The server ends a log-in with the link that carried it.
//
// Each change is made whole under "DeviceSessionLock", with the registry's "Current_Path" (which
// the Parts read) written under the same lock whenever the current user changes: a reader sees
// the state before a change or after it, never a part of it. `Read` gives one consistent
// snapshot. No reader changes the session.
//
// Failures: nothing is read or written without the lock. A change that opens something (a
// screen session, an unlock, a lock, a PC's log-in) is refused when the lock is not had within
// 5 s, and its caller sees false with nothing changed. A change that ends something (a log-out,
// a PC's log-out, a program's start) and a read cannot be refused: they wait for the lock again
// until it comes. A holder that died holding the lock leaves a record that may be half-changed:
// the next holder checks every field, puts back what no change leaves, and derives the current
// user and the registry's copy again. The record is marked with its layout (version, size and
// fields): a record of another build is not used, and every operation fails on it.
//
// Waiting: the end of the screen's log-out sets "ScreenLogOutEnded". A request that must not be
// answered from the configuration the screen is loading waits with `Wait_For_Log_Out_End`, never
// while holding a lock that other requests need.
//
// Life: the record lives in the memory of the programs that hold it (each holds it from its first
// call to its end); a restart of the programs starts it anew: its first access, whichever program
// makes it, sets it up with no session, no PC log-in and "GUEST" current, and stores "GUEST" in the
// registry. The screen program's start ends the screen's session of a last run, the server's
// start every PC log-in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/kernel/Kernel_Types.h"

namespace Param_Store {

enum class Screen_State : std::uint32_t {
    No_Session = 0,  // the log-in page, nobody logged in
    In_Session = 1,
    Locked = 2,  // the lock (or the auto-lock) shows the log-in page over a session that stays
    Logging_Out = 3,
};

// The link a PC's log-in came on, as the server numbers them: the kind, and the cable's plug
// number for a cable (0 for the others).
struct Session_Link_Id {
    enum class Kind : std::uint32_t { Local = 0, Cable = 1, Network = 2 };
    Kind kind = Kind::Local;
    std::uint32_t cable = 0;
    friend bool operator==(const Session_Link_Id&, const Session_Link_Id&) = default;
};

struct Session_PC_Log_In {
    std::wstring user;
    bool administrator = false;
    Session_Link_Id link;
    friend bool operator==(const Session_PC_Log_In&, const Session_PC_Log_In&) = default;
};

struct Session_State {
    Screen_State screen = Screen_State::No_Session;
    std::wstring screen_user;
    std::uint32_t sessions_opened = 0;
    std::uint32_t sessions_ended = 0;
    std::optional<Session_PC_Log_In> pc;
    std::wstring current_user = L"GUEST";
    friend bool operator==(const Session_State&, const Session_State&) = default;
};

class Session_Record {
public:
    // One consistent snapshot of the record.
    static Session_State Read();
    static std::wstring Current_User() { return Read().current_user; }

    // ---- the touch-screen program ----
    // The screen program starts on its log-in page: a session of a last run (ended by a power cut
    // or a restart) is over.
    static void Screen_Program_Started();
    // A session opens on the screen (a log-in, or "GUEST" for a guest session): the count moves,
    // the PC's log-in ends, and the user becomes current. False (nothing changed) for a name that
    // can be nobody's.
    [[nodiscard]] static bool Screen_Session_Opened(std::wstring_view user);
    // The lock's log-in page let a user (or the guest's own session) in again: no new session.
    [[nodiscard]] static bool Screen_Unlocked(std::wstring_view user);
    // The lock (or the auto-lock) covered an open session; it stays the current user's. False
    // when the record could not be had.
    [[nodiscard]] static bool Screen_Locked();
    // The screen's log-out begins: its user is gone, and the guest is current while the screen
    // loads the guest's configuration.
    static void Screen_Log_Out_Began();
    // The log-out has loaded the guest's configuration: the count of ended sessions moves, the
    // current user is settled again (a PC's log-in that lasts becomes current), and whoever waits
    // for the end is woken.
    static void Screen_Log_Out_Ended();

    // ---- the remote-control server ----
    // A PC logged in; `sessions_opened` is the screen's count read before its credentials were
    // checked. False (nothing stored) when a session opened on the screen meanwhile.
    [[nodiscard]] static bool PC_Logged_In(const Session_PC_Log_In& log_in, std::uint32_t sessions_opened);
    // The PC's log-in ends (502); with `made_on`, only a log-in made on that link (the link ended).
    static void PC_Logged_Out(std::optional<Session_Link_Id> made_on = std::nullopt);
    // The server started: no PC is logged in.
    static void PC_Log_Ins_Ended();

    // Returns true once the screen is not logging out; false when `timeout` passed first.
    [[nodiscard]] static bool Wait_For_Log_Out_End(platform::Milliseconds timeout);
};

namespace session_testing {
// Called before each access to the record, outside its lock; lets a test put another program's
// change between two steps of a reader.
void Set_Before_Access_Hook(void (*hook)());
// Called inside a change, after the record's fields and before the registry's copy: lets a test
// end a holder there.
void Set_Before_Registry_Write_Hook(void (*hook)());
// Called by a wait for the log-out's end just before it waits on "ScreenLogOutEnded".
void Set_Before_Log_Out_Wait_Hook(void (*hook)());
// How long an operation waits for the lock before it is refused or tried again (5000 ms).
void Set_Lock_Wait(platform::Milliseconds wait);
}  // namespace session_testing

}  // namespace Param_Store
