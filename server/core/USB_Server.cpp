#include "server/core/USB_Server.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/trace/Trace.h"

namespace server {

namespace {
// The longest frame one request is answered with: its text, the checksum byte and the carriage
// return.
constexpr std::size_t Longest_Reply_Frame = Reply_Text_Size + 2;
static_assert(USB_Server::Waiting_Bytes_Limit > 2 * Longest_Reply_Frame);
}  // namespace

USB_Server::USB_Server(Server_State& state, Serial_Port& port)
    : state_(state), guarded_port_(port, state.Session) {
    Start();
}

USB_Server::~USB_Server() {
    if (!thread_) return;
    stopping_ = true;
    // Wakes the thread, which sees the stop before it reads the state.
    (void)cable_.Changed().Set();
    thread_.Join();
    (void)Configure_Port(false);
}

void USB_Server::Start() {
    cable_ = platform::Usb_Cable::Open();
    thread_ =
        platform::Thread::Start([this] { u32_USB_Server_ThreadProc(); }, platform::Thread::Normal_Priority);
    if (!thread_) platform::trace::Debug_Output("USB_Server: no thread for the USB port");
}

bool USB_Server::Configure_Port(bool open) {
    if (!open) {
        guarded_port_.Close();
        return true;
    }
    return guarded_port_.Open();
}

void USB_Server::u32_USB_Server_ThreadProc() {
    // A plug in before this program started (the programs restarted with the cable in) is read at
    // once; a cable out then is no pull of a cable this program served.
    for (bool first = true;; first = false) {
        if (!first && cable_.Changed().Wait(platform::Infinite) != platform::Wait_Result::Signalled) {
            // Without its event the thread cannot follow the cable; it ends rather than spin.
            platform::trace::Debug_Output("USB_Server: waiting for the cable's state failed");
            return;
        }
        if (stopping_) return;
        const std::optional<bool> plugged_in = cable_.Plugged_In();
        if (!plugged_in) {
            platform::trace::Debug_Output("USB_Server: the cable's state cannot be read");
            return;
        }
        Follow_Cable(*plugged_in);
    }
}

void USB_Server::Follow_Cable(bool plugged_in) {
    // Each plug of the cable is a line of its own, and the port holds the line of the plug in when
    // it was opened: the line tells whether the plug the port holds is the one in now.
    const bool connected = connected_.load();
    const bool holding_live_plug = connected && guarded_port_.Far_End_Open();
    if (!plugged_in) {
        if (connected && !holding_live_plug) Handle_Disconnect();
        return;
    }
    // The plug the port holds is still in: the state is of that one (read late, or stated again).
    if (holding_live_plug) return;
    // The plug it held went with a pull not taken yet: ended before the next one is served.
    if (connected) Handle_Disconnect();
    connected_ = true;
    (void)state_.Session.Cable_Plugged(cable_.Plug_In().value_or(0));
    // A plug whose cable went again before this thread took it: the line says so.
    if (Configure_Port(true) && !guarded_port_.Far_End_Open()) Handle_Disconnect();
}

void USB_Server::Handle_Disconnect() {
    connected_ = false;
    // The session ends the cable's link first: its log-in, its remote link and its stream. A
    // request of this cable still being handled is then neither answered nor acted on after
    // this, and whoever plugs in next starts with no rights, also when the PC never opened a
    // link with CONN 1. Only a link the screen shows (CONN 1, or a heartbeat's) is announced to
    // the other programs.
    const Device_Session::Cable_Ended ended = state_.Session.Cable_Pulled();
    if (ended.remote_link || ended.logged_in) logout_pending_ = true;
    // The requests the PC sent and the replies it did not take go with the cable: the line keeps
    // them, and the next cable's program would get answers it never asked for.
    guarded_port_.Discard_Pending();
    (void)Configure_Port(false);
    // The session told the engine of the stream's end: a stream a Modbus client took over from the
    // cable goes on after the pull.
    if (!ended.remote_link && !ended.heartbeat_link) return;
    // The link the cable opened, by CONN 1 or by a heartbeat, ends with it: the screen stops
    // showing it and counts the idle time again, and the next cable's heartbeat shows its own.
    state_.Medium_Mask.fetch_and(static_cast<std::uint8_t>(~Server_State::USB_Medium));
    Queue_Handle comm_type_info =
        Message_Queue_Manager::get_Instance()->Create_Queue_4096(false, named_objects::Comm_Type_Info);
    (void)Message_Queue_Manager::get_Instance()->Write_Byte(comm_type_info, 0);
    platform::Named_Event comm_type_event =
        platform::Named_Event::Create_Or_Open(named_objects::Comm_Type_Event);
    (void)comm_type_event.Set();
}

bool USB_Server::Cable_In(std::uint32_t cable) {
    // The line first: the session names a new plug before the port holds its line.
    return guarded_port_.Far_End_Open() && state_.Session.Is_Live(Session_Link::Cable(cable));
}

std::uint32_t USB_Server::Connection_Count() const { return state_.Session.Plugs(); }

USB_Server::Cable_Read USB_Server::Read_From_Cable(std::span<char> buffer) {
    return guarded_port_.Read_From_Cable(buffer);
}

bool USB_Server::Cable_Port::Write(std::span<const char> frame) {
    return usb_.guarded_port_.Write_To_Cable(cable_, frame, kind_);
}

bool USB_Server::Send_Waiting(std::uint32_t cable) { return guarded_port_.Send_Waiting(cable); }

bool USB_Server::Room_For_Reply(std::uint32_t cable) { return guarded_port_.Room_For_Reply(cable); }

bool USB_Server::Guarded_Port::Open() {
    std::lock_guard lock(lock_);
    if (open_) port_.Close();
    waiting_.clear();
    open_ = port_.Open();
    if (!open_) platform::trace::Debug_Output("USB_Server: COM8: could not be opened");
    return open_;
}

void USB_Server::Guarded_Port::Close() {
    std::lock_guard lock(lock_);
    if (open_) port_.Close();
    open_ = false;
    waiting_.clear();
}

std::optional<std::size_t> USB_Server::Guarded_Port::Read(std::span<char> buffer) {
    std::lock_guard lock(lock_);
    if (!open_) return std::nullopt;
    return port_.Read(buffer);
}

bool USB_Server::Guarded_Port::Write(std::span<const char> bytes) {
    std::lock_guard lock(lock_);
    return open_ && port_.Write(bytes);
}

USB_Server::Cable_Read USB_Server::Guarded_Port::Read_From_Cable(std::span<char> buffer) {
    std::lock_guard lock(lock_);
    // Read and numbered under one lock with the pull's discard: bytes read here before the pull
    // carry the pulled cable's number, and bytes that wait for the next cable's plug stay unread.
    const std::uint32_t cable = session_.Live_Cable();
    if (!open_ || cable == 0) return {};
    return {port_.Read(buffer), cable};
}

bool USB_Server::Guarded_Port::Line_Of(std::uint32_t cable) {
    // The line is asked too, not only the session: between a pull and the moment this program's
    // USB thread takes it, the session still names the pulled cable, and what is written into the
    // line meanwhile waits there for whoever plugs in next.
    const bool live = open_ && cable != 0 && session_.Live_Cable() == cable && port_.Far_End_Open();
    if (!live || waiting_cable_ != cable) {
        waiting_.clear();
        waiting_cable_ = live ? cable : 0;
    }
    return live;
}

bool USB_Server::Guarded_Port::Send_Waiting_Bytes() {
    if (waiting_.empty()) return true;
    const std::size_t sent = port_.Write_Some(waiting_);
    waiting_.erase(0, std::min(sent, waiting_.size()));
    return waiting_.empty();
}

bool USB_Server::Guarded_Port::Write_To_Cable(std::uint32_t cable, std::span<const char> frame,
                                              Frame_Kind kind) {
    std::lock_guard lock(lock_);
    if (!Line_Of(cable)) return false;
    const bool line_free = Send_Waiting_Bytes();
    if (kind == Frame_Kind::Stream) {
        // A PC that reads nothing for a while would otherwise get the part of a frame the line
        // took, glued to the next frame: a frame is begun only on a free line and, once begun,
        // finished before anything else.
        if (!line_free) return false;
        const std::size_t sent = port_.Write_Some(frame);
        if (sent < frame.size())
            waiting_.assign(frame.begin() + static_cast<std::ptrdiff_t>(sent), frame.end());
        return true;
    }
    // A reply is the PC's answer to what it asked (the confirmation of a write): it waits whole
    // for the line, behind what waits already. The main loop takes no request while the longest
    // reply would not fit (Room_For_Reply), so the bound refuses nothing a request was carried
    // out for; it stays as the last guard of the server's memory.
    if (waiting_.size() + frame.size() > Waiting_Bytes_Limit) {
        platform::trace::Debug_Output("USB_Server: a reply found no room behind the frames that wait");
        return false;
    }
    waiting_.append(frame.data(), frame.size());
    (void)Send_Waiting_Bytes();
    return true;
}

bool USB_Server::Guarded_Port::Send_Waiting(std::uint32_t cable) {
    std::lock_guard lock(lock_);
    if (waiting_.empty() || !Line_Of(cable)) return true;
    return Send_Waiting_Bytes();
}

bool USB_Server::Guarded_Port::Room_For_Reply(std::uint32_t cable) {
    std::lock_guard lock(lock_);
    // What waits for another cable goes at this cable's first write: it takes no room.
    if (waiting_cable_ != cable) return true;
    (void)Send_Waiting_Bytes();
    return waiting_.size() + Longest_Reply_Frame <= Waiting_Bytes_Limit;
}

bool USB_Server::Guarded_Port::Far_End_Open() {
    std::lock_guard lock(lock_);
    return open_ && port_.Far_End_Open();
}

void USB_Server::Guarded_Port::Discard_Pending() {
    std::lock_guard lock(lock_);
    waiting_.clear();
    if (open_) port_.Discard_Pending();
}

}  // namespace server
