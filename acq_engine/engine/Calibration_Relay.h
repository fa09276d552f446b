#pragma once

// The engine's half of a calibration or identity request that the remote-control server relays:
// how many values the command takes from "Calib_Msg_Queue" (the shared request table), where they
// are stored on the front-end link and which command then goes out.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// What the relay does to the front-end link.
class Calibration_Sink {
public:
    virtual ~Calibration_Sink() = default;
    virtual void Set_Calibration_Value(std::int32_t i32_Point, std::int32_t i32_Value) = 0;
    virtual void Set_Calibration_Extra(std::int32_t i32_Extra) = 0;
    virtual void Set_Firmware_Version_Bytes(const std::array<std::int32_t, 4>& values) = 0;
    virtual void Set_Hardware_Version_Bytes(const std::array<std::int32_t, 6>& values) = 0;
    virtual void Queue_Command(std::int32_t i32_Id) = 0;
    // The request sends the front end nothing (the hardware version, a read-back selector it does
    // not have), so no acknowledgement will come: it is answered at once as not taken.
    virtual void Answer_Not_Taken() = 0;
};

// Values a relayed command takes, from the table the server writes by; nothing for a command
// that is not relayed.
[[nodiscard]] std::optional<std::size_t> Relay_Value_Count(std::int32_t i32_Command);

// Stores the values and queues the command. False, with nothing done, for a command that is not
// relayed or a value count that is not the command's.
[[nodiscard]] bool Relay_Calibration(std::int32_t i32_Command, std::span<const std::int32_t> values,
                                     Calibration_Sink& sink);
