// The other process of the channel, alarm, threshold and trigger tests. Arguments: the settings
// folder to log in to, then the command; each prints lines that a test follows:
//   channels RELOAD    Initialize_Channel(RELOAD 0|1) -> "count <n>", then each record's bytes in hex
//   alarms             the alarm list rebuilt from the channel area -> "count <n>", then one line each
//   thresholds START   the start (1) or stop (0) list rebuilt -> "count <n>", then one line each
//   trigger            Initialize_Trigger(true) -> "count <2 per record>", then the record as the
//                      file's two lines
//   save-loop          loads the channel file, says "ready <newest generation>", then saves for
//                      ever: generation g (name "G<g>", number g) goes to channel (g - 1) mod count;
//                      says "saving" once the first save is done
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs/Wide_Text.h"
#include "settings/Configuration_Manager.h"
#include "settings/channels/Channels_Peer_Output.h"
#include "settings/trigger/Trigger_Memory_Map_Manager.h"

namespace settings_channels_peer {

using namespace Param_Store;

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string Without_Line_End(const std::wstring& line) {
    std::string text = platform::To_Utf8(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace settings_channels_peer

int main(int argc, char** argv) {
    using namespace settings_channels_peer;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) return 2;
    Configuration_Manager::setCurrentPath(platform::From_Utf8(args[0]));
    const std::string& command = args[1];
    Configuration_Manager manager;

    if (command == "channels" && args.size() == 3) {
        auto list = manager.Initialize_Channel(args[2] == "1");
        Say("count " + std::to_string(list->Count));
        for (std::int32_t i = 0; i < list->Count; ++i) Say(testing::Record_Hex(list->Records[i]));
        return 0;
    }
    if (command == "alarms") {
        (void)manager.Initialize_Channel(false);
        Alarm_Parameter_List list = manager.Initialize_Alarm(false);
        Say("count " + std::to_string(list.Count));
        for (std::int32_t i = 0; i < list.Count; ++i) Say(testing::Alarm_Line(list.Records[i]));
        return 0;
    }
    if (command == "thresholds" && args.size() == 3) {
        (void)manager.Initialize_Channel(false);
        auto list = manager.Initialize_Threshold(args[2] == "1");
        Say("count " + std::to_string(list->Count));
        for (std::int32_t i = 0; i < list->Count; ++i) Say(testing::Threshold_Line(list->Records[i]));
        return 0;
    }
    if (command == "save-loop") {
        auto list = manager.Initialize_Channel(true);
        if (list->Count == 0) return 3;
        std::int32_t newest = 0;
        for (std::int32_t i = 0; i < list->Count; ++i)
            newest = std::max(newest, list->Records[i].Channel_Number);
        Say("ready " + std::to_string(newest));
        for (std::int32_t g = newest + 1;; ++g) {
            Channel_Parameters record;
            record.Channel_Type = 1;
            record.Channel_Number = g;
            (void)Set_Record_Text(record.Channel_Name, L"G" + std::to_wstring(g));
            if (manager.Channel_Settings_Edit((g - 1) % list->Count, record) != 0) return 4;
            if (g == newest + 1) Say("saving");
        }
    }
    if (command == "trigger") {
        Trigger_Parameter_List list = manager.Initialize_Trigger(true);
        Say("count " + std::to_string(2 * list.Count));
        if (list.Count == 1) {
            for (const auto& line : Trigger_Lines(list.Records[0])) Say(Without_Line_End(line));
        }
        return 0;
    }
    Say("unknown command");
    return 2;
}
