#include "server/core/Server_Main_Loop.h"

#include <cstring>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/clock/Clock.h"

namespace server {

namespace {
constexpr std::uint32_t Idle_Sleep_Ms = 100;
}

Server_Main_Loop::Server_Main_Loop(Command_Server& commands, USB_Server& usb, Live_Data_Pump pump)
    : commands_(commands), usb_(usb), pump_(std::move(pump)) {}

void Server_Main_Loop::Start_Up() {
    comm_message_queue_ =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(true, named_objects::Comm_Message_Queue);
    commands_.Initialize_Handlers();
}

void Server_Main_Loop::Turn() {
    if (model_number_ == 0) Ask_Model();

    // The communication page's byte is not used; reading it keeps the queue empty.
    std::uint8_t unused = 0;
    (void)Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(comm_message_queue_, &unused);

    if (usb_.Is_Logout_Pending()) {
        commands_.USB_Logout();
        usb_.Set_Logout_Pending(false);
    }

    if (!usb_.Is_Connected()) {
        platform::Sleep(Idle_Sleep_Ms);
        return;
    }
    Serve_USB();
    if (commands_.State().Streaming == 1) {
        pump_(usb_.Port());
    } else {
        platform::Sleep(Idle_Sleep_Ms);
    }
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

void Server_Main_Loop::Serve_USB() {
    // Half a request from an earlier connection must not join the first one of this connection.
    if (std::uint32_t connection = usb_.Connection_Count(); connection != connection_seen_) {
        connection_seen_ = connection;
        receive_.Reset();
    }
    Serial_Port& port = usb_.Port();
    auto count = port.Read(receive_.Free_Space());
    if (!count || *count == 0) return;
    receive_.Commit(*count);
    Server_State& state = commands_.State();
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

}  // namespace server
