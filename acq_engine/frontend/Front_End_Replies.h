#pragma once

// What the front end's replies change: the handling of every reply id except channel data, as
// functions over the reply's bytes and the link's kept values. What a reply does outside the link
// (events, queues, the settings library, further commands, the switch-off) goes through
// `Reply_Effects`, which the link carries out on its receive thread and tests record.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "acq_engine/frontend/Front_End_Calibration.h"

// The device information the replies assemble: model (its first character only), firmware
// version, hardware version and serial number. Stored whole on every reply 8 and 12.
struct Device_Information {
    std::wstring Model;
    std::wstring Firmware_Version;
    std::wstring Hardware_Version;
    std::wstring Serial_Number;
    bool operator==(const Device_Information&) const = default;
};

// Values kept from replies.
struct Reply_State {
    std::int32_t i32_Model_Number = 1;
    std::int32_t i32_Coulomb_Count = 0;
    std::int32_t i32_Serial_Number = 0;
    std::int32_t i32_Hardware_Version = 0;
    float f_Battery_Temperature = 0.0f;
    std::int32_t i32_Over_Temperature_Count = 0;  // consecutive board readings at 55 degC or more
    Device_Information Device_Information_Copy;
};

class Reply_Effects {
public:
    virtual ~Reply_Effects() = default;
    virtual void Set_Event(std::wstring_view name) = 0;
    // 1-byte messages on "AFE_DIAGNOSTICS_STATUS" and "model_number_info"; the model is also
    // written as the screen's state of it (common/shared_state/Shared_State.h).
    virtual void Write_Diagnostic_Status(std::uint8_t u8_Status) = 0;
    virtual void Write_Model_Number(std::uint8_t u8_Model) = 0;
    virtual void Publish_Coulomb_Count(std::int32_t i32_Count) = 0;
    virtual void Store_Device_Information(const Device_Information& information) = 0;
    virtual bool Queue_Command(std::int32_t i32_Id) = 0;
    // The values SET_CJC_OFFSET_SENSOR1 sends, left before the command is queued.
    virtual void Set_Cold_Junction_Offset(std::int32_t i32_Input, float f_Offset) = 0;
    // One read-back message on "ServerVoltageCalib"; whether it went in.
    virtual bool Forward_Calibration(std::span<const std::uint8_t> message) = 0;
    // Stop acquisition, set the event for the touch-screen program, wait 4 s, switch off.
    virtual void Over_Temperature_Switch_Off(std::wstring_view ui_event) = 0;
    // The start-up schedule has finished: read-backs are forwarded from now on.
    [[nodiscard]] virtual bool Start_Up_Done() const = 0;
};

// The frame inside one "I2C_Queue" message of `message.size()` bytes: its first L bytes, L being
// the length byte. Nothing when L is below the 3 header bytes or beyond what the message holds, so
// no later copy can run past the message.
[[nodiscard]] std::optional<std::span<const std::uint8_t>> Received_Frame(
    std::span<const std::uint8_t> message);

// Board sensor word (0.25 degC steps in bits 15-5, two's complement) to degC.
[[nodiscard]] float Convert_Sensor_Temperature_10(std::int16_t i16_Raw);

inline constexpr float k_Board_Switch_Off_C = 55.0f;
inline constexpr float k_Battery_Switch_Off_C = 60.0f;

// Counts consecutive board readings at or above 55 degC; true on the seventh and on each one
// after it (the reading that must switch the device off).
[[nodiscard]] bool Check_Board_Temperature(float f_Celsius, std::int32_t& i32_Count);

// Handles one reply (its L bytes; channel data excluded). Replies shorter than their id's payload
// and ids the engine does not know are ignored; false for them.
bool b_Handle_Reply(std::span<const std::uint8_t> frame, Reply_State& state, Front_End_Calibration& store,
                    Reply_Effects& effects);
