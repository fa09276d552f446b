#include "acq_engine/frontend/Front_End_Calibration.h"

#include <cstring>

#include "acq_engine/conversion/Input_Conversion.h"
#include "acq_engine/conversion/Sensor_Linearisation.h"
#include "common/Named_Objects.h"
#include "common/frontend/Front_End_Frame.h"

static_assert(frontend::kCalibration_Store_Size == k_Calibration_Count);

namespace {

struct Gain_Offset {
    float f_Gain;
    float f_Offset;
};

// Factory (gain, offset) pairs by range, even input (front-end channel 1) and odd input (channel 2).
constexpr Gain_Offset k_Default_Voltage_Even[7] = {
    {0.997942f, -0.028522f}, {0.997913f, -0.00708f}, {0.999448f, 0.265564f},   {5.010854f, 1.38916f},
    {10.998751f, 3.333984f}, {21.00237f, 6.25f},     {50.727955f, 15.566406f},
};
constexpr Gain_Offset k_Default_Voltage_Odd[7] = {
    {0.9973f, 0.0169f},  {0.9996f, -0.0256f}, {1.0017f, 0.0598f},   {5.0148f, 1.3208f},
    {11.0223f, 5.3721f}, {21.0419f, 4.1719f}, {50.8338f, 12.7031f},
};
// Two- and three-wire RTD blocks alike.
constexpr Gain_Offset k_Default_RTD[3] = {
    {0.999523f, -0.010559f}, {0.999557f, 0.245239f}, {1.00027f, 0.892334f}};
constexpr float k_Default_PhotoMOS_Reference = 25.0f;
constexpr float k_Default_PhotoMOS = 49.5944f;

// What each read-back forwards to the server, in the order of its rows: messages of 14 values
// (one 56-byte message, or for 61 eight of them 6 values apart) or the 16 cold-junction offsets.
struct Read_Back_Forward {
    std::uint8_t u8_Reply;
    std::uint32_t u32_Start;   // first value of the first message
    std::uint32_t u32_Floats;  // values per message (0: nothing forwarded)
    std::uint32_t u32_Messages;
    std::uint32_t u32_Step;  // values between the starts of consecutive messages
    std::wstring_view event;
};

constexpr Read_Back_Forward k_Read_Back_Forwards[] = {
    {30, 0, 14, 1, 0, named_objects::Read_Ch1_Voltage_Cal},
    {31, 14, 14, 1, 0, named_objects::Read_Ch2_Voltage_Cal},
    {33, 44, 14, 1, 0, named_objects::Read_4Wire_RTD_Cal},
    {34, 56, 14, 1, 0, named_objects::Read_Thermistor_Cal},
    {36, 162, 16, 1, 0, named_objects::Read_CJC_Offset},
    // Stores into the per-input blocks, but its message starts at the single three-wire block.
    {53, 50, 14, 1, 0, named_objects::Read_3Wire_Offset},
    {58, 28, 14, 1, 0, named_objects::Read_Gain_Volt1_Cal},
    {59, 36, 14, 1, 0, named_objects::Read_Gain_Volt2_Cal},
    {60, 0, 0, 0, 0, {}},
    {61, 96, 14, 8, 6, named_objects::Read_Allch3W_Offset},
    {32, 0, 0, 0, 0, {}},
    {44, 0, 0, 0, 0, {}},
};

void Put_Pairs(Front_End_Calibration& store, std::size_t at, std::span<const Gain_Offset> pairs) {
    for (const auto& pair : pairs) {
        store.f_Values[at++] = pair.f_Gain;
        store.f_Values[at++] = pair.f_Offset;
    }
}

// Magnitude and sign as the channel data carries them (bit 19 the polarity).
double d_Signed_Magnitude(const frontend::Reading& reading) {
    return reading.polarity == 1 ? static_cast<double>(reading.magnitude)
                                 : -static_cast<double>(reading.magnitude);
}

constexpr std::uint8_t k_Thermocouple_Type_K = 1;

}  // namespace

void Load_Default_Calibration(Front_End_Calibration& store) {
    store.f_Values.fill(0.0f);
    Put_Pairs(store, k_Cal_Voltage_Even, k_Default_Voltage_Even);
    Put_Pairs(store, k_Cal_Voltage_Odd, k_Default_Voltage_Odd);
    Put_Pairs(store, k_Cal_RTD_2_Wire, k_Default_RTD);
    Put_Pairs(store, k_Cal_RTD_3_Wire, k_Default_RTD);
    store.f_Values[k_Cal_PhotoMOS_Reference] = k_Default_PhotoMOS_Reference;
    for (std::size_t i = 0; i < 16; ++i) store.f_Values[k_Cal_PhotoMOS + i] = k_Default_PhotoMOS;
}

std::optional<Read_Back_Result> Apply_Read_Back(std::span<const std::uint8_t> frame,
                                                Front_End_Calibration& store) {
    if (frame.size() < frontend::kHeader_Size) return std::nullopt;
    auto block = frontend::Find_Read_Back(frame[2]);
    if (!block || frame.size() < frontend::kHeader_Size + block->bytes ||
        block->index + block->bytes / 4u > store.f_Values.size()) {
        return std::nullopt;
    }
    std::memcpy(&store.f_Values[block->index], frame.data() + frontend::kHeader_Size, block->bytes);

    Read_Back_Result result;
    for (const auto& forward : k_Read_Back_Forwards) {
        if (forward.u8_Reply != frame[2]) continue;
        for (std::uint32_t k = 0; k < forward.u32_Messages; ++k) {
            result.messages.push_back({forward.u32_Start + k * forward.u32_Step, forward.u32_Floats});
        }
        result.event = forward.event;
        result.b_Event_After_Any_Write = forward.u32_Messages > 1;
    }
    result.b_Queue_Second_Half =
        frame[2] == frontend::Id(frontend::Command::READ_CALIB_RTD_3WIRE__ALLCH_COMMAND);
    return result;
}

std::vector<std::uint8_t> Calibration_Message_Bytes(const Front_End_Calibration& store,
                                                    const Calibration_Message& message) {
    std::vector<std::uint8_t> bytes;
    if (message.u32_Start + message.u32_Floats > store.f_Values.size()) return bytes;
    bytes.resize(message.u32_Floats * sizeof(float));
    std::memcpy(bytes.data(), &store.f_Values[message.u32_Start], bytes.size());
    return bytes;
}

std::optional<Cold_Junction_Offset_Result> Cold_Junction_Calibration(std::span<const std::uint8_t> frame,
                                                                     const Front_End_Calibration& store) {
    constexpr std::size_t k_Length = 11;
    if (frame.size() < k_Length) return std::nullopt;
    frontend::Reading c1 = frontend::Decode_Reading(frame[4], frame[5], frame[6]);
    std::uint8_t u8_Input = frame[7];
    frontend::Reading c2 = frontend::Decode_Reading(frame[8], frame[9], frame[10]);

    // The cold-junction sensor gives 100 degF per volt, negative below 0 degF like any reading.
    auto f_Fahrenheit = static_cast<float>(d_Signed_Magnitude(c1) * 2.5 / 524288.0 * 100.0);
    float f_Cold_Junction = (f_Fahrenheit - 32.0f) / 1.8f;

    // The thermocouple is read through the x16 path.
    auto f_Thermocouple_mV = static_cast<float>(d_Signed_Magnitude(c2) * 2.5 / 524288.0 * 1000.0 / 16.0);
    std::size_t pair = (u8_Input % 2 == 0) ? k_Cal_Voltage_Even : k_Cal_Voltage_Odd;
    // The sign was applied to the reading above; applying it again after the calibration would
    // turn a negative voltage positive and reverse the offset's sign.
    float f_Volts = Apply_Calibration(store.f_Values[pair], store.f_Values[pair + 1], f_Thermocouple_mV);
    float f_Thermocouple = Thermocouple_Temperature(f_Volts, k_Thermocouple_Type_K);
    return Cold_Junction_Offset_Result{u8_Input, f_Thermocouple - f_Cold_Junction, f_Cold_Junction,
                                       f_Thermocouple};
}
