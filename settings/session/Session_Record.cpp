#include "settings/session/Session_Record.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>

#include "common/Named_Objects.h"
#include "platform/Device_Root.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"
#include "platform/registry/Registry.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/profiles/Storage_Roots.h"
#include "settings/users/Names.h"

namespace Param_Store {

namespace {

// A user's name and its terminator.
constexpr std::size_t Name_Units = 33;

struct Session_Area {
    std::uint32_t layout;
    std::uint32_t screen;
    std::uint32_t sessions_opened;
    std::uint32_t sessions_ended;
    std::uint32_t pc_logged_in;
    std::uint32_t pc_administrator;
    std::uint32_t pc_link_kind;
    std::uint32_t pc_cable;
    char16_t screen_user[Name_Units];
    char16_t pc_user[Name_Units];
    char16_t current_user[Name_Units];
};
static_assert(sizeof(Session_Area) == 32 + 3 * Name_Units * 2 + 2);
static_assert(offsetof(Session_Area, screen_user) == 32);
static_assert(offsetof(Session_Area, current_user) == 32 + 2 * Name_Units * 2);

// Raised whenever a field changes its meaning while the layout keeps its size and places.
constexpr std::uint32_t Layout_Version = 2;

// Marks a record that was set up (a new area is all zeros) by a build of this very layout: the
// version, the size and every field's place go into it, so that a program of another build that
// shares the device root never reads this record as its own, nor this one its record.
constexpr std::uint32_t Layout_Mark = [] {
    std::uint32_t mark = 2166136261U;
    for (const std::size_t part :
         {std::size_t{Layout_Version}, sizeof(Session_Area), offsetof(Session_Area, screen),
          offsetof(Session_Area, sessions_opened), offsetof(Session_Area, sessions_ended),
          offsetof(Session_Area, pc_logged_in), offsetof(Session_Area, pc_administrator),
          offsetof(Session_Area, pc_link_kind), offsetof(Session_Area, pc_cable),
          offsetof(Session_Area, screen_user), offsetof(Session_Area, pc_user),
          offsetof(Session_Area, current_user), Name_Units}) {
        mark = (mark ^ static_cast<std::uint32_t>(part)) * 16777619U;
    }
    return mark == 0 ? 1U : mark;
}();

// Every change is a few field writes and, when the current user changes, one registry write.
constexpr platform::Milliseconds Lock_Wait_Ms = 5000;
std::atomic<platform::Milliseconds> Lock_Wait{Lock_Wait_Ms};

std::atomic<void (*)()> Before_Access_Hook{nullptr};
std::atomic<void (*)()> Before_Registry_Write_Hook{nullptr};
std::atomic<void (*)()> Before_Log_Out_Wait_Hook{nullptr};

struct Session_Objects {
    std::mutex open_lock;
    platform::Shared_Area area;
    platform::Named_Mutex lock;
    platform::Named_Event log_out_ended;
};

// Held for the life of the process, so that the record lives while any program runs; never
// destroyed, as a thread still running while the program ends may change the session.
Session_Objects& Objects() {
    static auto* const kept = new platform::Per_Device_Root<Session_Objects>;
    Session_Objects& objects = kept->Current();
    std::lock_guard hold(objects.open_lock);
    if (!objects.area) {
        objects.area =
            platform::Shared_Area::Create_Or_Open(named_objects::Device_Session_Area, sizeof(Session_Area));
        // A larger area is another build's record, whose fields this one would misread.
        if (objects.area && objects.area.Size() != sizeof(Session_Area)) {
            platform::trace::Debug_Output(L"settings: the session record has another build's size\r\n");
            objects.area.Close();
        }
    }
    if (!objects.lock)
        objects.lock = platform::Named_Mutex::Create_Or_Open(named_objects::Device_Session_Lock);
    if (!objects.log_out_ended)
        objects.log_out_ended = platform::Named_Event::Create_Or_Open(named_objects::Screen_Log_Out_Ended);
    return objects;
}

std::wstring Name_Of(const char16_t (&field)[Name_Units]) {
    // Whatever a program that died half-way left: a name is read up to its last unit at most.
    char16_t copy[Name_Units];
    std::memcpy(copy, field, sizeof copy);
    copy[Name_Units - 1] = u'\0';
    return Record_Text(copy);
}

// The rule of the current user (see the header).
std::wstring Current_User_Of(const Session_Area& area) {
    if (area.screen == static_cast<std::uint32_t>(Screen_State::Logging_Out)) return std::wstring(Guest_User);
    if (const std::wstring screen_user = Name_Of(area.screen_user); !screen_user.empty()) return screen_user;
    if (area.pc_logged_in != 0) {
        if (std::wstring pc_user = Name_Of(area.pc_user); !pc_user.empty()) return pc_user;
    }
    return std::wstring(Guest_User);
}

void Write_Current_Path(const std::wstring& user) {
    auto key =
        platform::registry::Key::Open(platform::registry::Root::Local_Machine, registry_values::Device_Key);
    if (!key ||
        key->Set_Text(registry_values::Current_Path, user, registry_values::Current_Path_Bytes,
                      platform::registry::Value_Type::None) != platform::registry::Reg_Status::Success) {
        platform::trace::Debug_Output(L"settings: the current user could not be stored in the registry\r\n");
    }
}

Session_State Snapshot(const Session_Area& area) {
    Session_State state;
    state.screen = static_cast<Screen_State>(area.screen);
    state.screen_user = Name_Of(area.screen_user);
    state.sessions_opened = area.sessions_opened;
    state.sessions_ended = area.sessions_ended;
    if (area.pc_logged_in != 0) {
        state.pc = Session_PC_Log_In{
            .user = Name_Of(area.pc_user),
            .administrator = area.pc_administrator != 0,
            .link = {static_cast<Session_Link_Id::Kind>(area.pc_link_kind), area.pc_cable},
        };
    }
    state.current_user = Name_Of(area.current_user);
    return state;
}

bool Name_Is_Whole(const char16_t (&field)[Name_Units]) {
    const std::wstring name = Name_Of(field);
    return name.empty() || User_Name_Is_Valid(name);
}

// After a holder died inside a change: every field is put back within what a change can leave,
// and what depends on the rest (the current user, the registry's copy) is derived again.
void Repair(Session_Area& area) {
    if (area.screen > static_cast<std::uint32_t>(Screen_State::Logging_Out) ||
        !Name_Is_Whole(area.screen_user)) {
        area.screen = static_cast<std::uint32_t>(Screen_State::No_Session);
        std::memset(area.screen_user, 0, sizeof area.screen_user);
    }
    if (area.pc_logged_in > 1 ||
        area.pc_link_kind > static_cast<std::uint32_t>(Session_Link_Id::Kind::Network) ||
        !Name_Is_Whole(area.pc_user) || (area.pc_logged_in == 1 && Name_Of(area.pc_user).empty())) {
        area.pc_logged_in = 0;
        std::memset(area.pc_user, 0, sizeof area.pc_user);
    }
    area.pc_administrator = area.pc_administrator != 0 ? 1 : 0;
    std::memset(area.current_user, 0, sizeof area.current_user);
}

enum class Access { Done, Timed_Out, Unavailable };

// Runs `change` on the record under its lock, then derives the current user again and stores it
// where it changed: the whole change is seen at once by every reader. A record nobody set up yet
// (the first program of a start) begins with no session and the guest current; a record whose
// last holder died inside a change is repaired first. Nothing is read or written without the
// lock: a lock not had in time leaves the record as it was.
template <class Change>
Access Try_Locked(const char* who, Change& change, Session_State& state) {
    if (auto hook = Before_Access_Hook.load()) hook();
    Session_Objects& objects = Objects();
    if (!objects.area || !objects.lock) {
        platform::trace::Debug_Output(std::string(who) + ": the session record is not available\r\n");
        return Access::Unavailable;
    }
    const platform::Named_Mutex_Lock hold(objects.lock, Lock_Wait.load());
    if (!hold) {
        platform::trace::Debug_Output(std::string(who) + ": DeviceSessionLock not had within " +
                                      std::to_string(Lock_Wait.load()) + " ms\r\n");
        return hold.Result() == platform::Wait_Result::Timed_Out ? Access::Timed_Out : Access::Unavailable;
    }
    auto& area = *static_cast<Session_Area*>(objects.area.Data());
    bool store = false;
    if (area.layout == 0) {
        std::memset(&area, 0, sizeof area);
        area.layout = Layout_Mark;
        store = true;
    } else if (area.layout != Layout_Mark) {
        platform::trace::Debug_Output(std::string(who) +
                                      ": the session record has another build's layout\r\n");
        return Access::Unavailable;
    } else if (hold.Owner_Died()) {
        platform::trace::Debug_Output(std::string(who) +
                                      ": the session's last holder died; record repaired\r\n");
        Repair(area);
        store = true;
    }
    change(area);
    const std::wstring current = Current_User_Of(area);
    if (store || current != Name_Of(area.current_user)) {
        Put_Record_Text_Cut(area.current_user, current);
        if (auto hook = Before_Registry_Write_Hook.load()) hook();
        Write_Current_Path(current);
    }
    state = Snapshot(area);
    return Access::Done;
}

// A change the caller may refuse: none when the lock was not had in time (nothing changed).
template <class Change>
std::optional<Session_State> Locked(const char* who, Change change) {
    Session_State state;
    if (Try_Locked(who, change, state) != Access::Done) return std::nullopt;
    return state;
}

// A change nobody can refuse (an end, a start) and a read: tried again while the lock is held
// by a live program that is slow to let go; given up only without a record.
template <class Change>
std::optional<Session_State> Locked_Until_Done(const char* who, Change change) {
    Session_State state;
    for (;;) {
        switch (Try_Locked(who, change, state)) {
            case Access::Done: return state;
            case Access::Timed_Out: continue;
            case Access::Unavailable: return std::nullopt;
        }
    }
}

void Put_Name(char16_t (&field)[Name_Units], std::wstring_view name) { Put_Record_Text_Cut(field, name); }

}  // namespace

Session_State Session_Record::Read() {
    return Locked_Until_Done("Session_Record::Read", [](Session_Area&) {}).value_or(Session_State{});
}

void Session_Record::Screen_Program_Started() {
    DAQ_TRACE_SCOPE("Session_Record::Screen_Program_Started");
    bool was_logging_out = false;
    (void)Locked_Until_Done("Session_Record::Screen_Program_Started", [&](Session_Area& area) {
        was_logging_out = area.screen == static_cast<std::uint32_t>(Screen_State::Logging_Out);
        area.screen = static_cast<std::uint32_t>(Screen_State::No_Session);
        Put_Name(area.screen_user, L"");
    });
    if (was_logging_out) (void)Objects().log_out_ended.Set();
}

bool Session_Record::Screen_Session_Opened(std::wstring_view user) {
    DAQ_TRACE_SCOPE("Session_Record::Screen_Session_Opened");
    if (!User_Name_Is_Valid(user)) return false;
    return Locked("Session_Record::Screen_Session_Opened",
                  [&](Session_Area& area) {
                      ++area.sessions_opened;
                      area.screen = static_cast<std::uint32_t>(Screen_State::In_Session);
                      Put_Name(area.screen_user, user);
                      // A PC's log-in made before ends for good: it does not come back when this user
                      // happens to be that one.
                      area.pc_logged_in = 0;
                  })
        .has_value();
}

bool Session_Record::Screen_Unlocked(std::wstring_view user) {
    DAQ_TRACE_SCOPE("Session_Record::Screen_Unlocked");
    if (!User_Name_Is_Valid(user)) return false;
    return Locked("Session_Record::Screen_Unlocked",
                  [&](Session_Area& area) {
                      area.screen = static_cast<std::uint32_t>(Screen_State::In_Session);
                      Put_Name(area.screen_user, user);
                  })
        .has_value();
}

bool Session_Record::Screen_Locked() {
    DAQ_TRACE_SCOPE("Session_Record::Screen_Locked");
    return Locked("Session_Record::Screen_Locked",
                  [](Session_Area& area) {
                      if (area.screen == static_cast<std::uint32_t>(Screen_State::In_Session))
                          area.screen = static_cast<std::uint32_t>(Screen_State::Locked);
                  })
        .has_value();
}

void Session_Record::Screen_Log_Out_Began() {
    DAQ_TRACE_SCOPE("Session_Record::Screen_Log_Out_Began");
    (void)Locked_Until_Done("Session_Record::Screen_Log_Out_Began", [](Session_Area& area) {
        area.screen = static_cast<std::uint32_t>(Screen_State::Logging_Out);
        Put_Name(area.screen_user, L"");
    });
}

void Session_Record::Screen_Log_Out_Ended() {
    DAQ_TRACE_SCOPE("Session_Record::Screen_Log_Out_Ended");
    (void)Locked_Until_Done("Session_Record::Screen_Log_Out_Ended", [](Session_Area& area) {
        area.screen = static_cast<std::uint32_t>(Screen_State::No_Session);
        Put_Name(area.screen_user, L"");
        ++area.sessions_ended;
    });
    // Set once the lock is let go: the woken request finds the record free.
    (void)Objects().log_out_ended.Set();
}

bool Session_Record::PC_Logged_In(const Session_PC_Log_In& log_in, std::uint32_t sessions_opened) {
    DAQ_TRACE_SCOPE("Session_Record::PC_Logged_In");
    if (!User_Name_Is_Valid(log_in.user)) return false;
    bool stored = false;
    (void)Locked("Session_Record::PC_Logged_In", [&](Session_Area& area) {
        if (area.sessions_opened != sessions_opened) return;
        area.pc_logged_in = 1;
        area.pc_administrator = log_in.administrator ? 1 : 0;
        area.pc_link_kind = static_cast<std::uint32_t>(log_in.link.kind);
        area.pc_cable = log_in.link.cable;
        Put_Name(area.pc_user, log_in.user);
        stored = true;
    });
    return stored;
}

void Session_Record::PC_Logged_Out(std::optional<Session_Link_Id> made_on) {
    DAQ_TRACE_SCOPE("Session_Record::PC_Logged_Out");
    (void)Locked_Until_Done("Session_Record::PC_Logged_Out", [&](Session_Area& area) {
        if (area.pc_logged_in == 0) return;
        const Session_Link_Id link{static_cast<Session_Link_Id::Kind>(area.pc_link_kind), area.pc_cable};
        if (made_on && !(*made_on == link)) return;
        area.pc_logged_in = 0;
        Put_Name(area.pc_user, L"");
    });
}

void Session_Record::PC_Log_Ins_Ended() { PC_Logged_Out(); }

bool Session_Record::Wait_For_Log_Out_End(platform::Milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    // Real time, not the device clock's: it waits for another program's work.
    const auto give_up = Clock::now() + std::chrono::milliseconds(timeout);
    bool woken = false;
    for (;;) {
        if (Read().screen != Screen_State::Logging_Out) {
            // Another thread may wait for the same end: the set this wait took is passed on. A set
            // nobody takes only makes a later wait look at the record once more.
            if (woken) (void)Objects().log_out_ended.Set();
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count();
        if (left <= 0) return false;
        if (auto hook = Before_Log_Out_Wait_Hook.load()) hook();
        const platform::Wait_Result result =
            Objects().log_out_ended.Wait(static_cast<platform::Milliseconds>(left));
        if (result == platform::Wait_Result::Failed) return false;
        woken = result == platform::Wait_Result::Signalled;
    }
}

namespace session_testing {
void Set_Before_Access_Hook(void (*hook)()) { Before_Access_Hook.store(hook); }
void Set_Before_Registry_Write_Hook(void (*hook)()) { Before_Registry_Write_Hook.store(hook); }
void Set_Before_Log_Out_Wait_Hook(void (*hook)()) { Before_Log_Out_Wait_Hook.store(hook); }
void Set_Lock_Wait(platform::Milliseconds wait) { Lock_Wait.store(wait); }
}  // namespace session_testing

}  // namespace Param_Store
