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
// Marks a record that was set up: a new area is all zeros.
constexpr std::uint32_t Layout_Mark = 0x53455331;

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

// Every change is a few field writes and, when the current user changes, one registry write.
constexpr platform::Milliseconds Lock_Wait_Ms = 5000;

std::atomic<void (*)()> Before_Access_Hook{nullptr};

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
    if (!objects.area)
        objects.area =
            platform::Shared_Area::Create_Or_Open(named_objects::Device_Session_Area, sizeof(Session_Area));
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

// Runs `change` on the record under its lock, then derives the current user again and stores it
// where it changed: the whole change is seen at once by every reader. A record nobody set up yet
// (the first program of a start) begins with no session and the guest current.
template <class Change>
Session_State Locked(const char* who, Change change) {
    if (auto hook = Before_Access_Hook.load()) hook();
    Session_Objects& objects = Objects();
    if (!objects.area) {
        platform::trace::Debug_Output(std::string(who) + ": the session record is not available\r\n");
        return {};
    }
    const platform::Named_Mutex_Lock hold(objects.lock, Lock_Wait_Ms);
    if (!hold) {
        platform::trace::Debug_Output(std::string(who) +
                                      ": DeviceSessionLock not had within 5000 ms; going on without it\r\n");
    }
    auto& area = *static_cast<Session_Area*>(objects.area.Data());
    bool store = false;
    if (area.layout != Layout_Mark || area.screen > static_cast<std::uint32_t>(Screen_State::Logging_Out)) {
        std::memset(&area, 0, sizeof area);
        area.layout = Layout_Mark;
        store = true;
    }
    change(area);
    const std::wstring current = Current_User_Of(area);
    if (store || current != Name_Of(area.current_user)) {
        Put_Record_Text_Cut(area.current_user, current);
        Write_Current_Path(current);
    }
    return Snapshot(area);
}

void Put_Name(char16_t (&field)[Name_Units], std::wstring_view name) { Put_Record_Text_Cut(field, name); }

}  // namespace

Session_State Session_Record::Read() {
    return Locked("Session_Record::Read", [](Session_Area&) {});
}

void Session_Record::Screen_Program_Started() {
    DAQ_TRACE_SCOPE("Session_Record::Screen_Program_Started");
    bool was_logging_out = false;
    (void)Locked("Session_Record::Screen_Program_Started", [&](Session_Area& area) {
        was_logging_out = area.screen == static_cast<std::uint32_t>(Screen_State::Logging_Out);
        area.screen = static_cast<std::uint32_t>(Screen_State::No_Session);
        Put_Name(area.screen_user, L"");
    });
    if (was_logging_out) (void)Objects().log_out_ended.Set();
}

bool Session_Record::Screen_Session_Opened(std::wstring_view user) {
    DAQ_TRACE_SCOPE("Session_Record::Screen_Session_Opened");
    if (!User_Name_Is_Valid(user)) return false;
    (void)Locked("Session_Record::Screen_Session_Opened", [&](Session_Area& area) {
        ++area.sessions_opened;
        area.screen = static_cast<std::uint32_t>(Screen_State::In_Session);
        Put_Name(area.screen_user, user);
        // A PC's log-in made before ends for good: it does not come back when this user happens
        // to be that one.
        area.pc_logged_in = 0;
    });
    return true;
}

bool Session_Record::Screen_Unlocked(std::wstring_view user) {
    DAQ_TRACE_SCOPE("Session_Record::Screen_Unlocked");
    if (!User_Name_Is_Valid(user)) return false;
    (void)Locked("Session_Record::Screen_Unlocked", [&](Session_Area& area) {
        area.screen = static_cast<std::uint32_t>(Screen_State::In_Session);
        Put_Name(area.screen_user, user);
    });
    return true;
}

void Session_Record::Screen_Locked() {
    DAQ_TRACE_SCOPE("Session_Record::Screen_Locked");
    (void)Locked("Session_Record::Screen_Locked", [](Session_Area& area) {
        if (area.screen == static_cast<std::uint32_t>(Screen_State::In_Session))
            area.screen = static_cast<std::uint32_t>(Screen_State::Locked);
    });
}

void Session_Record::Screen_Log_Out_Began() {
    DAQ_TRACE_SCOPE("Session_Record::Screen_Log_Out_Began");
    (void)Locked("Session_Record::Screen_Log_Out_Began", [](Session_Area& area) {
        area.screen = static_cast<std::uint32_t>(Screen_State::Logging_Out);
        Put_Name(area.screen_user, L"");
    });
}

void Session_Record::Screen_Log_Out_Ended() {
    DAQ_TRACE_SCOPE("Session_Record::Screen_Log_Out_Ended");
    (void)Locked("Session_Record::Screen_Log_Out_Ended", [](Session_Area& area) {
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
    (void)Locked("Session_Record::PC_Logged_Out", [&](Session_Area& area) {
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
        const platform::Wait_Result result =
            Objects().log_out_ended.Wait(static_cast<platform::Milliseconds>(left));
        if (result == platform::Wait_Result::Failed) return false;
        woken = result == platform::Wait_Result::Signalled;
    }
}

namespace session_testing {
void Set_Before_Access_Hook(void (*hook)()) { Before_Access_Hook.store(hook); }
}  // namespace session_testing

}  // namespace Param_Store
