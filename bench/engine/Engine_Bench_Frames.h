#pragma once

// Channel-data frames of the board model for the bench list and scenarios, as the engine's link
// parses them, and a reading source that holds them in the link's own store: what
// the conversion pass is fed in both engine benchmarks.

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include "acq_engine/engine/Sample_Processing.h"
#include "acq_engine/engine/testing/Frame_Source.h"
#include "acq_engine/frontend/Front_End_Calibration.h"
#include "acq_engine/frontend/Front_End_Commands.h"
#include "bench/engine/Engine_Bench_Channels.h"
#include "common/frontend/Front_End_Frame.h"
#include "common/frontend/Front_End_Ids.h"
#include "common/frontend/Front_End_Payloads.h"
#include "sim/board/Front_End_Model.h"
#include "sim/board/Scenario_Text.h"
#include "sim/devsim/Real_Physics.h"

namespace engine_bench {

inline constexpr int k_Recorded_Frames = 2000;  // 16 s of readings at 8 ms

struct Recorded {
    std::vector<std::vector<frontend::Channel_Entry>> frames;
    std::array<bool, frontend::kInputs> enabled{};
};

// Channel-data frames of the board model for the bench list and scenarios, as the engine parses them.
inline Recorded Record_Board_Frames() {
    static const devsim::Real_Physics physics;
    board::Front_End_Model model(physics);
    Recorded out;
    for (const auto& row : engine_bench::k_Bench_List) {
        auto parsed = board::Parse_Scenario(row.scenario);
        if (!parsed.Ok() || parsed.statements.size() != 1) continue;
        const auto* input = std::get_if<board::Input_Statement>(&parsed.statements[0]);
        if (input == nullptr || !input->sensor) continue;
        model.Set_Input(input->channel, board::Input_Scenario{*input->sensor, input->signal, 0});
    }
    std::vector<Config_Channel> channels;
    for (const auto& row : engine_bench::k_Bench_List) {
        const auto r = engine_bench::Bench_Record(row, 0);
        channels.push_back(
            {r.Channel_Type, r.Input_Type, r.Sensor_Type, r.Sub_Type, r.Channel_Number, r.Input_Range});
    }
    const auto plan = Plan_Write_Config(channels, engine_bench::k_Fastest_Period_Ms);
    out.enabled = plan.b_Enabled;
    (void)model.Handle_Command(frontend::Encode_Write_Config(plan.config).Bytes(), 0);
    (void)model.Handle_Command(
        frontend::Front_End_Frame(frontend::Id(frontend::Command::START_MSP_DATA_ACQ)).Bytes(), 0);

    frontend::Frame_Decoder decoder(frontend::kReceive_Frame_Size);
    for (std::int64_t now = 0; static_cast<int>(out.frames.size()) < k_Recorded_Frames;
         now += engine_bench::k_Fastest_Period_Ms) {
        for (const auto& frame : frontend::Decode_All(decoder, model.Advance(now)).frames) {
            if (frame.size() > 2 && frame[2] == frontend::Id(frontend::Reply::CHANNEL_DATA)) {
                out.frames.push_back(frontend::Parse_Channel_Data(frame, out.enabled));
            }
        }
    }
    return out;
}

using Frame_Source = engine_testing::Frame_Source;

}  // namespace engine_bench
