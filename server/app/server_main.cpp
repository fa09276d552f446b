// The remote-control server: started without arguments by the touch-screen program, it never
// ends on its own. It answers the PC's text requests on the USB serial port and streams the
// acquisition engine's live samples to it.
#include "server/core/COM8_Port.h"
#include "server/core/Command_Server.h"
#include "server/core/Server_Main_Loop.h"
#include "server/core/USB_Server.h"
#include "server/core/live_data/Live_Data_Stream.h"

int main() {
    server::Server_State& state = server::Process_Server_State();
    std::unique_ptr<server::Serial_Port> port = server::Make_COM8_Port();
    server::USB_Server usb(state, *port);
    server::Command_Server& commands = server::Command_Server::get_Instance();
    server::Live_Data_Stream live_data(state);

    server::Server_Main_Loop loop(commands, usb,
                                  [&live_data](server::Serial_Port& pc) { live_data.Stream_Live_Data(&pc); });
    loop.Start_Up();
    loop.Run();
}
