/*
 * Turns a queued command id and its kept values into a frame, and a channel list into an input
 * configuration. For a configuration, the channel loop asks the per-record rules for entries,
 * collects those that fit, then checks the channel count against the sample period. Building a
 * frame has side effects: some ids change the kept value or the calibration store, so building the
 * same id twice can give different bytes.
 */
#include "acq_engine/frontend/Front_End_Commands.h"

#include "common/frontend/Front_End_Ids.h"

namespace {

using frontend::Command;

bool b_Has_Sign_Byte(std::uint8_t id) { return (id >= 18 && id <= 21) || (id >= 54 && id <= 57); }

// Keeps bits 0-7 and drops the rest without an error: 300 becomes 44.
std::uint8_t u8_Low(std::int32_t value) { return static_cast<std::uint8_t>(value); }

// Input types and sensor types that decide how many inputs a channel takes.
constexpr std::int32_t k_Input_Temperature = 0;
constexpr std::int32_t k_Input_Strain_Gauge = 1;
constexpr std::int32_t k_Input_Voltage = 2;
constexpr std::int32_t k_Sensor_Thermistor = 1;
constexpr std::int32_t k_Sensor_RTD = 2;

bool b_Two_Wire_RTD(std::int32_t sub_type) {
    return (sub_type >= 0 && sub_type <= 2) || (sub_type >= 9 && sub_type <= 11);
}

std::vector<frontend::Input_Entry> Entries_Of(const Config_Channel& c) {
    // The parameters are not in the order of the entry's fields: type comes last here but is
    // stored second, before third and fourth.
    auto entry = [&](std::int32_t input, std::int32_t third, std::int32_t fourth, std::int32_t type) {
        return frontend::Input_Entry{u8_Low(input), u8_Low(type), u8_Low(third), u8_Low(fourth)};
    };
    auto pair = [&](std::int32_t type) {
        return std::vector{entry(2 * c.Channel_Number, c.Sensor_Type, c.Sub_Type, type),
                           entry(2 * c.Channel_Number + 1, c.Sensor_Type, c.Sub_Type, type)};
    };
    // Tested first, so a computed channel yields nothing whatever its other fields hold.
    if (c.Channel_Type == 0) return {};
    if (c.Input_Type == k_Input_Strain_Gauge) return pair(k_Input_Strain_Gauge);
    if (c.Input_Type == k_Input_Voltage)
        return {entry(c.Channel_Number, c.Input_Range, c.Sub_Type, k_Input_Voltage)};
    if (c.Input_Type == k_Input_Temperature && c.Sensor_Type == k_Sensor_Thermistor)
        return pair(k_Input_Temperature);
    // A two-wire sub-type falls through to the single entry below, which uses the channel number
    // itself: number 3 gives input 3, where a pair gives 6 and 7.
    if (c.Input_Type == k_Input_Temperature && c.Sensor_Type == k_Sensor_RTD && !b_Two_Wire_RTD(c.Sub_Type)) {
        return pair(k_Input_Temperature);
    }
    return {entry(c.Channel_Number, c.Sensor_Type, c.Sub_Type, c.Input_Type)};
}

// The front end cannot sample these many physical channels faster than the period given.
struct Period_Limit {
    std::size_t u32_Channels;
    std::uint32_t u32_Shortest_Period_Ms;
};
constexpr Period_Limit k_Period_Limits[] = {{2, 4}, {3, 8}, {5, 20}, {9, 40}};

}  // namespace

frontend::Front_End_Frame Build_Command_Frame(std::uint8_t u8_Id, Outgoing_Values& values,
                                              Front_End_Calibration& store) {
    switch (u8_Id) {
        case frontend::Id(Command::WRITE_COULOMB_COUNT_COMMAND):
            return frontend::Encode_Write_Coulomb(values.i32_Coulomb_Value);
        case frontend::Id(Command::WRITE_HARDWARE_VERSION_COMMAND):
            return frontend::Encode_Write_Hardware_Version(values.i32_Hardware_Version);
        case frontend::Id(Command::WRITE_FIRMWARE_VERSION_COMMAND):
            return frontend::Encode_Write_Firmware_Version(values.i32_Firmware_Version);
        case frontend::Id(Command::SET_CJC_OFFSET_SENSOR1):
        case frontend::Id(Command::SET_CJC_OFFSET_SENSOR2):
            store.f_Values[k_Cal_CJC_Scratch] = values.f_CJC_Offset;
            return frontend::Encode_Set_CJC_Offset(static_cast<Command>(u8_Id), u8_Low(values.i32_CJC_Input),
                                                   values.f_CJC_Offset);
        default: break;
    }
    if (frontend::Is_Calibration_Command(u8_Id)) {
        auto frame =
            frontend::Encode_Calibration_Command(static_cast<Command>(u8_Id), values.i32_Calibration_Point,
                                                 values.i32_Calibration_Value, values.i32_Calibration_Extra);
        // Negated only after encoding, because the sign byte is taken from the value: -300 goes
        // out with sign 0, and 300 stays behind.
        if (b_Has_Sign_Byte(u8_Id) && values.i32_Calibration_Value < 0) {
            values.i32_Calibration_Value = -values.i32_Calibration_Value;
        }
        return frame;
    }
    return frontend::Front_End_Frame(u8_Id);
}

std::uint32_t u32_Sample_Period_Ms(bool b_Has_Record, std::int32_t i32_Rate_Index) {
    constexpr std::int32_t k_Shortest_Period_Ms = 8;
    if (!b_Has_Record) return k_Shortest_Period_Ms;
    // Index 1 gives key 3 and so 20 ms; index -2 gives key 0, whose 2 ms is raised to 8 below.
    std::int32_t key = i32_Rate_Index + 2;
    std::int32_t period = (key >= 0 && key < static_cast<std::int32_t>(k_Period_Map_Ms.size()))
                              ? k_Period_Map_Ms[static_cast<std::size_t>(key)]
                              : 0;
    return static_cast<std::uint32_t>(period < k_Shortest_Period_Ms ? k_Shortest_Period_Ms : period);
}

Write_Config_Plan Plan_Write_Config(std::span<const Config_Channel> channels, std::uint32_t u32_Period_Ms) {
    Write_Config_Plan plan;
    plan.config.period_ms = u32_Period_Ms;
    std::size_t physical = 0;
    for (const auto& channel : channels) {
        // Counted before the fit test, so a channel left out of the frame still counts towards the
        // period limit.
        if (channel.Channel_Type != 0) ++physical;
        auto entries = Entries_Of(channel);
        // Checked for the whole record before any entry is added. With 22 entries held a pair is
        // skipped, yet the loop goes on because a later single entry still makes 23.
        if (plan.config.entries.size() + entries.size() > k_Max_Config_Entries) {
            ++plan.u32_Channels_Left_Out;
            continue;
        }
        for (const auto& e : entries) {
            plan.config.entries.push_back(e);
            // An input number outside the flag array sets no flag, though its entry stays in the
            // configuration.
            if (e.input < frontend::kInputs) plan.b_Enabled[e.input] = true;
        }
    }
    for (const auto& limit : k_Period_Limits) {
        // Compares for equality: at 8 ms, 5 channels clear the flag and 6 do not.
        if (physical == limit.u32_Channels && u32_Period_Ms < limit.u32_Shortest_Period_Ms)
            plan.b_Send = false;
    }
    return plan;
}
