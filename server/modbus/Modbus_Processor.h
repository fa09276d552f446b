#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "server/modbus/Modbus_Bridge_Interface.h"
#include "server/modbus/Modbus_Register_Map.h"

namespace server {

// Modbus exception codes this engine answers.
enum class Modbus_Exception : std::uint8_t {
    Illegal_Function = 1,
    Illegal_Data_Address = 2,
    Illegal_Data_Value = 3,  // quantity out of limits, bad coil value, a PDU longer or shorter
                             // than its fields say, or a value the device refuses
    // Codes 15, 16, 23: the byte count disagrees with the quantity (a rule of this engine); and
    // the server's answer to a request that failed inside the device (Modbus: server device failure).
    Byte_Count_Mismatch = 4,
    Server_Device_Failure = 4,
    // The server's answer to a request that waited for the register map longer than a request
    // takes: the device is busy (a program holds the settings), and the client may ask again.
    Server_Device_Busy = 6,
};

// Turns one request PDU (function code and data, without the MBAP header) into one response
// PDU. No thread, socket or lock inside: the caller holds "AccessMBRegister".
class Modbus_Processor {
public:
    // A response never exceeds 252 bytes (code 1 with 2000 coils, code 3 with 125 registers).
    static constexpr std::size_t Response_Capacity = 253;

    // Neither the map nor the bridge is owned; both must outlive the engine.
    Modbus_Processor(Modbus_Register_Map& map, Modbus_Bridge_Interface& bridge);
    Modbus_Processor(const Modbus_Processor&) = delete;
    Modbus_Processor& operator=(const Modbus_Processor&) = delete;

    // The response as a new array. An empty request gives an empty response. A request longer
    // than its function's fields say (bytes the function does not have, or a count beyond its
    // limit) is answered exception 3, as one cut short is; nothing of it is carried out.
    std::vector<std::uint8_t> Process_Request(std::span<const std::uint8_t> request);

    // The same response without allocating: a view of the engine's own buffer, valid until the
    // next request.
    std::span<const std::uint8_t> Process(std::span<const std::uint8_t> request);

private:
    enum class Bit_Table { Coils, Discrete_Inputs };
    enum class Register_Table { Holding, Input };

    void Build_Exception(std::uint8_t function_code, Modbus_Exception code);
    bool b_Check_Bits(Bit_Table type, std::uint16_t address, std::uint32_t count);
    bool b_Check_Registers(Register_Table type, std::uint16_t address, std::uint32_t count);
    void Echo_Request_Head(std::span<const std::uint8_t> request);
    // Stores the register and hands it to the bridge; a write the device refused, or one that
    // failed inside it (the bridge's exception passes on), leaves the register as it was. False
    // when refused.
    [[nodiscard]] bool Store_And_Bridge(std::uint16_t address, std::uint16_t value);
    // The write of codes 16 and 23: `quantity` registers from `start`, their values big-endian in
    // `values`, in ascending order. False at the first one the device refuses.
    [[nodiscard]] bool Write_Register_Block(std::uint16_t start, std::uint32_t quantity,
                                            std::span<const std::uint8_t> values);

    void Read_Bits(std::span<const std::uint8_t> request, Bit_Table type);
    void Read_Registers(std::span<const std::uint8_t> request, Register_Table type);
    void Write_Single_Coil(std::span<const std::uint8_t> request);
    void Write_Single_Register(std::span<const std::uint8_t> request);
    void Write_Multiple_Coils(std::span<const std::uint8_t> request);
    void Write_Multiple_Registers(std::span<const std::uint8_t> request);
    void Read_Write_Registers(std::span<const std::uint8_t> request);

    std::array<std::uint8_t, Response_Capacity> response_{};
    std::uint32_t response_length_ = 0;
    Modbus_Register_Map* map_;
    Modbus_Bridge_Interface* bridge_;
};

}  // namespace server
