// Plays the acquisition engine's end of the calibration relay in the tests:
//   calibration_engine_peer EVENT ANSWER [READ_BACKS]
// opens the read side of "Calib_Msg_Queue", says "ready", waits for EVENT, takes as many values
// as the shared request table gives for EVENT and prints them ("values 2 1500"; "extra" when more
// were queued), writes READ_BACKS 56-byte read-back messages (float k of message m holds
// 100 m + k) and then sets the event ANSWER.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/Calibration_Requests.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Event.h"

namespace {

std::wstring Wide(const char* text) { return std::wstring(text, text + std::strlen(text)); }

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::wstring event_name = Wide(argv[1]);
    const auto* request = calibration::Find_Calibration_Request(event_name);
    if (request == nullptr) return 2;
    const int read_backs = argc > 3 ? std::atoi(argv[3]) : 0;

    auto* queues = Message_Queue_Manager::get_Instance();
    auto values = queues->Create_Queue_6x6(true, calibration::Calib_Msg_Queue);
    auto results = queues->Create_Queue_4096(false, calibration::Server_Voltage_Calib);
    auto event = platform::Named_Event::Create_Or_Open(event_name);
    auto answer = platform::Named_Event::Create_Or_Open(Wide(argv[2]));
    if (!values || !results || !event || !answer) return 1;
    Say("ready");

    if (event.Wait(60000) != platform::Wait_Result::Signalled) return 1;
    std::string line = "values";
    for (int i = 0; i < request->Value_Count; ++i) {
        std::int32_t value = 0;
        if (!queues->Read_Int_NoWait(values, &value)) return 1;
        line += " " + std::to_string(value);
    }
    std::int32_t more = 0;
    if (queues->Read_Int_NoWait(values, &more)) line += " extra";
    Say(line);

    for (int m = 0; m < read_backs; ++m) {
        calibration::Calibration_Result_Message message{};
        for (int k = 0; k < 14; ++k) message.Values[k] = static_cast<float>(100 * m + k);
        if (!queues->Write_Record56(results, message, 1000)) return 1;
    }
    if (!answer.Set()) return 1;
    return 0;
}
