#pragma once

// A dispatcher of the server's groups on a fresh device root, with the port the PC would talk
// to, for the server's tests.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/registry/Registry.h"
#include "platform/testing/Temp_Device_Root.h"
#include "server/core/Command_Server.h"
#include "server/core/testing/Fake_Serial_Port.h"

namespace server::testing {

// The text of a frame as it goes on the wire: reply text, checksum byte, carriage return.
inline std::string On_Wire(std::string_view reply_text) {
    std::string wire(reply_text);
    wire += static_cast<char>(Calculate_Checksum(reply_text));
    wire += '\r';
    return wire;
}

// "0xA5 0x00 0x00 %05d %d %s ": the reply text of a payload.
inline std::string Frame(int code, std::string_view payload) {
    char head[64];
    std::snprintf(head, sizeof head, "0xA5 0x00 0x00 %05d %zu ", code, payload.size());
    return std::string(head) + std::string(payload) + " ";
}

// The payloads of a request carried out and of a request refused.
inline const std::string Accepted = "ERRID 15001;";
inline const std::string Refused = "ERRID 15234;";

class Server_Test : public ::testing::Test {
protected:
    // A device as it is after its first start: the registry, the language and the guest's
    // folders, which the server's settings follow while nobody is logged in.
    Server_Test() : commands(state) {
        EXPECT_TRUE(platform::registry::Provision());
        std::filesystem::create_directories(root.Path() / "NANDFlash");
        Param_Store::Configuration_Manager device;
        std::wstring language = L"0409";
        (void)device.Set_Current_Language_ID(language);
        (void)device.Create_Config_Directory(L"GUEST", -1);
        commands.Initialize_Handlers();
    }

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
