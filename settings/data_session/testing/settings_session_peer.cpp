// The other process of the session, screen, network, mail, device information and alarm history
// tests. The first argument is the command; each prints lines that a test follows:
//   watch NAME:KIND ...       make and register each event -> "ready", then "woke NAME" per wake;
//                             "idle" and exit after 60 s without one
//   log-mode-set MODE PROCESS Set_Log_Mode -> "set"
//   battery-set VALUE VOLTAGE Set_Battery_Val and Set_Battery_Voltage -> "set"
//   indication-get            -> "mode <m> value <v> voltage <v>"
//   read KIND                 in the test user's folder, the kind's initialising call reads its
//                             file -> "result <0|1>", then the list described on one line
//                             (KIND: data-session, language, screen-option, communication, email)
//   about-set                 store Peer_About_Record -> "stored <status>", then hold
//   about-get                 -> the device information list described
//   history-read              Initialize_AlarmHistory -> "result <0|1>", then the list described
//   history-get               -> the alarm history list described
//   history-add N             add Peer_History_Entry(0 .. N-1) -> "added", then hold
// "hold" means: stay until killed (at most 60 s).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "settings/data_session/testing/Session_Records_Text.h"
#include "settings/testing/Settings_Test_Support.h"

namespace settings_session_peer {

using namespace Param_Store;
namespace session = Param_Store::testing;

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void Hold() { platform::testing::Idle_Until_Killed(std::chrono::seconds(60)); }

int Watch(const std::vector<std::string>& registrations) {
    std::vector<std::string> names;
    std::vector<std::unique_ptr<platform::Named_Event>> events;
    for (const auto& registration : registrations) {
        const auto colon = registration.rfind(':');
        if (colon == std::string::npos) return 2;
        names.push_back(registration.substr(0, colon));
        events.push_back(
            std::make_unique<platform::Named_Event>(platform::Named_Event::Create_Or_Open(names.back())));
        const auto kind = static_cast<CONFIG_NOTIFY_TYPE>(std::atoi(registration.c_str() + colon + 1));
        if (!*events.back() ||
            !Configuration_Manager::Register_Notification(platform::From_Utf8(names.back()), kind)) {
            Say("register failed " + names.back());
            return 1;
        }
    }
    std::vector<platform::Named_Event*> waited;
    for (auto& event : events) waited.push_back(event.get());
    Say("ready");
    for (;;) {
        auto woke = platform::Wait_Any(waited, 60000);
        if (woke.result != platform::Wait_Result::Signalled) break;
        Say("woke " + names[woke.index]);
    }
    Say("idle");
    return 0;
}

int Read(const std::string& kind) {
    Configuration_Manager::setCurrentPath(std::wstring(session::Test_User_Folder));
    Configuration_Manager manager;
    if (kind == "data-session") {
        Data_Session_Parameter_List list;
        Say(std::string("result ") + (manager.Initialize_DataSession(list, false) ? "1" : "0"));
        Say(session::Describe(list));
    } else if (kind == "language") {
        Language_Parameter_List list;
        Say(std::string("result ") + (manager.Initialize_Language(list) ? "1" : "0"));
        Say(session::Describe(list));
    } else if (kind == "screen-option") {
        Screen_Option_Parameter_List list;
        Say(std::string("result ") + (manager.Initialize_ScreenOption(list) ? "1" : "0"));
        Say(session::Describe(list));
    } else if (kind == "communication") {
        Communication_Parameter_List list;
        Say(std::string("result ") + (manager.Initialize_Communication(list) ? "1" : "0"));
        Say(session::Describe(list));
    } else if (kind == "email") {
        Email_Setting_Parameter_List list;
        Say(std::string("result ") + (manager.Initialize_EmailSetting(list, true) ? "1" : "0"));
        Say(session::Describe(list));
    } else {
        Say("unknown kind");
        return 2;
    }
    return 0;
}

}  // namespace settings_session_peer

int main(int argc, char** argv) {
    using namespace settings_session_peer;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return 2;
    const std::string& command = args[0];
    Configuration_Manager manager;
    if (command == "watch" && args.size() >= 2) return Watch({args.begin() + 1, args.end()});
    if (command == "log-mode-set" && args.size() == 3) {
        (void)manager.Set_Log_Mode(static_cast<DEVICE_MODES>(std::atoi(args[1].c_str())),
                                   static_cast<PROCESS_TYPE>(std::atoi(args[2].c_str())));
        Say("set");
        return 0;
    }
    if (command == "battery-set" && args.size() == 3) {
        (void)manager.Set_Battery_Val(std::strtof(args[1].c_str(), nullptr));
        (void)manager.Set_Battery_Voltage(std::strtof(args[2].c_str(), nullptr));
        Say("set");
        return 0;
    }
    if (command == "indication-get") {
        float value = 0;
        float voltage = 0;
        (void)manager.Get_Battery_Val(value);
        (void)manager.Get_Battery_Voltage(voltage);
        char line[96];
        std::snprintf(line, sizeof line, "mode %d value %.2f voltage %.2f",
                      static_cast<int>(manager.Get_Log_Mode()), static_cast<double>(value),
                      static_cast<double>(voltage));
        Say(line);
        return 0;
    }
    if (command == "read" && args.size() == 2) return Read(args[1]);
    if (command == "about-set") {
        Say("stored " + std::to_string(manager.Device_About_Set(session::Peer_About_Record())));
        Hold();
        return 0;
    }
    if (command == "about-get") {
        About_Parameter_List list;
        (void)manager.Device_About_Get(list);
        Say(session::Describe(list));
        return 0;
    }
    if (command == "history-read") {
        AlarmHistory_Parameter_List list;
        Say(std::string("result ") + (manager.Initialize_AlarmHistory(list) ? "1" : "0"));
        Say(session::Describe(list));
        return 0;
    }
    if (command == "history-get") {
        AlarmHistory_Parameter_List list;
        (void)manager.AlarmHistory_Settings_Get(list);
        Say(session::Describe(list));
        return 0;
    }
    if (command == "history-add" && args.size() == 2) {
        const int count = std::atoi(args[1].c_str());
        for (int i = 0; i < count; ++i)
            (void)manager.AlarmHistory_Settings_Set(session::Peer_History_Entry(i));
        Say("added");
        Hold();
        return 0;
    }
    Say("unknown command");
    return 2;
}
