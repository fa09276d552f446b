#include "server/core/Server_Main_Loop.h"

#include <algorithm>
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
    const platform::Named_Mutex_Lock hold(access_lock_, platform::Infinite);
    commands_.Initialize_Handlers();
}

void Server_Main_Loop::Turn() {
    // The communication page's byte is not used; reading it keeps the queue empty.
    std::uint8_t unused = 0;
    (void)Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(comm_message_queue_, &unused);

    bool busy = false;
    {
        const platform::Named_Mutex_Lock hold(access_lock_, Lock_Wait_Ms);
        if (!hold) {
            platform::trace::Debug_Output("server: main loop could not get AccessMBRegister");
            return;
        }
        busy = Locked_Turn();
    }
    const platform::Milliseconds pause = busy ? Hand_Over_Ms : Idle_Sleep_Ms;
    if (requests_held_) {
        // A request waits for the screen's log-out, without the lock: the next turn serves it as
        // soon as the log-out ends, and the turns meanwhile keep the stream and the link going.
        requests_held_ = false;
        Device_Session::Await_Screen_Log_Out(pause);
    } else {
        platform::Sleep(pause);
    }
}

bool Server_Main_Loop::Locked_Turn() {
    if (model_number_ == 0) Ask_Model();

    if (link_ != nullptr) link_->Queue_Step();

    Log_Out_If_Pending();
    // A log-out on the screen (its own, or the one a PC's CONN 1 makes) may leave the device on a
    // PC's log-in that still lasts: settled now, not at the PC's next request.
    if (const std::uint32_t now = platform::Get_Tick_Count(); now - screen_looked_at_ >= Screen_Look_Ms) {
        screen_looked_at_ = now;
        commands_.Follow_Screen();
    }

    if (link_ != nullptr && link_->Link_Turn(model_number_)) return true;

    if (!usb_.Is_Connected()) return false;
    const bool read = Serve_USB();
    const std::uint32_t cable = commands_.State().Session.Live_Cable();
    // Replies that waited for a PC that read nothing go as soon as it reads again.
    (void)usb_.Send_Waiting(cable);
    // The stream goes to the cable that asked for it, and to no later one.
    if (!commands_.State().Session.Streams_To(cable)) return read;
    USB_Server::Cable_Port port = usb_.Stream_Port_Of(cable);
    pump_(port);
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

bool Server_Main_Loop::Serve_Pending(Session_Link cable) {
    Device_Session& session = commands_.State().Session;
    USB_Server::Cable_Port port = usb_.Port_Of(cable.cable);
    for (;;) {
        // While the screen logs out, whole requests wait in the assembler (and the cable's bytes
        // on the line) for its end.
        if (receive_.Pending() > 0 && session.Screen_Log_Out_Holds_Requests()) {
            requests_held_ = true;
            return false;
        }
        // A PC that sends on and on while it reads nothing: its requests wait (in the assembler,
        // then on its line, whose writes then wait) until its replies have room again, rather
        // than being carried out with their replies thrown away.
        if (receive_.Pending() > 0 && !usb_.Room_For_Reply(cable.cable)) return false;
        const auto piece = receive_.Next();
        if (!piece) return true;
        // What the cable sent before its pull, or before its program let go of the port, is
        // neither answered nor acted on after it.
        if (!usb_.Cable_In(cable.cable)) continue;
        if (piece->kind == Request_Assembler::Kind::Too_Long) {
            commands_.Refuse_Request(&port, piece->text);
            continue;
        }
        const int result = commands_.Process_Request(&port, piece->text, {}, false, cable);
        if (result == 1) {
            session.Stream_Started(cable);
        } else if (result == 0) {
            session.Stream_Stopped();
        }
    }
}

bool Server_Main_Loop::Serve_USB() {
    // Requests held back by a log-out first, before anything more is read.
    if (cable_seen_ != 0 && !Serve_Pending(Session_Link::Cable(cable_seen_))) return false;
    std::size_t taken = 0;
    while (taken < Drain_Limit) {
        const std::span<char> space = receive_.Free_Space();
        const USB_Server::Cable_Read read =
            usb_.Read_From_Cable(std::span<char>(chunk_).first(std::min(chunk_.size(), space.size())));
        if (!read.count || *read.count == 0) break;
        // Half a request from an earlier cable must not join the first one of this cable.
        if (read.cable != cable_seen_) {
            cable_seen_ = read.cable;
            receive_.Reset();
        }
        taken += *read.count;
        // A cable pulled and plugged again since the turn began: the log-out comes before the new
        // connection's first request.
        Log_Out_If_Pending();
        std::memcpy(receive_.Free_Space().data(), chunk_.data(), *read.count);
        receive_.Commit(*read.count);
        if (!Serve_Pending(Session_Link::Cable(read.cable))) break;
    }
    return taken > 0;
}

}  // namespace server
