// "SampleStore.exe": the stand-in of the device's storage program. Started by the touch-screen
// program, it follows the log mode: each change to logging starts a new log file in the current
// user's log folder, the engine's values on "RealTimeDataStore" become its rows, and the change
// away from logging closes it. A log whose medium goes away (the card pulled, the medium full)
// ends as the operator's stop ends it: the log mode goes back to free running, which every
// program follows, and the touch-screen program is told why. It does not start again when the
// card comes back: a new log is the operator's choice, and the rows of the gap are gone anyway.
// A terminate or interrupt signal closes the open log and ends the program; a kill leaves the
// file with every row written so far.

#include <csignal>
#include <cstring>
#include <memory>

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
// After the log ends the engine may still be in its last tick: values keep being taken until
// none came for this long (at most Drain_Limit_Ms in all).
constexpr platform::Milliseconds Quiet_Ms = 300;
constexpr std::uint32_t Drain_Limit_Ms = 3000;
// Values taken before the rows are written and the mode read again.
constexpr int Batch_Limit = 4096;
// The queue's largest message: a longer read buffer than a record, so that a stray message of
// another size is taken off the queue (and dropped) rather than left blocking it.
constexpr std::size_t Read_Buffer_Bytes = 500;

volatile std::sig_atomic_t g_Stop = 0;

extern "C" void On_Stop_Signal(int) { g_Stop = 1; }

void Trace(const std::wstring& text) { platform::trace::Debug_Output(L"SampleStore: " + text); }

// Takes the queued values into the log, waiting up to `first_wait` for the first; writes the
// rows they complete. The number of values taken.
int Drain(platform::Msg_Queue& queue, samplestore::Log_Session& log, platform::Milliseconds first_wait) {
    alignas(live_data::Stored_Sample_Record) unsigned char buffer[Read_Buffer_Bytes];
    int taken = 0;
    platform::Milliseconds wait = first_wait;
    while (taken < Batch_Limit) {
        std::size_t got = 0;
        if (queue.Read(buffer, sizeof buffer, wait, &got) != platform::Msg_Queue_Result::Done) break;
        wait = 0;
        ++taken;
        if (got != sizeof(live_data::Stored_Sample_Record)) {
            Trace(L"a message of " + std::to_wstring(got) + L" bytes is no value record, dropped");
            continue;
        }
        live_data::Stored_Sample_Record record;
        std::memcpy(&record, buffer, sizeof record);
        log.Add(record);
    }
    log.Flush();
    return taken;
}

void End_Log(Queue_Handle& queue, std::unique_ptr<samplestore::Log_Session>& log, bool wait_for_last_tick) {
    if (queue) {
        const platform::Milliseconds quiet = wait_for_last_tick ? Quiet_Ms : 0;
        const std::uint32_t started = platform::Get_Tick_Count();
        while (Drain(*queue, *log, quiet) > 0 && platform::Get_Tick_Count() - started < Drain_Limit_Ms) {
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
    while (g_Stop == 0) {
        const bool logging = settings.Get_Log_Mode() == Param_Store::LOGGING_MODE;
        if (logging && !log) {
            queue = Message_Queue_Manager::get_Instance()->Create_Queue_4096(
                true, named_objects::Real_Time_Data_Store);
            if (!queue) Trace(L"\"RealTimeDataStore\" cannot be opened; the log holds no rows");
            log = std::make_unique<samplestore::Log_Session>(samplestore::Read_Log_Setup(settings));
            if (log->Has_File()) Trace(L"logging to " + log->Path());
        } else if (!logging && log) {
            End_Log(queue, log, true);
        }
        if (log && log->Medium_Lost()) {
            Trace(L"the log lost its medium and ends");
            // As another program than the touch screen's: the library then tells the touch
            // screen of the change, as it does of the engine's stop trigger.
            (void)settings.Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_ACQUISITION);
            End_Log(queue, log, false);
            (void)medium_lost.Set();
            continue;
        }
        if (log && queue) {
            (void)Drain(*queue, *log, Read_Wait_Ms);
        } else if (mode_changed) {
            (void)mode_changed.Wait(b_By_Event ? Event_Idle_Wait_Ms : Idle_Wait_Ms);
        } else {
            platform::Sleep(Idle_Wait_Ms);
        }
    }
    if (log) End_Log(queue, log, false);
    return 0;
}
