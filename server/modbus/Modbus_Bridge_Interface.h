#pragma once

#include <cstdint>

namespace server {

class Modbus_Register_Map;

// What the request engine asks of the bridge to the text commands. The engine calls it on the
// Modbus thread while that thread holds "AccessMBRegister". An implementation may throw: the
// server catches every exception of a request.
class Modbus_Bridge_Interface {
public:
    virtual ~Modbus_Bridge_Interface() = default;

    // Value of holding register `address` for function code 3, asked for every address below
    // 503: the answer of a live query for 500 to 502, else 0.
    virtual std::uint16_t u16_Read_Status_Register(std::uint16_t address) = 0;

    // A holding register other than 799 was stored by function code 6, 16 or 23 (in ascending
    // order for 16 and 23, each register stored before its call). False when the device refused what
    // the write asks (its text command answered an error): the engine then puts the register
    // back and answers exception 3.
    virtual bool Write_Register(std::uint16_t address, std::uint16_t value, Modbus_Register_Map& map) = 0;

    // Register 799 was stored by function code 6, 16 or 23 with `value`.
    virtual void Send_Wifi_Credentials(std::uint16_t value, Modbus_Register_Map& map) = 0;
};

}  // namespace server
