#pragma once

// Building the command frames the engine sends to the front end: the payload of each id from the
// values the queuing side left in the link, and the input configuration (WRITE_CONFIG) from the
// channel list and the sample period. Pure functions over records and bytes.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "acq_engine/frontend/Front_End_Calibration.h"
#include "common/frontend/Front_End_Frame.h"
#include "common/frontend/Front_End_Payloads.h"

// Values kept for outgoing commands: written by the queuing thread, then the id is queued.
struct Outgoing_Values {
    std::int32_t i32_Coulomb_Value = 0;                  // id 6
    std::int32_t i32_Calibration_Point = 0;              // 18-21, 23-28, 42, 43, 51, 52, 54-57
    std::int32_t i32_Calibration_Value = 0;              // 7, 13, 18-29, 42, 43, 51, 52, 54-57
    std::int32_t i32_Calibration_Extra = 0;              // 51, 52
    std::array<std::int32_t, 4> i32_Firmware_Version{};  // 11: major, minor, fix, build
    std::array<std::int32_t, 6> i32_Hardware_Version{};  // 9: digital, analog, terminal (major, minor)
    std::int32_t i32_CJC_Input = 0;                      // 37, set by reply 29
    float f_CJC_Offset = 0.0f;                           // 37, 38
};

// The frame of a command other than WRITE_CONFIG. Ids without a payload of their own (and ids the
// engine does not know) go out as the 3-byte header. The ids whose payload has a sign byte leave
// the magnitude as the stored calibration value; 37 and 38 leave the offset in the store's scratch
// value.
frontend::Front_End_Frame Build_Command_Frame(std::uint8_t u8_Id, Outgoing_Values& values,
                                              Front_End_Calibration& store);

// --- WRITE_CONFIG -------------------------------------------------------------------------------

// Period in ms by period key (rate index + 2).
inline constexpr std::array<std::int32_t, 16> k_Period_Map_Ms = {
    2, 4, 8, 20, 40, 100, 200, 1000, 5000, 10000, 30000, 60000, 300000, 600000, 1800000, 3600000,
};

// The sample period for a data-session rate index: 8 ms without a record; a key outside the map,
// a period of 0 or one below 8 ms gives 8.
[[nodiscard]] std::uint32_t u32_Sample_Period_Ms(bool b_Has_Record, std::int32_t i32_Rate_Index);

// The fields of a channel record that the configuration reads.
struct Config_Channel {
    std::int32_t Channel_Type = 1;  // 0 computed (virtual) channel
    std::int32_t Input_Type = 0;
    std::int32_t Sensor_Type = 0;
    std::int32_t Sub_Type = 0;
    std::int32_t Channel_Number = 0;
    std::int32_t Input_Range = 0;
};

// Inputs a WRITE_CONFIG may carry: 7 header and period bytes and 4 per entry in 100 bytes.
inline constexpr std::size_t k_Max_Config_Entries = (frontend::kCommand_Frame_Capacity - 7) / 4;

struct Write_Config_Plan {
    // False when the front end cannot sample that many channels at that period: nothing is sent
    // and no retry is made.
    bool b_Send = true;
    frontend::Write_Config config;
    // Inputs the configuration names (also when it is not sent); the link accepts their readings
    // from now on.
    std::array<bool, frontend::kInputs> b_Enabled{};
    // Channels that did not fit the frame and were left out whole.
    std::size_t u32_Channels_Left_Out = 0;
};

// Entries per record in list order: a computed channel none; a strain gauge, a thermistor and a
// 3- or 4-wire RTD the pair (2c, 2c + 1); a voltage input (c, 2, range, sub-type); anything else
// (c, input type, sensor type, sub-type). Records whose entries would overflow the frame are left
// out whole, so no channel is configured with half its inputs.
[[nodiscard]] Write_Config_Plan Plan_Write_Config(std::span<const Config_Channel> channels,
                                                  std::uint32_t u32_Period_Ms);
