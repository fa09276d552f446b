#pragma once

#include <string>
#include <string_view>

namespace server {

// What the register bridge needs of the server's text-command dispatcher: run one request built
// inside the program, as an internal request (nothing goes to the serial port), and give back
// the reply text. The server implements it over Command_Server::Process_Request.
class Text_Command_Runner {
public:
    virtual ~Text_Command_Runner() = default;

    // `request` is one request of the remote protocol with its closing ";" and no carriage
    // return, e.g. "% 0 0 00100 MODEL ?;". Returns the reply text without checksum byte and
    // carriage return, e.g. "0xA5 0x00 0x00 00100 9 MODEL 300; ", or the error frame, or
    // "Invalid CommandCode"; an empty text when there is no reply.
    virtual std::string Run_Internal_Request(std::string_view request) = 0;
};

}  // namespace server
