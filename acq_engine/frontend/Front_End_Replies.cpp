/*
 * Applies one reply from the front end to the kept state and the calibration store. A message is
 * first cut to its frame; the handler then rejects short or unknown frames, turns acknowledgements
 * into an event, hands read-backs to the calibration code and treats the remaining ids one by one.
 * What reaches beyond state and store goes out through the effects object, and some replies queue
 * a further command in turn.
 */
#include "acq_engine/frontend/Front_End_Replies.h"

#include "acq_engine/conversion/Sensor_Linearisation.h"
#include "common/Named_Objects.h"
#include "common/frontend/Front_End_Frame.h"
#include "common/frontend/Front_End_Ids.h"

namespace {

using frontend::Reply;

// Reads low byte first by walking down from the last byte: 0x34, 0x12 gives 0x1234. The caller
// must make sure that at + bytes stays within the frame.
std::uint32_t u32_LE(std::span<const std::uint8_t> f, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | f[at + static_cast<std::size_t>(i)];
    return v;
}

// Replies that acknowledge a command of the same id with one status byte: the identity writes (the
// serial number, the firmware version, the model) and the calibration commands.
bool b_Is_Acknowledgement(std::uint8_t id) {
    return id == 7 || id == 11 || id == 13 || (id >= 18 && id <= 28) || id == 37 || id == 38 || id == 42 ||
           id == 43 || id == 51 || id == 52 || (id >= 54 && id <= 57);
}

constexpr std::int32_t k_Battery_Thermistor_Sub_Type = 1;  // the 10 kohm element
constexpr std::int32_t k_Known_Models = 4;

void Handle_Read_Back(std::span<const std::uint8_t> frame, Front_End_Calibration& store,
                      Reply_Effects& effects) {
    auto result = Apply_Read_Back(frame, store);
    if (!result) return;
    // Queued before the start-up test, so the second half is requested during start-up as well.
    if (result->b_Queue_Second_Half) {
        (void)effects.Queue_Command(frontend::Id(frontend::Command::READ_CALIB_RTD_3WIRE__ALLCH_SECOND_HALF));
    }
    // Until start-up is done no message is forwarded and no event is set.
    if (result->messages.empty() || !effects.Start_Up_Done()) return;
    bool b_All_Written = true;
    for (const auto& message : result->messages) {
        auto bytes = Calibration_Message_Bytes(store, message);
        // The call stands left of && so that one failed message does not keep the later ones from
        // being forwarded.
        b_All_Written = effects.Forward_Calibration(bytes) && b_All_Written;
    }
    if (b_All_Written || result->b_Event_After_Any_Write) effects.Set_Event(result->event);
}

}  // namespace

std::optional<std::span<const std::uint8_t>> Received_Frame(std::span<const std::uint8_t> message) {
    if (message.empty()) return std::nullopt;
    const std::size_t length = message[0];
    if (length < frontend::kHeader_Size || length > message.size()) return std::nullopt;
    // A view into the message, not a copy, so the message's bytes must outlive the result.
    return message.first(length);
}

float Convert_Sensor_Temperature_10(std::int16_t i16_Raw) {
    // An arithmetic shift keeps the sign: the sensor's word is two's complement, below 0 degC too.
    auto i16_Quarters = static_cast<std::int16_t>(i16_Raw >> 5);
    // One unit is 0.25 degC: raw 6400 shifts to 200 and gives 50.0, raw -32 shifts to -1 and gives
    // -0.25.
    return static_cast<float>(i16_Quarters) / 4.0f;
}

bool Check_Board_Temperature(float f_Celsius, std::int32_t& i32_Count) {
    if (f_Celsius < k_Board_Switch_Off_C) {
        i32_Count = 0;
        return false;
    }
    // Tested before the increment: six hot readings return false and bring the count from 0 to 6,
    // and the seventh finds 6 > 5. A single cooler reading starts this over.
    bool b_Switch_Off = i32_Count > 5;
    ++i32_Count;
    return b_Switch_Off;
}

bool b_Handle_Reply(std::span<const std::uint8_t> frame, Reply_State& state, Front_End_Calibration& store,
                    Reply_Effects& effects) {
    if (frame.size() < frontend::kHeader_Size) return false;
    std::uint8_t id = frame[2];
    auto info = frontend::Find_Reply(id);
    // The cases below index the frame without further length checks and rely on this minimum.
    if (!info || frame.size() < info->minimum_length || id == frontend::Id(Reply::CHANNEL_DATA)) return false;
    const std::size_t L = frame.size();
    // Simply the last byte: a status for acknowledgements and diagnostics, the model number for
    // the model reply.
    const std::uint8_t u8_Status = frame[L - 1];

    if (b_Is_Acknowledgement(id)) {
        effects.Set_Event(u8_Status == 0 ? named_objects::Calib_Command_Success_Ack
                                         : named_objects::Calib_Command_Fail_Ack);
        return true;
    }
    if (frontend::Find_Read_Back(id)) {
        Handle_Read_Back(frame, store, effects);
        return true;
    }
    switch (static_cast<Reply>(id)) {
        case Reply::DIAGNOSTICS:
            if (u8_Status == 0) {
                effects.Set_Event(named_objects::AFE_Diagnostics_Pass);
            } else {
                // Written ahead of the event, so the status has been handed over by the time the
                // event is seen.
                effects.Write_Diagnostic_Status(u8_Status);
                effects.Set_Event(named_objects::AFE_Diagnostics_Fail);
            }
            return true;
        case Reply::READ_COULOMB_COUNT_COMMAND:
            state.i32_Coulomb_Count = static_cast<std::int32_t>(u32_LE(frame, 3, 2));
            effects.Publish_Coulomb_Count(state.i32_Coulomb_Count);
            return true;
        case Reply::READ_BOARD_SERIAL_NUM_COMMAND:
            state.i32_Serial_Number = static_cast<std::int32_t>(u32_LE(frame, 3, 4));
            state.Device_Information_Copy.Serial_Number = std::to_wstring(state.i32_Serial_Number);
            effects.Store_Device_Information(state.Device_Information_Copy);
            return true;
        case Reply::READ_HARDWARE_VERSION_COMMAND:
            state.i32_Hardware_Version = static_cast<std::int32_t>(u32_LE(frame, L - 4, 4));
            // Kept in the copy without a store call; it goes out with the next reply that stores
            // the whole record.
            state.Device_Information_Copy.Hardware_Version = std::to_wstring(state.i32_Hardware_Version);
            return true;
        case Reply::READ_FIRMWARE_VERSION_COMMAND:
            // Last four bytes 1, 4, 0, 2 become 1.4.0.2.
            state.Device_Information_Copy.Firmware_Version =
                std::to_wstring(frame[L - 4]) + L"." + std::to_wstring(frame[L - 3]) + L"." +
                std::to_wstring(frame[L - 2]) + L"." + std::to_wstring(frame[L - 1]);
            effects.Store_Device_Information(state.Device_Information_Copy);
            return true;
        case Reply::READ_PRODUCT_MODEL_COMMAND: {
            state.i32_Model_Number = u8_Status;
            std::wstring& model = state.Device_Information_Copy.Model;
            // An empty string has no first character to overwrite; a longer one keeps its tail.
            if (model.empty()) model.resize(1);
            model[0] = static_cast<wchar_t>(u8_Status);
            // Other numbers stay in the state but are not written out.
            if (u8_Status >= 1 && u8_Status <= k_Known_Models) {
                effects.Write_Model_Number(u8_Status);
            }
            return true;
        }
        case Reply::SENSOR_TEMPERATURES: return true;
        case Reply::READ_BOARD_TEMPERATURE_COMMAND: {
            // Narrowed to 16 bits so that bit 15 becomes the sign; otherwise a reading below zero
            // would come out large and positive.
            auto i16_Raw = static_cast<std::int16_t>(u32_LE(frame, L - 2, 2));
            if (Check_Board_Temperature(Convert_Sensor_Temperature_10(i16_Raw),
                                        state.i32_Over_Temperature_Count)) {
                effects.Over_Temperature_Switch_Off(named_objects::Send_Board_Turn_Off_To_UI);
            }
            return true;
        }
        case Reply::READ_BATTERY_TEMPERATURE_COMMAND: {
            auto f_Ohms = static_cast<float>(u32_LE(frame, L - 2, 2));
            state.f_Battery_Temperature = Thermistor_Temperature(f_Ohms, k_Battery_Thermistor_Sub_Type);
            // One reading is enough here, unlike the board's run of consecutive ones.
            if (state.f_Battery_Temperature >= k_Battery_Switch_Off_C) {
                effects.Over_Temperature_Switch_Off(named_objects::Send_Batt_Turn_Off_To_UI);
            }
            return true;
        }
        case Reply::CALIB_COLD_JUNCTION_COMMAND: {
            auto result = Cold_Junction_Calibration(frame, store);
            if (!result) return false;
            // Must precede the queueing, or the command could be built from the previous input and
            // offset.
            effects.Set_Cold_Junction_Offset(result->u8_Input, result->f_Offset);
            (void)effects.Queue_Command(frontend::Id(frontend::Command::SET_CJC_OFFSET_SENSOR1));
            return true;
        }
        case Reply::CONFIG_REQUEST:
            (void)effects.Queue_Command(frontend::Id(frontend::Command::WRITE_CONFIG));
            return true;
        // Reached by ids that are listed as replies but have no case here.
        default: return false;
    }
}
