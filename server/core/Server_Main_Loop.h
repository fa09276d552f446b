#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "common/msgqueue/Message_Queue_Manager.h"
#include "server/core/Command_Server.h"
#include "server/core/Remote_Protocol.h"
#include "server/core/USB_Server.h"

namespace server {

// The product model query the main loop sends until the acquisition engine has reported a model.
inline constexpr std::string_view Model_Query = "% 0 0 00100 MODEL ?;";

// The main thread of the server program: start-up of the handler caches and one turn of the
// endless loop at a time (the model query, the queue drains, the log-out after a cable pull, and
// the USB requests with the live-data stream).
class Server_Main_Loop {
  public:
    // What runs while the PC streams: one live-data frame when there are new samples; it takes
    // at least 20 ms.
    using Live_Data_Pump = std::function<void(Serial_Port& port)>;

    Server_Main_Loop(Command_Server& commands, USB_Server& usb, Live_Data_Pump pump);

    // Opens the queue the loop drains and initialises the command groups' caches.
    void Start_Up();
    void Turn();
    [[noreturn]] void Run();

    std::uint16_t Model_Number() const { return model_number_; }

  private:
    void Ask_Model();
    void Serve_USB();

    Command_Server& commands_;
    USB_Server& usb_;
    Live_Data_Pump pump_;
    Queue_Handle comm_message_queue_;  // read side
    std::uint16_t model_number_ = 0;
    std::array<char, 1000> internal_reply_{};
    Request_Assembler receive_;
    std::uint32_t connection_seen_ = 0;
};

}  // namespace server
