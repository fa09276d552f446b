// Feeds arbitrary PDUs to the request engine on the server's own map, with a bridge that checks
// what the engine hands it, and checks the shape of every response.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "server/modbus/Modbus_Processor.h"
#include "server/modbus/Modbus_Register_Layout.h"

namespace {

class Checking_Bridge final : public server::Modbus_Bridge_Interface {
public:
    std::uint16_t u16_Read_Status_Register(std::uint16_t address) override {
        if (address >= server::Modbus_Layout::Status_Read_End) std::abort();
        return address;
    }
    bool Write_Register(std::uint16_t address, std::uint16_t value,
                        server::Modbus_Register_Map& map) override {
        if (address < server::Modbus_Layout::First_Writable ||
            address == server::Modbus_Layout::Wifi_Register ||
            map.Holding_Table().Written(address) != value) {  // the key's registers read 0
            std::abort();
        }
        return value % 7 != 0;  // now and then a value the device refuses
    }
    void Send_Wifi_Credentials(std::uint16_t value, server::Modbus_Register_Map& map) override {
        if (map.Holding_Registers().Get(server::Modbus_Layout::Wifi_Register) != value) std::abort();
    }
};

struct Engine {
    Engine() {
        server::Size_Server_Holding_Registers(map);
        // A few sized bit tables too, so the bit codes get past their range checks.
        map.Coils().Resize(0, 2000);
        map.Discrete_Inputs().Resize(0, 64);
    }
    server::Modbus_Register_Map map{false};
    Checking_Bridge bridge;
    server::Modbus_Processor engine{map, bridge};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine engine;
    const std::span<const std::uint8_t> response = engine.engine.Process({data, size});
    if (size == 0) {
        if (!response.empty()) std::abort();
        return 0;
    }
    if (response.size() < 2 || response.size() > 252) std::abort();
    // Either the function code echoed or the exception form of it.
    const std::uint8_t code = data[0];
    if (response[0] != code && response[0] != static_cast<std::uint8_t>(code + 0x80)) std::abort();
    if (response[0] != code && (response.size() != 2 || response[1] < 1 || response[1] > 4)) std::abort();
    return 0;
}
