// "SampleStore.exe": the stand-in of the device's storage program. Started by the touch-screen
// program, it follows every change of the log mode in order (the settings library keeps each with
// the tick at which it was made): each change to logging starts a new log file in the current
// user's log folder, the engine's values on "RealTimeDataStore" measured since become its rows, and
// the change away from logging closes it with the values measured up to it. A stop and a start
// right after it are two files, whenever this program hears of them: the values are parted by
// when they were measured, never by when they came. A log whose medium goes away (the card pulled, the medium
// full) ends as the operator's stop ends it: the log mode goes back to free running, which every program
// follows, and the touch-screen program is told why. It does not start again when the card comes back: a new
// log is the operator's choice, and the rows of the gap are gone anyway. A terminate or interrupt signal
// closes the open log and ends the program; a kill leaves the file with every row written so far.

#include <csignal>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include "common/Live_Data.h"
#include "common/Named_Objects.h"
#include "common/Program_Reports.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "companions/samplestore/Log_Session.h"
#include "platform/clock/Clock.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Named_Event.h"
#include "platform/process/Process.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"

namespace {

// Our own event for log-mode changes: "DAQLogModeChange" is the engine's, and a set wakes one
// waiter only, so waiting on it would take the engine's wake-ups.
constexpr std::wstring_view Log_Mode_Event = L"SampleStoreLogModeChange";

// Waits are bounded so that the log mode is read at least this often and a stop is seen at once.
constexpr platform::Milliseconds Idle_Wait_Ms = 200;
// Idle with the mode event, only a stop ends the wait otherwise: seen within a second, well
// inside the grace the device gives its programs, and no more wake-ups than that while idle.
constexpr platform::Milliseconds Event_Idle_Wait_Ms = 1000;
constexpr platform::Milliseconds Read_Wait_Ms = 100;
// After the log stops the values measured before the stop may still be on their way: they are
// taken until one measured after it comes or none came for this long (at most Drain_Limit_Ms in
// all); the engine sends one measured after the stop, or stops sending within a second.
constexpr platform::Milliseconds Stop_Quiet_Ms = 1000;
constexpr std::uint32_t Drain_Limit_Ms = 3000;
// Values taken before the rows are written and the mode read again.
constexpr int Batch_Limit = 4096;
// The queue's largest message: a longer read buffer than a record, so that a stray message of
// another size is taken off the queue (and dropped) rather than left blocking it.
constexpr std::size_t Read_Buffer_Bytes = 500;

volatile std::sig_atomic_t g_Stop = 0;

extern "C" void On_Stop_Signal(int) { g_Stop = 1; }

void Trace(const std::wstring& text) { platform::trace::Debug_Output(L"SampleStore: " + text); }

// Whether a value was measured after `tick`.
bool Measured_After(const live_data::Stored_Sample_Record& record, std::uint32_t tick) {
    return record.tick_known != 0 && static_cast<std::int32_t>(record.tick_ms - tick) > 0;
}

// One value off the queue, waiting up to `wait`; none when none came (or the queue is gone).
std::optional<live_data::Stored_Sample_Record> Read_One(platform::Msg_Queue& queue,
                                                        platform::Milliseconds wait) {
    alignas(live_data::Stored_Sample_Record) unsigned char buffer[Read_Buffer_Bytes];
    for (;;) {
        std::size_t got = 0;
        if (queue.Read(buffer, sizeof buffer, wait, &got) != platform::Msg_Queue_Result::Done)
            return std::nullopt;
        if (got == sizeof(live_data::Stored_Sample_Record)) {
            live_data::Stored_Sample_Record record;
            std::memcpy(&record, buffer, sizeof record);
            return record;
        }
        Trace(L"a message of " + std::to_wstring(got) + L" bytes is no value record, dropped");
    }
}

// Values taken off the queue but not yet into a log, in the order they came: measured after the
// log mode was read last, or after a log's stop (the next log's, when one starts at once, with the
// values of a pass the stop cut in two that were measured before it).
using Taken_Values = std::deque<live_data::Stored_Sample_Record>;

// Takes the queued values into the log, waiting up to `first_wait` for the first; writes the
// rows they complete. The log mode was last read at tick `checked`: a value measured later may lie
// beyond a stop not read yet, so it is held in `held` (and the mode read again) before it is taken.
void Drain(platform::Msg_Queue& queue, samplestore::Log_Session& log, platform::Milliseconds first_wait,
           std::uint32_t checked, Taken_Values& held) {
    while (!held.empty()) {
        if (Measured_After(held.front(), checked)) return;
        log.Add(held.front());
        held.pop_front();
    }
    platform::Milliseconds wait = first_wait;
    for (int taken = 0; taken < Batch_Limit; ++taken) {
        const auto record = Read_One(queue, wait);
        if (!record) break;
        wait = 0;
        if (Measured_After(*record, checked)) {
            held.push_back(*record);
            break;
        }
        log.Add(*record);
    }
    log.Flush();
}

// The log ends. `stopped_at`: the tick of the change that stopped it (none: what is queued is the
// last the log takes); the values measured up to then are still taken (the engine sends them, then one
// measured later, or none for a while), and the first measured later is left in `next` for a log that starts
// at once, after the values of its pass that came before it. `keep_queue`: a log starts next, whose
// values come on the same queue.
void End_Log(Queue_Handle& queue, std::unique_ptr<samplestore::Log_Session>& log,
             std::optional<std::uint32_t> stopped_at, bool keep_queue, Taken_Values& next) {
    Taken_Values taken = std::exchange(next, {});
    // False once a value measured after the stop came: it and what follows it are the next log's.
    auto take = [&](const live_data::Stored_Sample_Record& record) {
        if (stopped_at && Measured_After(record, *stopped_at)) {
            const auto cut = log->Cut_Before(record);
            next.assign(cut.begin(), cut.end());
            next.push_back(record);
            return false;
        }
        log->Add(record);
        return true;
    };
    bool stopped = false;
    while (!taken.empty() && !stopped) {
        stopped = !take(taken.front());
        taken.pop_front();
    }
    next.insert(next.end(), taken.begin(), taken.end());
    if (!stopped && queue) {
        // Without a stop's tick (the medium gone, the program ending) what is queued now is taken.
        const platform::Milliseconds quiet = stopped_at ? Stop_Quiet_Ms : 0;
        const std::uint32_t started = platform::Get_Tick_Count();
        int since_flush = 0;
        while (platform::Get_Tick_Count() - started < Drain_Limit_Ms) {
            const auto record = Read_One(*queue, quiet);
            if (!record || !take(*record)) break;
            if (++since_flush >= Batch_Limit) {
                log->Flush();
                since_flush = 0;
            }
        }
    }
    const bool had_file = log->Has_File();
    log->Finish();
    if (log->Rows_Lost() > 0) {
        program_reports::Report(std::string(program_reports::Log_Rows_Lost) +
                                std::to_string(log->Rows_Lost()));
    }
    if (had_file) {
        Trace(L"log closed: " + std::to_wstring(log->Rows_Written()) + L" rows in " + log->Path());
        program_reports::Report(std::string(program_reports::Log_Closed) + platform::To_Utf8(log->Path()));
    }
    log.reset();
    if (keep_queue || !queue) return;
    // Let go of the queue: it goes with its last holder, so no value of this log can reach the next.
    (void)Message_Queue_Manager::get_Instance()->Close_Queue(queue);
    queue.reset();
}

}  // namespace

int main() {
    platform::process::End_With_Device();
    std::signal(SIGTERM, On_Stop_Signal);
    std::signal(SIGINT, On_Stop_Signal);

    // Held before it is registered: a set on an event that nobody holds is lost.
    auto mode_changed = platform::Named_Event::Create_Or_Open(Log_Mode_Event);
    Param_Store::Configuration_Manager settings;
    const bool b_By_Event =
        mode_changed && Param_Store::Configuration_Manager::Register_Notification(
                            std::wstring(Log_Mode_Event), Param_Store::CONFIG_NOTIFY_TYPE_LOG_MODE);
    if (!b_By_Event) {
        Trace(L"log-mode changes cannot be followed by event; the mode is read every few tenths of a second");
    }

    auto medium_lost = platform::Named_Event::Create_Or_Open(named_objects::Log_Medium_Lost);
    std::unique_ptr<samplestore::Log_Session> log;
    Queue_Handle queue;
    Taken_Values next;
    auto start_log = [&](std::optional<std::uint32_t> started_at) {
        if (!queue) {
            queue = Message_Queue_Manager::get_Instance()->Create_Queue_4096(
                true, named_objects::Real_Time_Data_Store);
            if (!queue) Trace(L"\"RealTimeDataStore\" cannot be opened; the log holds no rows");
        }
        log = std::make_unique<samplestore::Log_Session>(samplestore::Read_Log_Setup(settings, started_at));
        if (log->Has_File()) Trace(L"logging to " + log->Path());
    };
    // Every change of the log mode in order, from those made after this program came: a stop and
    // the start right after it are two logs, whenever this program sees them.
    std::uint32_t seen = 0;
    (void)settings.Get_Log_Mode_Changes(seen);
    if (settings.Get_Log_Mode() == Param_Store::LOGGING_MODE) start_log(std::nullopt);
    while (g_Stop == 0) {
        // Every change not read now is made after this tick.
        const std::uint32_t checked = platform::Get_Tick_Count();
        const auto changes = settings.Get_Log_Mode_Changes(seen);
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const bool logging = changes[i].Log_Mode == Param_Store::LOGGING_MODE;
            if (logging && !log) {
                start_log(changes[i].Tick_Ms);
            } else if (!logging && log) {
                bool starts_next = false;
                for (std::size_t later = i + 1; later < changes.size(); ++later)
                    starts_next = starts_next || changes[later].Log_Mode == Param_Store::LOGGING_MODE;
                End_Log(queue, log, changes[i].Tick_Ms, starts_next, next);
            }
        }
        if (changes.empty() && seen == 0) {
            // No change was ever kept (the changes area could not be had): the mode as it stands.
            const bool logging = settings.Get_Log_Mode() == Param_Store::LOGGING_MODE;
            if (logging && !log) {
                start_log(std::nullopt);
            } else if (!logging && log) {
                End_Log(queue, log, platform::Get_Tick_Count(), false, next);
            }
        }
        if (!log) next.clear();
        if (log && log->Medium_Lost()) {
            Trace(L"the log lost its medium and ends");
            // As another program than the touch screen's: the library then tells the touch
            // screen of the change, as it does of the engine's stop trigger.
            (void)settings.Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_ACQUISITION);
            End_Log(queue, log, std::nullopt, false, next);
            (void)medium_lost.Set();
            continue;
        }
        if (log && queue) {
            Drain(*queue, *log, next.empty() ? Read_Wait_Ms : 0, checked, next);
        } else if (mode_changed) {
            (void)mode_changed.Wait(b_By_Event ? Event_Idle_Wait_Ms : Idle_Wait_Ms);
        } else {
            platform::Sleep(Idle_Wait_Ms);
        }
    }
    if (log) End_Log(queue, log, std::nullopt, false, next);
    return 0;
}
