#pragma once

// A dispatcher of the server's groups on a fresh device root, with the port the PC would talk
// to, for the server's tests.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/Temp_Device_Root.h"
#include "server/core/Command_Server.h"
#include "server/core/Item_Readers.h"
#include "server/core/testing/Fake_Serial_Port.h"

namespace server::testing {

// The text of a frame as it goes on the wire: reply text, checksum byte, carriage return.
inline std::string On_Wire(std::string_view reply_text) {
    std::string wire(reply_text);
    wire += static_cast<char>(Calculate_Checksum(reply_text));
    wire += '\r';
    return wire;
}

// Plays the data-session group for the wire examples until that group is built: rate index 0
// and logging index 1 read as the intervals 2 and 3.
class Stand_In_Data_Session : public Command_Group {
  public:
    explicit Stand_In_Data_Session(Server_State& state) : Command_Group(state) {}
    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override {
        static constexpr Item_Binding<Stand_In_Data_Session> Items[] = {
            {"SRATE", &Stand_In_Data_Session::Sampling_Rate},
            {"LRATE", &Stand_In_Data_Session::Logging_Rate},
        };
        reply.Clear();
        slots_.Clear();
        auto first = position.Next_Token();
        if (!first) {
            Format_Error_Frame(reply, code, ERRID_Refused);
            return 0;
        }
        Read_Items<Stand_In_Data_Session>(*this, Items, position, *first, slots_);
        Reply_Text payload;
        (void)Build_Payload(slots_, payload);
        (void)Format_Frame(reply, code, payload.View());
        return 0;
    }

  private:
    std::int32_t Sampling_Rate = 2;
    std::int32_t Logging_Rate = 3;
    Item_Slots<> slots_;
};

// The server's groups and the stand-in above.
inline std::span<const Command_Group_Entry> Groups_With_Stand_Ins() {
    static const std::vector<Command_Group_Entry> groups = [] {
        std::vector<Command_Group_Entry> all(Server_Command_Groups().begin(), Server_Command_Groups().end());
        all.push_back({526, 530, &Make_Group<Stand_In_Data_Session>, 2, false});
        return all;
    }();
    return groups;
}

class Server_Test : public ::testing::Test {
  protected:
    Server_Test() : commands(state, Groups_With_Stand_Ins()) { commands.Initialize_Handlers(); }

    // An internal request: the reply text as the dispatcher copies it.
    std::string Ask(std::string_view text, int* result = nullptr) {
        std::array<char, 1000> reply{};
        int r = commands.Process_Request(nullptr, text, reply, true);
        if (result != nullptr) *result = r;
        return std::string(reply.data(), ::strnlen(reply.data(), reply.size()));
    }

    // A request from the port: the bytes written back to the port.
    std::string Send(std::string_view text, int* result = nullptr) {
        int r = commands.Process_Request(&port, text, {}, false);
        if (result != nullptr) *result = r;
        return port.Take_Output();
    }

    platform::testing::Temp_Device_Root root;
    Server_State state;
    Fake_Serial_Port port;
    Command_Server commands;

  private:
    bool opened_ = port.Open();
};

}  // namespace server::testing
