#pragma once

// The home page's handles on the other programs' queues and the self-test's events.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "common/msgqueue/Message_Queue_Manager.h"
#include "common/shared_state/Shared_State.h"
#include "platform/kernel/Msg_Queue.h"
#include "platform/kernel/Named_Event.h"

// Opened on the UI thread by the load step (the queues by Open_Queues, the self-test's events by
// Create_Events_And_Thread, its progress queue when the tick starts) before the event thread or
// the tick runs; those threads only read and write through them after.
struct Home_Queues {
    Queue_Handle hCommTypeQueue, hAlarmDetailsQueue, hWifiCredentialsQueue, hWifiStatQueue, hUserCredQueue;
    // The server's network link, read by the event thread when it changed; the clock format the
    // page writes for the engine. Held while the page lives, so that a value written before the
    // other side opened it is still there.
    shared_state::Shared_State hRemoteLink, hClockFormat, hModel;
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
    // 1 while a remote application is connected (Ethernet, USB or WiFi), else 0: written from
    // the connection byte, read by the battery monitor.
    std::atomic<std::uint8_t> remoteLinkActive{0};
    // The last connection byte read from "Comm_Type_Info" (0 none, 1 Ethernet, 2 USB, 4 WiFi).
    std::atomic<std::uint8_t> commType{0};
    std::atomic<int> upgradeProgress{0};
    // The log state the status bar shows (0 free running, 1 armed, 2 logging): written on the UI
    // thread by Update_Log_Status (MainPage_Connection.cpp), read by the tick and the event thread.
    std::atomic<int> logMode{0};
    // The folder of the running log, as it began (the current user's may be another's by its
    // end): on the UI thread only.
    std::wstring logFolder;
};

namespace home_events {

// The cause a failed upgrade started from the About page names, by the status it ended with; a
// status not listed names none.
struct Upgrade_Text {
    std::int32_t status;
    const wchar_t* text;
};
inline constexpr std::array<Upgrade_Text, 14> Upgrade_Failure_Texts = {{
    {3, L"No firmware package found on the specyfied storage device."},
    {4, L"Firmware copying error."},
    {5, L"Firmware package corrupted. No MSP firmware present."},
    {6, L"Firmware package corrupted. No IMX firmware present."},
    {7, L"Firmware package corrupted. IMX firmware corrupted."},
    {8, L"Firmware package corrupted. IMX files missing."},
    {9, L"Firmware package corrupted. MSP firmware corrupted."},
    {10, L"Firmware package corrupted. IMX firmware not up to date."},
    {11, L"Firmware package corrupted. MSP firmware not up to date."},
    // The boot launcher's own code for a package that the internal flash cannot take.
    {13, L"Firmware package too large for the internal memory."},
    // The boot launcher's own codes for packages refused for what they hold.
    {14, L"Firmware package refused. It holds items outside its folder."},
    {15, L"Firmware package refused. It holds links."},
    {16, L"Firmware package corrupted. A file in it cannot be unpacked."},
    // The boot launcher's own code for a front end erased that did not take its new program.
    {17, L"Front end erased and not programmed."},
}};

}  // namespace home_events
