/*
 * Turns a count of ticks into front-end command ids by looking the elapsed time up in two tables,
 * one after the other. The last row of each table moves Tick on to its next stage, while a
 * separate counter paces the board temperature throughout.
 */
#include "acq_engine/engine/Front_End_Schedule.h"

#include <array>

#include "common/frontend/Front_End_Ids.h"

namespace {

using frontend::Command;
using frontend::Id;

struct Timed_Command {
    // A multiple of k_Tick_Ms, because b_Due compares for equality: a row at 1410 would never be
    // sent, and as a last row would hold the schedule in its phase for good.
    std::int32_t i32_At_Ms;
    Command id;
};

constexpr std::array k_Calibration_Read_Backs = {
    Timed_Command{1400, Command::READ_CALIB_VOLT_CHANNEL1_COMMAND},
    Timed_Command{1600, Command::READ_CALIB_VOLT_CHANNEL2_COMMAND},
    Timed_Command{1800, Command::READ_CALIB_RTD_2WIRE_CHANNEL1_COMMAND},
    Timed_Command{2000, Command::READ_CALIB_THERMISTOR_4WIRE_COMMAND},
    Timed_Command{2200, Command::READ_CJC_OFFSETS_COM},
    Timed_Command{2400, Command::READ_CALIB_RTD_3WIRE_CHANNEL1_COMMAND},
    Timed_Command{2600, Command::READ_VOLT_GAIN1_COMMAND},
    Timed_Command{2800, Command::READ_VOLT_GAIN2_COMMAND},
    Timed_Command{3000, Command::READ_CALIB_RTD_3WIRE__ALLCH_COMMAND},  // ends the phase
};

// The counter runs on from the first table, so these times start at 3040 or later.
constexpr std::array k_Identity_Read_Backs = {
    Timed_Command{3400, Command::READ_COULOMB_COUNT_COMMAND},
    Timed_Command{3600, Command::READ_BOARD_SERIAL_NUM_COMMAND},
    Timed_Command{3800, Command::READ_PRODUCT_MODEL_COMMAND},
    Timed_Command{4000, Command::READ_FIRMWARE_VERSION_COMMAND},  // ends the schedule
};

template <std::size_t N>
bool b_Due(const std::array<Timed_Command, N>& table, std::int32_t at_ms, std::vector<std::int32_t>& out) {
    for (const auto& row : table) {
        if (row.i32_At_Ms == at_ms) {
            out.push_back(Id(row.id));
            // The first match returns, so two rows of one table cannot share a time.
            return &row == &table.back();
        }
    }
    return false;
}

}  // namespace

std::vector<std::int32_t> Front_End_Schedule::Tick() {
    std::vector<std::int32_t> commands;
    if (!b_Read_Back_Phase) {
        b_Read_Back_Phase = b_Due(k_Calibration_Read_Backs, i32_Schedule_Counter_Ms, commands);
        i32_Schedule_Counter_Ms += k_Tick_Ms;
    } else if (!b_Schedule_Done) {
        b_Schedule_Done = b_Due(k_Identity_Read_Backs, i32_Schedule_Counter_Ms, commands);
        i32_Schedule_Counter_Ms += k_Tick_Ms;
    } else {
        b_Start_Up_Done_Flag = true;
    }
    // Counted before the comparison, so the first request falls on tick 750 (750 x 40 = 30000).
    i32_Periodic_Counter_Ms += k_Tick_Ms;
    if (i32_Periodic_Counter_Ms >= k_Board_Temperature_Period_Ms) {
        commands.push_back(Id(Command::READ_BOARD_TEMPERATURE_COMMAND));
        i32_Periodic_Counter_Ms = 0;
    }
    return commands;
}
