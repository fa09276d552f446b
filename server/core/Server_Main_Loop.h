#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/kernel/Named_Mutex.h"
#include "server/core/Command_Server.h"
#include "server/core/Remote_Protocol.h"
#include "server/core/USB_Server.h"

namespace server {

// The product model query the main loop sends until the acquisition engine has reported a model.
inline constexpr std::string_view Model_Query = "% 0 0 00100 MODEL ?;";

// The main loop's network link (Modbus/TCP), given its steps of every turn. The loop calls both
// while it holds "AccessMBRegister".
class Main_Loop_Link {
public:
    virtual ~Main_Loop_Link() = default;
    // The queues the touch-screen program writes for the link.
    virtual void Queue_Step() = 0;
    // True when the link served this turn (a link is open or has just ended): the loop then
    // leaves the USB port alone and starts its next turn.
    virtual bool Link_Turn(std::uint16_t model_number) = 0;
};

// The main thread of the server program: start-up of the handler caches and one turn of the
// endless loop at a time (the model query, the queue drains, the log-out after a cable pull, and
// the USB requests with the live-data stream).
class Server_Main_Loop {
public:
    // What runs while the PC streams: one live-data frame when there are new samples; it takes
    // at least 20 ms.
    using Live_Data_Pump = std::function<void(Serial_Port& port)>;

    // The link (not owned, may be none) must outlive the loop.
    Server_Main_Loop(Command_Server& commands, USB_Server& usb, Live_Data_Pump pump,
                     Main_Loop_Link* link = nullptr);

    // What one turn takes off the serial port at most. The port is drained while data waits, so
    // whatever a PC sends costs no more than its own transmission time (the line brings about
    // 11.5 KB a second); the bound keeps the lock from being held long against the Modbus
    // thread, and a turn that read anything is followed by the next one at once.
    static constexpr std::size_t Drain_Limit = 64 * 1024;

    // Opens the queue the loop drains and "AccessMBRegister", and initialises the command
    // groups' caches.
    void Start_Up();
    // Everything a turn does with the dispatcher, the handler caches and the register map runs
    // under "AccessMBRegister", the lock the Modbus thread holds around each of its requests: the
    // two threads never run requests at the same time. A turn that cannot get it within this
    // time does nothing (no byte is read) and the next turn tries again.
    static constexpr platform::Milliseconds Lock_Wait_Ms = 300;
    void Turn();
    [[noreturn]] void Run();

    std::uint16_t Model_Number() const { return model_number_; }

private:
    void Ask_Model();
    // Reads and serves the port while data waits (a bounded amount a turn); true when it read.
    bool Serve_USB();
    // Serves the whole requests the assembler holds from the cable; false when the screen's
    // log-out holds them back, or when the replies that wait for the PC leave no room for another
    // (nothing more is read then).
    bool Serve_Pending(Session_Link cable);
    void Log_Out_If_Pending();
    // The part of a turn that runs under the lock; false when it wants the idle sleep.
    bool Locked_Turn();

    Command_Server& commands_;
    USB_Server& usb_;
    Live_Data_Pump pump_;
    Main_Loop_Link* link_;
    platform::Named_Mutex access_lock_;
    Queue_Handle comm_message_queue_;  // read side
    std::uint16_t model_number_ = 0;
    std::array<char, 1000> internal_reply_{};
    Request_Assembler receive_;
    // One read of the line, handed to the assembler once its cable is known.
    std::array<char, 4096> chunk_{};
    // The cable whose bytes the assembler holds.
    std::uint32_t cable_seen_ = 0;
    // A request waits for the end of the screen's log-out: the turn's pause waits for it.
    bool requests_held_ = false;
    // How often a turn looks whether the screen ended its session (a read of the registry).
    static constexpr std::uint32_t Screen_Look_Ms = 200;
    std::uint32_t screen_looked_at_ = 0;
};

}  // namespace server
