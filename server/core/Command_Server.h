#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "server/core/Command_Group.h"
#include "server/core/Remote_Protocol.h"
#include "server/core/Serial_Port.h"
#include "server/core/Server_State.h"
#include "server/core/diagnostics/Diagnostic_Command.h"
#include "settings/Configuration_Manager.h"

namespace server {

// One row of the command-group table: the codes a group answers and how it is made. The table
// (Command_Groups.cpp) lists the groups in construction order.
struct Command_Group_Entry {
    std::uint16_t First_Code = 0;
    std::uint16_t Last_Code = 0;
    std::unique_ptr<Command_Group> (*Make)(Server_State&, Param_Store::Configuration_Manager&) = nullptr;
    // Place in the start-up initialisation of the handler caches (ascending).
    int Initialize_Order = 0;
    // The group's result is the dispatcher's result (the live-data group: 1 streams, 0 stops).
    bool Stream_Result = false;
    // The error number of a request whose last item its lost last character cut (a key without
    // its value, as the group answers one): 15234, the channel group's 0.
    int Missing_Value_Result = ERRID_Refused;
};

template <class Group>
std::unique_ptr<Command_Group> Make_Group(Server_State& state, Param_Store::Configuration_Manager& settings) {
    return std::make_unique<Group>(state, settings);
}

// The server program's shared values (the ones `Command_Server::get_Instance` uses).
Server_State& Process_Server_State();

// The groups the server program is built with.
std::span<const Command_Group_Entry> Server_Command_Groups();

// The one object that holds the command groups of the text protocol and dispatches requests to
// them. It owns the server's one settings facade, which every group is given: the process's
// settings folder, the shared areas and the caches of the alarm and threshold lists are one for
// all groups, and the facade's log-in is the PC's (see `settings_`).
class Command_Server {
public:
    // The server program's object, built with `Server_Command_Groups()` on the first call and
    // never destroyed.
    static Command_Server& get_Instance();

    explicit Command_Server(Server_State& state,
                            std::span<const Command_Group_Entry> groups = Server_Command_Groups());
    Command_Server(const Command_Server&) = delete;
    Command_Server& operator=(const Command_Server&) = delete;
    ~Command_Server();

    // Fills every group's caches, in the table's initialisation order; once, at start-up.
    void Initialize_Handlers();

    // Splits `text` into requests at carriage returns and answers each: written to `port` with
    // its checksum byte and a carriage return, or, for an internal call, the last reply text
    // copied into `reply` (terminated, cut to its size). `link` is where the requests came from
    // (Device_Session): the cable that carried them, the network link, or the server itself.
    // Returns the live-data group's result of the last live-data request, else -1. One call
    // finishes before another starts.
    int Process_Request(Serial_Port* port, std::string_view text, std::span<char> reply, bool internal,
                        Session_Link link = Session_Link::Local());

    // Refuses a request too long for the work buffer with the error frame 15234 (the code taken
    // from its beginning when it has a header, else 0), written to the port.
    void Refuse_Request(Serial_Port* port, std::string_view beginning);

    // Calls the group of the code's range; "Invalid CommandCode" when no group has the code.
    int Route_Command(std::uint16_t code, Request_Cursor position, Reply_Text& reply);

    Server_State& State() { return state_; }
    // The self-test's named objects, which no request reaches.
    const Diagnostic_Command& Diagnostics() const { return diagnostics_; }

    // The PC's session ended with a cable pull: its log-in ends and the device's current user is
    // settled again.
    void USB_Logout();
    // When the screen has ended its session since the last look: the device's current user is
    // settled again (a PC's log-in that still lasts becomes current, with its configuration).
    void Follow_Screen();
    // How many times USB_Logout ran.
    std::uint32_t Logout_Count() const { return logouts_; }

    // The group of a class, or null when the table has none.
    template <class Group>
    Group* Find_Group() const {
        for (const auto& route : routes_) {
            if (auto* group = dynamic_cast<Group*>(route.group.get())) return group;
        }
        return nullptr;
    }

private:
    struct Route {
        const Command_Group_Entry* entry = nullptr;
        std::unique_ptr<Command_Group> group;
    };

    // Makes the settings folder of the device's current user the process's settings folder, so
    // that the PC reads and writes what the screen's user sees. Before every request.
    void Follow_Current_User();
    // The facade forgets a log-in the session no longer has (a pull, a session opened on the
    // screen since), so that the same account logging in elsewhere later hands nothing back.
    void Follow_PC_Log_In();
    int Dispatch(std::uint16_t code, Request_Cursor position, Reply_Text& reply, bool& stream_result);
    // The refusal of a request whose lost last character was a part of its last item.
    void Refuse_Cut_Request(std::uint16_t code, Reply_Text& reply) const;
    void Send(Serial_Port* port, std::string_view reply_text);
    static void Copy_Reply(std::string_view reply_text, std::span<char> reply);

    Server_State& state_;
    // The facade every group reads and writes the settings through; built before the groups, which
    // are given it. Its log-in is the session's PC log-in while that lasts (the library lets an
    // administrator logged in on it reset another user's password), and nobody's once it ended.
    Param_Store::Configuration_Manager settings_;
    std::vector<Route> routes_;
    Diagnostic_Command diagnostics_;
    std::uint32_t logouts_ = 0;
    std::mutex request_lock_;
    Reply_Text reply_text_;
    std::array<char, Reply_Text_Size + 2> Reply_Frame{};  // reply text, checksum byte, carriage return
};

}  // namespace server
