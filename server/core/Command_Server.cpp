#include "server/core/Command_Server.h"

#include <algorithm>
#include <cstring>

namespace server {

namespace {

// The code of a request's header, or 0 when the text does not begin with one.
std::uint16_t Header_Code(std::string_view text) {
    Request_Cursor cursor(text);
    auto mark = cursor.Next_Token();
    auto source = cursor.Next_Token();
    auto destination = cursor.Next_Token();
    auto code = cursor.Next_Token();
    if (mark == "%" && source == "0" && destination == "0" && code) return Parse_Command_Code(*code);
    return 0;
}

// Whether the request from `position` on has items and is the last of its piece: the one whose
// last item the piece's lost character belongs to.
bool Ends_With_Items(Request_Cursor position) {
    bool items = false;
    while (auto token = position.Next_Token()) {
        if (*token == "%") return false;
        items = true;
    }
    return items;
}

}  // namespace

Server_State& Process_Server_State() {
    static Server_State* state = new Server_State();
    return *state;
}

Command_Server& Command_Server::get_Instance() {
    static Command_Server* instance = new Command_Server(Process_Server_State());
    return *instance;
}

Command_Server::Command_Server(Server_State& state, std::span<const Command_Group_Entry> groups)
    : state_(state) {
    routes_.reserve(groups.size());
    for (const auto& entry : groups) {
        routes_.push_back(Route{&entry, entry.Make(state_, settings_)});
    }
}

Command_Server::~Command_Server() = default;

void Command_Server::Initialize_Handlers() {
    // A restart ends every log-in a PC held: the device starts on the screen's user or the guest,
    // and with that user's configuration loaded.
    state_.Session.Server_Started();
    (void)state_.Session.Settle(settings_);
    Follow_Current_User();
    std::vector<const Route*> order;
    for (const auto& route : routes_) order.push_back(&route);
    std::stable_sort(order.begin(), order.end(), [](const Route* a, const Route* b) {
        return a->entry->Initialize_Order < b->entry->Initialize_Order;
    });
    for (const Route* route : order) route->group->Initialize();
}

int Command_Server::Process_Request(Serial_Port* port, std::string_view text, std::span<char> reply,
                                    bool internal, Session_Link link) {
    std::lock_guard lock(request_lock_);
    if (!reply.empty()) reply[0] = '\0';
    // A zero byte is one byte of the request like any other: it is not its end. Cut there, a
    // name would be stored as its first letters and a folder made under a shorter name; kept, it
    // reaches the rules that refuse control characters in every name.
    reply_text_.Clear();

    if (text.size() >= Request_Buffer_Size) {
        Format_Result_Frame(reply_text_, Header_Code(text), ERRID_Refused);
        if (!internal) Send(port, reply_text_.View());
        if (internal) Copy_Reply(reply_text_.View(), reply);
        return -1;
    }

    int result = -1;
    const bool usage_only = text.size() <= Usage_Text_Limit;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find(Carriage_Return, begin);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(begin, end - begin);
        // Many terminals and scripts end a line with CR LF: the LF right after one request's CR
        // would glue itself to the next one's "%", which would go unanswered. That one LF is
        // passed over; any other is a byte of its request.
        if (begin > 0 && piece.starts_with(Line_Feed)) piece.remove_prefix(1);
        begin = end + 1;
        if (piece.empty()) continue;
        // Each request loses its last character: requests are sent with a closing ";" for it.
        // One sent without it loses a part of its last item instead ("DECP" is read "DEC", "20"
        // is read "2"), which would store a value the PC never sent or let a key without its
        // value pass unseen after a written one.
        const bool last_item_cut = Token_Separators.find(piece.back()) == std::string_view::npos;
        piece.remove_suffix(1);

        Request_Cursor cursor(piece);
        while (auto token = cursor.Next_Token()) {
            bool answered = false;
            if (usage_only) {
                (void)reply_text_.Assign(Usage_Text);
            } else if (*token == "%") {
                Request_Cursor look = cursor;
                auto source = look.Next_Token();
                auto destination = look.Next_Token();
                if (source == "0" && destination == "0") {
                    if (auto code_token = look.Next_Token()) {
                        cursor = look;
                        std::uint16_t code = Parse_Command_Code(*code_token);
                        if (last_item_cut && Ends_With_Items(cursor)) {
                            Refuse_Cut_Request(code, reply_text_);
                        } else {
                            bool stream_result = false;
                            state_.Session.Begin_Request(link);
                            int group_result = Dispatch(code, cursor, reply_text_, stream_result);
                            state_.Session.End_Request();
                            if (stream_result) result = group_result;
                        }
                        answered = true;
                    }
                }
            }
            if (answered && !internal) Send(port, reply_text_.View());
            if (internal) Copy_Reply(reply_text_.View(), reply);
        }
    }
    // The stream belongs to the link that asked for it last. A network link's takes it from the
    // cable, whose stream does not come back when the link ends (the link's DATA 0 stops the
    // engine's samples): the cable asks again. The cable's own requests are bound by the main loop.
    if (link.kind == Session_Link::Kind::Network) {
        if (result == 1) state_.Session.Stream_Started(link);
        if (result == 0) state_.Session.Stream_Stopped();
    }
    return result;
}

void Command_Server::Refuse_Request(Serial_Port* port, std::string_view beginning) {
    std::lock_guard lock(request_lock_);
    Format_Result_Frame(reply_text_, Header_Code(beginning), ERRID_Refused);
    Send(port, reply_text_.View());
}

void Command_Server::USB_Logout() {
    ++logouts_;
    state_.Session.PC_Session_Ended();
    Follow_PC_Log_In();
    // The cable's log-in ended with it: the device goes back to the screen's user or the guest,
    // and the engine measures that user's channels.
    (void)state_.Session.Settle(settings_);
    Follow_Current_User();
}

void Command_Server::Follow_Screen() {
    if (!state_.Session.Screen_Session_Ended_Since()) return;
    (void)state_.Session.Settle(settings_);
    Follow_Current_User();
}

int Command_Server::Route_Command(std::uint16_t code, Request_Cursor position, Reply_Text& reply) {
    bool stream_result = false;
    return Dispatch(code, position, reply, stream_result);
}

void Command_Server::Follow_Current_User() {
    // The session record names the device's current user: the one logged in on the screen, the
    // PC's account while its log-in lasts, the guest otherwise.
    // Before the first start stored a language, the device's first one, as its folders are made.
    if (settings_.Current_Language_Code().empty())
        Param_Store::Configuration_Manager::language_ID() = L"0409";
    (void)settings_.Set_Current_User_Config_Path();
}

void Command_Server::Follow_PC_Log_In() {
    if (!state_.Session.Live_PC_Log_In()) settings_.Forget_Login();
}

int Command_Server::Dispatch(std::uint16_t code, Request_Cursor position, Reply_Text& reply,
                             bool& stream_result) {
    Follow_PC_Log_In();
    // The device's current user as the session's rule has it, whatever the screen or a PC did
    // meanwhile; the engine is told when that changes the configuration it measures.
    (void)state_.Session.Settle(settings_);
    Follow_Current_User();
    for (auto& route : routes_) {
        if (code >= route.entry->First_Code && code <= route.entry->Last_Code) {
            stream_result = route.entry->Stream_Result;
            return route.group->Process_Command(reply, code, position);
        }
    }
    stream_result = false;
    (void)reply.Assign(Invalid_Command_Code_Text);
    return -1;
}

void Command_Server::Refuse_Cut_Request(std::uint16_t code, Reply_Text& reply) const {
    // Answered as the group answers a key without its value; a code no group has stays that.
    for (const auto& route : routes_) {
        if (code >= route.entry->First_Code && code <= route.entry->Last_Code) {
            Format_Result_Frame(reply, code, route.entry->Missing_Value_Result);
            return;
        }
    }
    (void)reply.Assign(Invalid_Command_Code_Text);
}

void Command_Server::Send(Serial_Port* port, std::string_view reply_text) {
    if (port == nullptr) return;
    std::memcpy(Reply_Frame.data(), reply_text.data(), reply_text.size());
    Reply_Frame[reply_text.size()] = static_cast<char>(Calculate_Checksum(reply_text));
    Reply_Frame[reply_text.size() + 1] = Carriage_Return;
    // Write errors are not reported to anyone: the PC sees no reply and asks again.
    (void)port->Write(std::span<const char>(Reply_Frame.data(), reply_text.size() + 2));
}

void Command_Server::Copy_Reply(std::string_view reply_text, std::span<char> reply) {
    if (reply.empty()) return;
    std::size_t n = std::min(reply_text.size(), reply.size() - 1);
    std::memcpy(reply.data(), reply_text.data(), n);
    reply[n] = '\0';
}

}  // namespace server
