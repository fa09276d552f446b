#pragma once

// The home page's handles on the other programs' queues and the self-test's events.

#include <atomic>
#include <cstdint>
#include <memory>

#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Msg_Queue.h"
#include "platform/kernel/Named_Event.h"

// Opened on the UI thread by the load step (the queues by Open_Queues, the self-test's events by
// Create_Events_And_Thread, its progress queue when the tick starts) before the event thread or
// the tick runs; those threads only read and write through them after.
struct Home_Queues {
    Queue_Handle hCommTypeQueue, hAlarmDetailsQueue, hWifiCredentialsQueue, hWifiStatQueue, hUserCredQueue,
        hAlarmDisableQueue;
    // Read side of "DIAGNOSTICS_PROGRESS"; the tick reads it while the self-test runs.
    std::shared_ptr<platform::Msg_Queue> hDiagnosticsProgressQueue;
    // The self-test's start and cancel, signalled by the Diagnostic page.
    platform::Named_Event hDiagnosticsStart, hDiagnosticsCancel;
};

// The link to the PC and the firmware upgrade as the event thread last saw them, and the log state
// the status bar shows with the link. Written by the event thread (and set back on the UI thread
// by the page's start-up and the upgrade's cancel), the log state on the UI thread; each read on
// the other thread, hence atomic.
struct Connection_State {
    std::atomic<std::uint8_t> isRemoteConnected{0};
    // The last connection byte read from "Comm_Type_Info" (0 none, 1 Ethernet, 2 USB, 4 WiFi).
    std::atomic<std::uint8_t> commType{0};
    std::atomic<int> upgradeProgress{0};
    // The log state the status bar shows (0 free running, 1 armed, 2 logging): written on the UI
    // thread by Update_Log_Status (MainPage_Connection.cpp), read by the tick and the event thread.
    std::atomic<int> logMode{0};
};
