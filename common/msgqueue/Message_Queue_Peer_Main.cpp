// Plays another program of the device in the queue tests:
//   msgqueue_peer read16 NAME        opens NAME for reading, says "ready", reads one 16-byte
//                                    record and prints it in hex
//   msgqueue_peer take-ints NAME N   opens NAME (Int2) for reading, says "ready", then N times:
//                                    waits for the event "Take", reads one int and prints it
#include <cstdio>
#include <cstring>
#include <string>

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
    std::string mode = argv[1];
    auto* manager = Message_Queue_Manager::get_Instance();
    if (mode == "read16") {
        auto queue = manager->Create_Queue(true, Wide(argv[2]));
        if (!queue) return 1;
        Say("ready");
        unsigned char record[16];
        if (!manager->Read_Record16(queue, record)) return 1;
        std::string hex;
        for (unsigned char b : record) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", b);
            hex += pair;
        }
        Say(hex);
        return 0;
    }
    if (mode == "take-ints" && argc == 4) {
        auto queue = manager->Create_Queue_Int2(true, Wide(argv[2]));
        auto take = platform::Named_Event::Create_Or_Open(L"Take");
        if (!queue || !take) return 1;
        Say("ready");
        for (int n = std::atoi(argv[3]); n > 0; --n) {
            if (take.Wait(platform::Infinite) != platform::Wait_Result::Signalled) return 1;
            std::int32_t value = 0;
            if (!manager->Read_Int(queue, &value)) return 1;
            Say(std::to_string(value));
        }
        return 0;
    }
    return 2;
}
