// The other process of the settings-library tests. The first argument is the command; each prints
// lines that a test follows:
//   listen NAME TYPE [TIMES]    make event NAME, register it TIMES (default 1) for TYPE
//                               -> "registered <0|1>" per registration, "ready", then "woke" per
//                               wake; "idle" and exit after 60 s without one
//   register-many PREFIX N TYPE register PREFIX0 .. PREFIX<N-1> -> "done <registered>", then hold
//   notify TYPE                 -> "notified"
//   handle-count                -> "count <registrations>"
//   sample-write N              write N sample records into the sample area -> "ready", then hold
//   sample-read                 -> "count <n>" then "<name> <value> <level>" per record
//   registry-set                store every device registry value -> "set <statuses>"
//   language-set CODE           Set_Current_Language_ID -> "set"
//   language-get                Get_Current_Language_ID -> "<status> <code> <language_ID>"
//                               ("(none)" for an empty language_ID)
//   session-churn N             N times: a session opened on the screen for "anna" or "bob" in
//                               turn and a whole log-out -> "done"
//   session-wait-log-out MS     -> "waiting", then "ended <0|1>" (Wait_For_Log_Out_End)
// "hold" means: stay until killed (at most 60 s).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/Named_Objects.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/notification/Handle_Memory_Map_Manager.h"
#include "settings/session/Session_Record.h"
#include "settings/testing/Sample_Memory_Map_Manager.h"
#include "settings/testing/Settings_Test_Values.h"

namespace settings_core_peer {

using namespace Param_Store;

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void Hold() { platform::testing::Idle_Until_Killed(std::chrono::seconds(60)); }

CONFIG_NOTIFY_TYPE Type_Of(const char* text) { return static_cast<CONFIG_NOTIFY_TYPE>(std::atoi(text)); }

int Listen(const std::wstring& name, CONFIG_NOTIFY_TYPE type, int times) {
    auto event = platform::Named_Event::Create_Or_Open(name);
    if (!event) {
        Say("event failed");
        return 1;
    }
    for (int i = 0; i < times; ++i) {
        Say(std::string("registered ") +
            (Configuration_Manager::Register_Notification(name, type) ? "1" : "0"));
    }
    Say("ready");
    while (event.Wait(60000) == platform::Wait_Result::Signalled) Say("woke");
    Say("idle");
    return 0;
}

int Register_Many(const std::string& prefix, int count, CONFIG_NOTIFY_TYPE type) {
    int registered = 0;
    for (int i = 0; i < count; ++i) {
        if (Configuration_Manager::Register_Notification(platform::From_Utf8(prefix + std::to_string(i)),
                                                         type)) {
            ++registered;
        }
    }
    Say("done " + std::to_string(registered));
    Hold();
    return 0;
}

int Handle_Count() {
    Handle_Memory_Map_Manager manager{std::wstring(named_objects::Handle_Memory)};
    Handle_Parameter_List list;
    manager.Get_Memory_Map(list);
    Say("count " + std::to_string(list.Count));
    return 0;
}

int Sample_Write(int count) {
    testing::Sample_Memory_Map_Manager manager{std::wstring(testing::Sample_Memory)};
    (void)manager.Initialize();
    testing::Sample_Parameter_List list;
    for (int i = 0; i < count; ++i) {
        (void)Set_Record_Text(list.Records[i].Name, L"r" + std::to_wstring(i));
        list.Records[i].Value = i * 10;
        list.Records[i].Level = static_cast<float>(i) + 0.5f;
    }
    list.Count = count;
    (void)manager.Set_Memory_Map(list);
    Say("ready");
    Hold();
    return 0;
}

int Sample_Read() {
    testing::Sample_Memory_Map_Manager manager{std::wstring(testing::Sample_Memory)};
    (void)manager.Initialize();
    testing::Sample_Parameter_List list;
    manager.Get_Memory_Map(list);
    Say("count " + std::to_string(list.Count));
    for (int i = 0; i < list.Count; ++i) {
        const auto& record = list.Records[i];
        char level[32];
        std::snprintf(level, sizeof level, "%.2f", static_cast<double>(record.Level));
        Say(platform::To_Utf8(Record_Text(record.Name)) + " " + std::to_string(record.Value) + " " + level);
    }
    return 0;
}

int Registry_Set() {
    using namespace testing;
    std::vector<Registry_Status> statuses = {
        Session_Record::Screen_Session_Opened(Peer_User_Name) ? Registry_Success : Registry_Generic_Failure,
        Configuration_Manager::Set_Firmware_Source_Location(std::wstring(Peer_Firmware_Folder)),
        Configuration_Manager::Set_MSP_Firmware_Version(Peer_MSP_Version),
        Configuration_Manager::Set_IMX_Firmware_Version(Peer_IMX_Version),
        Configuration_Manager::Set_IMX_Temp_Firmware_Version(Peer_IMX_Temp_Version),
        Configuration_Manager::Set_MSP_Temp_Firmware_Version(Peer_MSP_Temp_Version),
        Configuration_Manager::Set_Firmware_Upgrade_Status(static_cast<std::uint32_t>(Peer_Upgrade_Status)),
    };
    std::string line = "set";
    for (auto status : statuses) line += " " + std::to_string(status);
    Say(line);
    return 0;
}

}  // namespace settings_core_peer

int main(int argc, char** argv) {
    using namespace settings_core_peer;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return 2;
    const std::string& command = args[0];
    if (command == "listen" && args.size() >= 3) {
        return Listen(platform::From_Utf8(args[1]), Type_Of(args[2].c_str()),
                      args.size() >= 4 ? std::atoi(args[3].c_str()) : 1);
    }
    if (command == "register-many" && args.size() == 4) {
        return Register_Many(args[1], std::atoi(args[2].c_str()), Type_Of(args[3].c_str()));
    }
    if (command == "notify" && args.size() == 2) {
        (void)Configuration_Manager::Notify(Type_Of(args[1].c_str()));
        Say("notified");
        return 0;
    }
    if (command == "handle-count") return Handle_Count();
    if (command == "sample-write" && args.size() == 2) return Sample_Write(std::atoi(args[1].c_str()));
    if (command == "sample-read") return Sample_Read();
    if (command == "registry-set") return Registry_Set();
    if (command == "language-set" && args.size() == 2) {
        (void)Configuration_Manager::Set_Current_Language_ID(platform::From_Utf8(args[1]));
        Say("set");
        return 0;
    }
    if (command == "language-get") {
        std::wstring code;
        Registry_Status status = Configuration_Manager::Get_Current_Language_ID(code);
        const std::wstring& own = Configuration_Manager::language_ID();
        Say(std::to_string(status) + " " + platform::To_Utf8(code) + " " +
            (own.empty() ? std::string("(none)") : platform::To_Utf8(own)));
        return 0;
    }
    if (command == "session-churn" && args.size() == 2) {
        const int times = std::atoi(args[1].c_str());
        for (int i = 0; i < times; ++i) {
            if (!Session_Record::Screen_Session_Opened(i % 2 == 0 ? L"anna" : L"bob")) return 1;
            Session_Record::Screen_Log_Out_Began();
            Session_Record::Screen_Log_Out_Ended();
        }
        Say("done");
        return 0;
    }
    if (command == "session-die-inside-change" && args.size() == 2) {
        // Dies holding "DeviceSessionLock", with the record's fields changed and the registry's copy
        // not yet: the end of a program killed in the middle of a change.
        session_testing::Set_Before_Registry_Write_Hook([] {
            std::fflush(stdout);
            std::_Exit(0);
        });
        (void)Session_Record::Screen_Session_Opened(platform::From_Utf8(args[1]));
        return 1;
    }
    if (command == "session-wait-log-out" && args.size() == 2) {
        Say("waiting");
        const bool ended = Session_Record::Wait_For_Log_Out_End(
            static_cast<platform::Milliseconds>(std::atoi(args[1].c_str())));
        Say(std::string("ended ") + (ended ? "1" : "0"));
        return 0;
    }
    Say("unknown command");
    return 2;
}
