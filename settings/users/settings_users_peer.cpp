// The other process of the user, profile and language-list tests. The first argument is the
// command; each prints lines that a test follows:
//   first-start            Initialize_Language_List -> "languages <n>"
//   login NAME PASSWORD    Initialize_Language_List, Initialize_User, User_Login and, when it
//                          logs in, the session the screen opens -> "login <status>"
//   current-path           Initialize_Language_List, Get_Current_Path -> "path <folder>" and
//                          "settings <this process's settings folder>", then
//                          Set_Current_User_Config_Path -> "followed <the settings folder>"
//   users                  Initialize_User -> "read <0|1>", then "<name> <role> <EULA flag>" per user
// Texts are UTF-8.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/fs/Wide_Text.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/session/Session_Record.h"

namespace settings_users_peer {

using namespace Param_Store;

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace settings_users_peer

int main(int argc, char** argv) {
    using namespace settings_users_peer;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return 2;
    const std::string& command = args[0];
    Configuration_Manager manager;
    if (command == "first-start") {
        Say("languages " + std::to_string(manager.Initialize_Language_List().size()));
        return 0;
    }
    if (command == "login" && args.size() == 3) {
        (void)manager.Initialize_Language_List();
        User_Parameter_List list;
        (void)manager.Initialize_User(list);
        // As the screen logs in: the check, then the session the user opens.
        const std::wstring name = platform::From_Utf8(args[1]);
        const int result = manager.User_Login(name, platform::From_Utf8(args[2]));
        if (result == 0) (void)Session_Record::Screen_Session_Opened(name);
        Say("login " + std::to_string(result));
        return 0;
    }
    if (command == "current-path") {
        (void)manager.Initialize_Language_List();
        Say("path " + platform::To_Utf8(manager.Get_Current_Path()));
        std::wstring settings;
        Configuration_Manager::getCurrentPath(settings);
        Say("settings " + platform::To_Utf8(settings));
        (void)manager.Set_Current_User_Config_Path();
        Configuration_Manager::getCurrentPath(settings);
        Say("followed " + platform::To_Utf8(settings));
        return 0;
    }
    if (command == "users") {
        User_Parameter_List list;
        Say(std::string("read ") + (manager.Initialize_User(list) ? "1" : "0"));
        for (std::int32_t i = 0; i < list.Count; ++i) {
            const auto& user = list.Records[i];
            Say(platform::To_Utf8(Record_Text(user.User_Name)) + " " + std::to_string(user.Role) + " " +
                std::to_string(user.Eula_Flag));
        }
        return 0;
    }
    return 2;
}
