// The Modbus/TCP server on a bridge that answers the status registers with fixed values and
// prints each register write and each client connect and disconnect, one line each, so a test
// can drive it from a client in another process.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/testing/Waiting.h"
#include "server/modbus/Ethernet_Server.h"
#include "server/modbus/Modbus_Register_Layout.h"

namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class Printing_Bridge final : public server::Modbus_Bridge_Interface, public server::Modbus_Link_Listener {
public:
    std::uint16_t u16_Read_Status_Register(std::uint16_t address) override {
        switch (address) {
            case server::Modbus_Layout::Model_Register: return 300;
            case server::Modbus_Layout::Battery_Value_Register: return 87;
            case server::Modbus_Layout::Battery_Mode_Register: return 1;
            default: return 0;
        }
    }
    bool Write_Register(std::uint16_t address, std::uint16_t value, server::Modbus_Register_Map&) override {
        Say("write " + std::to_string(address) + " " + std::to_string(value));
        return true;
    }
    void Send_Wifi_Credentials(std::uint16_t value, server::Modbus_Register_Map&) override {
        Say("wifi " + std::to_string(value));
    }
    void Client_Connected() override { Say("connect"); }
    void Client_Disconnected() override { Say("disconnect"); }
};

}  // namespace

int main(int argc, char** argv) {
    server::Modbus_Register_Map map(false);
    server::Size_Server_Holding_Registers(map);
    Printing_Bridge bridge;
    server::Modbus_Processor engine(map, bridge);
    server::Ethernet_Server_Options options;
    options.port = argc > 1 ? static_cast<std::uint16_t>(std::stoi(argv[1])) : 0;
    server::Ethernet_Server ethernet(engine, options, &bridge);
    if (!ethernet.Start()) return 1;
    Say("port " + std::to_string(ethernet.Port()));
    platform::testing::Idle_Until_Killed();
}
