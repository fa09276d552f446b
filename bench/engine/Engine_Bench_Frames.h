#pragma once

// Channel-data frames of the board model for the bench list and scenarios, as the engine's link
// parses them, and a reading source that holds them as the link does (without its lock): what
// the conversion pass is fed in both engine benchmarks.

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include "acq_engine/engine/Sample_Processing.h"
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

// Readings per input, as the link keeps them, without its lock.
class Frame_Source final : public Reading_Source {
public:
    Frame_Source() { Load_Default_Calibration(calibration_); }

    void Store(const std::vector<frontend::Channel_Entry>& entries) {
        for (const auto& e : entries) {
            if (e.input < frontend::kAnalog_Inputs) {
                polarity_[e.input] = e.reading.polarity;
                if (e.reading.magnitude == 0) continue;
                Push(raw_[e.input], static_cast<float>(e.reading.magnitude));
            } else {
                Push(counts_[e.input - frontend::kAnalog_Inputs], static_cast<double>(e.count));
            }
        }
    }
    bool Pop_Raw_Value(int input, float& value) override {
        return input >= 0 && input < frontend::kAnalog_Inputs &&
               Pop(raw_[static_cast<std::size_t>(input)], value);
    }
    bool Pop_Counter_Value(int input, double& value) override {
        return input >= frontend::kAnalog_Inputs && input < frontend::kInputs &&
               Pop(counts_[static_cast<std::size_t>(input - frontend::kAnalog_Inputs)], value);
    }
    std::int32_t i32_Pending_Readings() const override { return pending_; }
    std::int32_t i32_Queued_Readings(int input) const override {
        if (input < 0 || input >= frontend::kAnalog_Inputs) return 0;
        const auto& ring = raw_[static_cast<std::size_t>(input)];
        return static_cast<std::int32_t>(ring.tail - ring.head);
    }
    std::int32_t i32_Reading_Polarity(int input) const override {
        return input >= 0 && input < frontend::kAnalog_Inputs ? polarity_[static_cast<std::size_t>(input)]
                                                              : 1;
    }
    Calibration_Values Calibration() const override { return calibration_.f_Values; }

private:
    // A frame holds at most a few readings of an input: a small ring is enough.
    template <typename T>
    struct Ring {
        std::array<T, 8> items{};
        std::uint32_t head = 0, tail = 0;
    };
    template <typename T>
    void Push(Ring<T>& ring, T value) {
        if (ring.tail - ring.head == ring.items.size()) return;
        ring.items[ring.tail++ % ring.items.size()] = value;
        ++pending_;
    }
    template <typename T>
    bool Pop(Ring<T>& ring, T& value) {
        if (ring.head == ring.tail) return false;
        value = ring.items[ring.head++ % ring.items.size()];
        --pending_;
        return true;
    }

    std::array<Ring<float>, frontend::kAnalog_Inputs> raw_{};
    std::array<Ring<double>, frontend::kInputs - frontend::kAnalog_Inputs> counts_{};
    std::array<std::int32_t, frontend::kAnalog_Inputs> polarity_{};
    std::int32_t pending_ = 0;
    Front_End_Calibration calibration_;
};

}  // namespace engine_bench
