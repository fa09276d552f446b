// The remote-control server: started without arguments by the touch-screen program, it never
// ends on its own. It answers the PC's text requests on the USB serial port and streams the
// acquisition engine's live samples to it, and serves a PC over Modbus/TCP on all interfaces (the
// port from DAQ_MODBUS_PORT, 502 without it).
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Device_Root.h"
#include "platform/clock/Clock.h"
#include "platform/fs/File_Replace.h"
#include "platform/process/Process.h"
#include "platform/trace/Trace.h"
#include "server/core/COM8_Port.h"
#include "server/core/Command_Server.h"
#include "server/core/Server_Main_Loop.h"
#include "server/core/USB_Server.h"
#include "server/core/live_data/Live_Data_Stream.h"
#include "server/link/Dispatcher_Command_Runner.h"
#include "server/link/Network_Link.h"
#include "server/modbus/Ethernet_Server.h"
#include "server/modbus/Modbus_Command_Bridge.h"
#include "server/modbus/Modbus_Processor.h"
#include "server/modbus/Modbus_Register_Layout.h"

namespace {

constexpr std::uint16_t Default_Modbus_Port = 502;

// The Modbus/TCP port the device set for its programs; 0 lets the system choose a free one.
std::uint16_t Configured_Modbus_Port() {
    const char* text = std::getenv("DAQ_MODBUS_PORT");
    if (text == nullptr || *text == '\0') return Default_Modbus_Port;
    const std::string_view value(text);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
    if (error != std::errc() || end != value.data() + value.size() || port > 65535) {
        platform::trace::Debug_Output("server: DAQ_MODBUS_PORT is not a port number, using 502");
        return Default_Modbus_Port;
    }
    return static_cast<std::uint16_t>(port);
}

// "<device root>/run/modbus.port": the port in use, for whoever connects.
void Publish_Modbus_Port(std::uint16_t port) {
    // Replaced whole: a client polling for the file never reads it empty.
    if (platform::fs::Replace_Host_File(platform::Device_Root() / "run" / "modbus.port",
                                        std::to_string(port) + "\n") != 0) {
        platform::trace::Debug_Output("server: cannot write run/modbus.port");
    }
}

}  // namespace

int main() {
    platform::process::End_With_Device();
    server::Server_State& state = server::Process_Server_State();
    std::unique_ptr<server::Serial_Port> port = server::Make_COM8_Port();
    server::USB_Server usb(state, *port);
    server::Command_Server& commands = server::Command_Server::get_Instance();
    server::Live_Data_Stream live_data;

    // The Modbus side: the register map, the bridge into the dispatcher, the request engine.
    server::Modbus_Register_Map map(false);
    server::Size_Server_Holding_Registers(map);
    server::Dispatcher_Command_Runner runner(commands);
    server::Modbus_Command_Bridge bridge(runner);
    server::Modbus_Processor engine(map, bridge);
    server::Network_Link link(runner, bridge, map, [&live_data](std::span<char> items) {
        live_data.Stream_Live_Data(nullptr, items);
    });

    // The PC's stream names each channel by the identifier the PC knows it by.
    server::Live_Identifiers identifiers{};
    auto stream = [&live_data, &state, &identifiers](server::Serial_Port& pc) {
        for (std::size_t place = 0; place < identifiers.size(); ++place)
            identifiers[place] = server::Pc_Channel_Identifier(state, place);
        live_data.Stream_Live_Data(&pc, {}, &identifiers);
    };
    server::Server_Main_Loop loop(commands, usb, stream, &link);
    loop.Start_Up();

    // The Modbus thread starts once the handler caches are filled: its first request must not
    // find them empty.
    server::Ethernet_Server_Options options;
    options.port = Configured_Modbus_Port();
    server::Ethernet_Server modbus(engine, options, &link);
    if (modbus.Start()) {
        Publish_Modbus_Port(modbus.Port());
    } else {
        platform::trace::Debug_Output("server: Modbus/TCP not served on port " +
                                      std::to_string(options.port));
    }
    loop.Run();
}
