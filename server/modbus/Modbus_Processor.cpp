#include "server/modbus/Modbus_Processor.h"

#include <algorithm>

#include "server/modbus/Modbus_Register_Layout.h"

namespace server {

namespace {

// Quantity limits of the function codes, as Modbus gives them: a request and its response each
// fit in one 253-byte PDU.
constexpr std::uint32_t Max_Read_Bits = 2000;
constexpr std::uint32_t Max_Read_Registers = 125;  // codes 3 and 4, and 23's read half
constexpr std::uint32_t Max_Write_Coils = 1968;
constexpr std::uint32_t Max_Write_Registers = 123;
constexpr std::uint32_t Max_Read_Write_Writes = 121;  // 23's write half: its fixed fields are longer

// Length of the fixed fields of each request shape, function code included.
constexpr std::size_t Address_Quantity_Size = 5;
constexpr std::size_t Multiple_Write_Head_Size = 6;
constexpr std::size_t Read_Write_Head_Size = 10;

constexpr std::uint16_t Coil_On = 0xFF00;
constexpr std::uint16_t Coil_Off = 0x0000;

std::uint16_t Word_At(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

std::uint32_t Packed_Byte_Count(std::uint32_t bits) { return bits / 8 + (bits % 8 != 0 ? 1 : 0); }

}  // namespace

Modbus_Processor::Modbus_Processor(Modbus_Register_Map& map, Modbus_Bridge_Interface& bridge)
    : map_(&map), bridge_(&bridge) {}

std::vector<std::uint8_t> Modbus_Processor::Process_Request(std::span<const std::uint8_t> request) {
    const std::span<const std::uint8_t> response = Process(request);
    return {response.begin(), response.end()};
}

std::span<const std::uint8_t> Modbus_Processor::Process(std::span<const std::uint8_t> request) {
    response_length_ = 0;
    if (request.empty()) return {};
    const std::uint8_t function_code = request[0];
    switch (function_code) {
        case 1: Read_Bits(request, Bit_Table::Coils); break;
        case 2: Read_Bits(request, Bit_Table::Discrete_Inputs); break;
        case 3: Read_Registers(request, Register_Table::Holding); break;
        case 4: Read_Registers(request, Register_Table::Input); break;
        case 5: Write_Single_Coil(request); break;
        case 6: Write_Single_Register(request); break;
        case 15: Write_Multiple_Coils(request); break;
        case 16: Write_Multiple_Registers(request); break;
        case 23: Read_Write_Registers(request); break;
        default: Build_Exception(function_code, Modbus_Exception::Illegal_Function); break;
    }
    return {response_.data(), response_length_};
}

void Modbus_Processor::Build_Exception(std::uint8_t function_code, Modbus_Exception code) {
    // The high bit marks an exception: a function code that already has it (no function of the
    // protocol does) keeps it, rather than wrapping into another function's normal reply.
    response_[0] = static_cast<std::uint8_t>(function_code | 0x80);
    response_[1] = static_cast<std::uint8_t>(code);
    response_length_ = 2;
}

bool Modbus_Processor::b_Check_Bits(Bit_Table type, std::uint16_t address, std::uint32_t count) {
    Modbus_Bit_Interface& table = type == Bit_Table::Coils ? map_->Coils() : map_->Discrete_Inputs();
    return table.b_Check_Range(address, count);
}

bool Modbus_Processor::b_Check_Registers(Register_Table type, std::uint16_t address, std::uint32_t count) {
    Modbus_Word_Interface& table =
        type == Register_Table::Holding ? map_->Holding_Registers() : map_->Input_Registers();
    return table.b_Check_Range(address, count);
}

void Modbus_Processor::Echo_Request_Head(std::span<const std::uint8_t> request) {
    std::copy_n(request.begin(), Address_Quantity_Size, response_.begin());
    response_length_ = Address_Quantity_Size;
}

bool Modbus_Processor::Store_And_Bridge(std::uint16_t address, std::uint16_t value) {
    Modbus_Word_Table& holding = map_->Holding_Table();
    const std::uint16_t before = holding.Written(address);
    holding.Set(address, value);
    bool taken = false;
    try {
        if (address == Modbus_Layout::Wifi_Register) {
            bridge_->Send_Wifi_Credentials(value, *map_);
            taken = true;
        } else {
            taken = bridge_->Write_Register(address, value, *map_);
        }
    } catch (...) {
        // A write that failed inside the device was not taken either.
        holding.Set(address, before);
        throw;
    }
    // A value the device refused is not the device's: the register does not read it back.
    if (!taken) holding.Set(address, before);
    return taken;
}

bool Modbus_Processor::Write_Register_Block(std::uint16_t start, std::uint32_t quantity,
                                            std::span<const std::uint8_t> values) {
    // Each register is stored before its own bridge call, so the low word of a float pair finds
    // its high word already in the map when it sends the pair. The first register the device
    // refuses ends the block: it and the registers after it are not written (those before it
    // were, each by a command of its own the device took).
    for (std::uint32_t i = 0; i < quantity; ++i) {
        if (!Store_And_Bridge(static_cast<std::uint16_t>(start + i), Word_At(values, 2 * i))) return false;
    }
    return true;
}

void Modbus_Processor::Read_Bits(std::span<const std::uint8_t> request, Bit_Table type) {
    const std::uint8_t code = request[0];
    if (request.size() != Address_Quantity_Size)
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    const std::uint16_t start = Word_At(request, 1);
    const std::uint32_t quantity = Word_At(request, 3);
    if (quantity < 1 || quantity > Max_Read_Bits)
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    if (!b_Check_Bits(type, start, quantity))
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Address);

    Modbus_Bit_Interface& table = type == Bit_Table::Coils ? map_->Coils() : map_->Discrete_Inputs();
    const std::uint32_t byte_count = Packed_Byte_Count(quantity);
    response_[0] = code;
    response_[1] = static_cast<std::uint8_t>(byte_count);
    std::fill_n(response_.begin() + 2, byte_count, std::uint8_t{0});
    for (std::uint32_t i = 0; i < quantity; ++i) {
        if (table.Get(static_cast<std::uint16_t>(start + i)) != 0) {
            response_[2 + i / 8] = static_cast<std::uint8_t>(response_[2 + i / 8] | (1u << (i % 8)));
        }
    }
    response_length_ = byte_count + 2;
}

void Modbus_Processor::Read_Registers(std::span<const std::uint8_t> request, Register_Table type) {
    const std::uint8_t code = request[0];
    if (request.size() != Address_Quantity_Size)
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    const std::uint16_t start = Word_At(request, 1);
    const std::uint32_t quantity = Word_At(request, 3);
    if (quantity < 1 || quantity > Max_Read_Registers) {
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    }
    if (!b_Check_Registers(type, start, quantity))
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Address);

    response_[0] = code;
    response_[1] = static_cast<std::uint8_t>(2 * quantity);
    Modbus_Word_Interface& holding = map_->Holding_Registers();
    for (std::uint32_t i = 0; i < quantity; ++i) {
        const auto address = static_cast<std::uint16_t>(start + i);
        std::uint16_t value = 0;
        // Input registers always read 0; the holding table's low addresses are the status window.
        if (type == Register_Table::Holding) {
            value = address < Modbus_Layout::Status_Read_End ? bridge_->u16_Read_Status_Register(address)
                                                             : holding.Get(address);
        }
        response_[2 + 2 * i] = static_cast<std::uint8_t>(value >> 8);
        response_[3 + 2 * i] = static_cast<std::uint8_t>(value & 0xFF);
    }
    response_length_ = 2 * quantity + 2;
}

void Modbus_Processor::Write_Single_Coil(std::span<const std::uint8_t> request) {
    const std::uint8_t code = request[0];
    if (request.size() != Address_Quantity_Size)
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    const std::uint16_t address = Word_At(request, 1);
    const std::uint16_t value = Word_At(request, 3);
    if (value != Coil_On && value != Coil_Off)
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    if (!b_Check_Bits(Bit_Table::Coils, address, 1)) {
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Address);
    }
    map_->Coils().Set(address, value == Coil_On ? 1 : 0);
    Echo_Request_Head(request);
}

void Modbus_Processor::Write_Single_Register(std::span<const std::uint8_t> request) {
    const std::uint8_t code = request[0];
    if (request.size() != Address_Quantity_Size)
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    const std::uint16_t address = Word_At(request, 1);
    const std::uint16_t value = Word_At(request, 3);
    if (!b_Check_Registers(Register_Table::Holding, address, 1) || address < Modbus_Layout::First_Writable) {
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Address);
    }
    if (!Store_And_Bridge(address, value)) return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    Echo_Request_Head(request);
}

void Modbus_Processor::Write_Multiple_Coils(std::span<const std::uint8_t> request) {
    const std::uint8_t code = request[0];
    if (request.size() < Multiple_Write_Head_Size)
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    const std::uint16_t start = Word_At(request, 1);
    const std::uint32_t quantity = Word_At(request, 3);
    const std::uint32_t byte_count = request[5];
    if (quantity < 1 || quantity > Max_Write_Coils)
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    if (!b_Check_Bits(Bit_Table::Coils, start, quantity)) {
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Address);
    }
    if (byte_count != Packed_Byte_Count(quantity))
        return Build_Exception(code, Modbus_Exception::Byte_Count_Mismatch);
    if (request.size() != Multiple_Write_Head_Size + byte_count) {
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    }
    Modbus_Bit_Interface& coils = map_->Coils();
    for (std::uint32_t i = 0; i < quantity; ++i) {
        const std::uint8_t packed = request[Multiple_Write_Head_Size + i / 8];
        coils.Set(static_cast<std::uint16_t>(start + i), (packed >> (i % 8)) & 1u);
    }
    Echo_Request_Head(request);
}

void Modbus_Processor::Write_Multiple_Registers(std::span<const std::uint8_t> request) {
    const std::uint8_t code = request[0];
    if (request.size() < Multiple_Write_Head_Size)
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    const std::uint16_t start = Word_At(request, 1);
    const std::uint32_t quantity = Word_At(request, 3);
    const std::uint32_t byte_count = request[5];
    if (quantity < 1 || quantity > Max_Write_Registers) {
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    }
    if (!b_Check_Registers(Register_Table::Holding, start, quantity) ||
        start < Modbus_Layout::First_Writable) {
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Address);
    }
    if (byte_count != 2 * quantity) return Build_Exception(code, Modbus_Exception::Byte_Count_Mismatch);
    if (request.size() != Multiple_Write_Head_Size + byte_count) {
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    }
    if (!Write_Register_Block(start, quantity, request.subspan(Multiple_Write_Head_Size)))
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    Echo_Request_Head(request);
}

void Modbus_Processor::Read_Write_Registers(std::span<const std::uint8_t> request) {
    const std::uint8_t code = request[0];
    if (request.size() < Read_Write_Head_Size)
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    const std::uint16_t read_start = Word_At(request, 1);
    const std::uint32_t read_quantity = Word_At(request, 3);
    const std::uint16_t write_start = Word_At(request, 5);
    const std::uint32_t write_quantity = Word_At(request, 7);
    const std::uint32_t byte_count = request[9];
    if (read_quantity < 1 || read_quantity > Max_Read_Registers || write_quantity < 1 ||
        write_quantity > Max_Read_Write_Writes) {
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    }
    if (!b_Check_Registers(Register_Table::Holding, read_start, read_quantity) ||
        !b_Check_Registers(Register_Table::Holding, write_start, write_quantity) ||
        write_start < Modbus_Layout::First_Writable) {
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Address);
    }
    if (byte_count != 2 * write_quantity) return Build_Exception(code, Modbus_Exception::Byte_Count_Mismatch);
    if (request.size() != Read_Write_Head_Size + byte_count) {
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    }
    // The write half is a code 16 write: the registers that only read refuse it, each register
    // goes to the device, and the first one the device refuses ends the request unread. A register
    // holds only what the device took, for this client and the next.
    if (!Write_Register_Block(write_start, write_quantity, request.subspan(Read_Write_Head_Size)))
        return Build_Exception(code, Modbus_Exception::Illegal_Data_Value);
    Modbus_Word_Interface& holding = map_->Holding_Registers();
    response_[0] = code;
    response_[1] = static_cast<std::uint8_t>(2 * read_quantity);
    for (std::uint32_t i = 0; i < read_quantity; ++i) {
        // The model, the battery and the adapter (500-502) are the device's live values, as code 3
        // reads them: their stored words are never written by the device, so they read 0. Every
        // other register reads what is stored, the values this request wrote included.
        const auto address = static_cast<std::uint16_t>(read_start + i);
        const bool live =
            address >= Modbus_Layout::Model_Register && address < Modbus_Layout::Status_Read_End;
        const std::uint16_t value = live ? bridge_->u16_Read_Status_Register(address) : holding.Get(address);
        response_[2 + 2 * i] = static_cast<std::uint8_t>(value >> 8);
        response_[3 + 2 * i] = static_cast<std::uint8_t>(value & 0xFF);
    }
    response_length_ = 2 * read_quantity + 2;
}

}  // namespace server
