// The remote-control server: started without arguments by the touch-screen program, it never
// ends on its own. It answers the PC's text requests on the USB serial port.
#include "platform/clock/Clock.h"
#include "server/core/COM8_Port.h"
#include "server/core/Command_Server.h"
#include "server/core/Live_Data_Command.h"
#include "server/core/Server_Main_Loop.h"
#include "server/core/USB_Server.h"

int main() {
    server::Server_State& state = server::Process_Server_State();
    std::unique_ptr<server::Serial_Port> port = server::Make_COM8_Port();
    server::USB_Server usb(state, *port);
    server::Command_Server& commands = server::Command_Server::get_Instance();

    // Until the live-data area is read, a streaming turn only keeps the pump's 20 ms pace.
    server::Server_Main_Loop loop(commands, usb, [](server::Serial_Port&) { platform::Sleep(20); });
    loop.Start_Up();
    loop.Run();
}
