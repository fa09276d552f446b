#include "server/core/Server_Main_Loop.h"

#include <cstring>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/clock/Clock.h"
#include "platform/trace/Trace.h"

namespace server {

namespace {
constexpr std::uint32_t Idle_Sleep_Ms = 100;
// A busy turn (streaming, or a network link open) ends by leaving the lock free this long: the
// pump keeps it 20 ms, and a thread that waits for a lock just released would otherwise lose the
// race to this thread's next turn, again and again.
constexpr std::uint32_t Hand_Over_Ms = 2;
}  // namespace

Server_Main_Loop::Server_Main_Loop(Command_Server& commands, USB_Server& usb, Live_Data_Pump pump,
                                   Main_Loop_Link* link)
    : commands_(commands), usb_(usb), pump_(std::move(pump)), link_(link) {}

void Server_Main_Loop::Start_Up() {
    comm_message_queue_ =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::Comm_Message_Queue);
    access_lock_ = platform::Named_Mutex::Create_Or_Open(named_objects::Access_MB_Register);
    const bool locked =
        access_lock_ && access_lock_.Lock(platform::Infinite) == platform::Wait_Result::Signalled;
    commands_.Initialize_Handlers();
    if (locked) (void)access_lock_.Unlock();
}

void Server_Main_Loop::Turn() {
    // The communication page's byte is not used; reading it keeps the queue empty.
    std::uint8_t unused = 0;
    (void)Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(comm_message_queue_, &unused);

    if (!access_lock_ || access_lock_.Lock(Lock_Wait_Ms) != platform::Wait_Result::Signalled) {
        platform::trace::Debug_Output("server: main loop could not get AccessMBRegister");
        return;
    }
    const bool busy = Locked_Turn();
    (void)access_lock_.Unlock();
    platform::Sleep(busy ? Hand_Over_Ms : Idle_Sleep_Ms);
}

bool Server_Main_Loop::Locked_Turn() {
    if (model_number_ == 0) Ask_Model();

    if (link_ != nullptr) link_->Queue_Step();

    Log_Out_If_Pending();

    if (link_ != nullptr && link_->Link_Turn(model_number_)) return true;

    if (!usb_.Is_Connected()) return false;
    const bool read = Serve_USB();
    if (commands_.State().Streaming != 1) return read;
    pump_(usb_.Port());
    return true;
}

void Server_Main_Loop::Log_Out_If_Pending() {
    if (!usb_.Is_Logout_Pending()) return;
    usb_.Set_Logout_Pending(false);
    commands_.USB_Logout();
}

void Server_Main_Loop::Run() {
    for (;;) Turn();
}

void Server_Main_Loop::Ask_Model() {
    internal_reply_.fill('\0');
    (void)commands_.Process_Request(nullptr, Model_Query, internal_reply_, true);
    std::string_view reply(internal_reply_.data(), ::strnlen(internal_reply_.data(), internal_reply_.size()));
    model_number_ = static_cast<std::uint16_t>(Reply_Integer(reply));
}

bool Server_Main_Loop::Serve_USB() {
    // Half a request from an earlier connection must not join the first one of this connection.
    if (std::uint32_t connection = usb_.Connection_Count(); connection != connection_seen_) {
        connection_seen_ = connection;
        receive_.Reset();
    }
    Serial_Port& port = usb_.Port();
    Server_State& state = commands_.State();
    std::size_t taken = 0;
    while (taken < Drain_Limit) {
        auto count = port.Read(receive_.Free_Space());
        if (!count || *count == 0) break;
        taken += *count;
        // A cable pulled and plugged again since the turn began: the log-out comes before the new
        // connection's first request.
        Log_Out_If_Pending();
        receive_.Commit(*count);
        while (auto piece = receive_.Next()) {
            if (piece->kind == Request_Assembler::Kind::Too_Long) {
                commands_.Refuse_Request(&port, piece->text);
                continue;
            }
            int result = commands_.Process_Request(&port, piece->text, {}, false);
            if (result == 1) {
                state.Streaming = 1;
            } else if (result == 0) {
                state.Streaming = 0;
            }
        }
    }
    return taken > 0;
}

}  // namespace server
