#pragma once

// The simulated measurement front end (the MSP430 on I2C bus 1) as a pure state machine: command
// bytes in, reply bytes out, and channel-data frames when the caller advances its clock. It keeps
// the input configuration of `WRITE_CONFIG`, starts and stops acquisition, answers the identity,
// calibration and temperature requests, and measures the sensors of its input scenarios.
// No thread, bus or clock inside: the board process feeds it and carries its output.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/frontend/Front_End_Frame.h"
#include "common/frontend/Front_End_Payloads.h"
#include "sim/board/Front_End_Measurement.h"
#include "sim/board/Input_Scenario.h"
#include "sim/board/Sensor_Physics.h"

namespace board {

enum class Front_End_Fault : std::uint8_t {
    None,
    Silent,           // answers nothing and sends no data
    Wrong_Status,     // every status reply carries the fault status instead of 0
    Malformed_Frame,  // every frame goes out with a length byte one too large
};

// What the front end reports about itself; changed by the write commands or directly.
struct Device_Identity {
    std::int32_t serial_number = 21040017;
    std::int32_t hardware_version = 101;
    std::array<std::uint8_t, 6> hardware_version_bytes{1, 0, 1, 0, 1, 0};
    std::array<std::uint8_t, 4> firmware_version{1, 4, 0, 2};
    std::uint8_t model_number = 1;
};

class Front_End_Model {
public:
    // At most this many data frames come out of one `Advance`; a caller that fell further behind
    // loses the older samples, as a front end whose reader stalls does.
    static constexpr int kMax_Frames_Per_Advance = 1000;

    explicit Front_End_Model(const Sensor_Physics& physics);

    // Bytes the engine put on the bus (framed commands, any split); returns the framed replies.
    std::vector<std::uint8_t> Receive(std::span<const std::uint8_t> wire, std::int64_t now_ms);
    // One decoded command frame (length byte first); returns the framed replies.
    std::vector<std::uint8_t> Handle_Command(std::span<const std::uint8_t> frame, std::int64_t now_ms);
    // Framed channel-data frames of every sample period that ended at or before `now_ms`; with
    // `measured_ms`, the time each of them was measured, in order.
    std::vector<std::uint8_t> Advance(std::int64_t now_ms, std::vector<std::int64_t>* measured_ms = nullptr);

    // Power-on state: no configuration, acquisition stopped, out of the bootstrap loader and of
    // power-off. Identity, calibration and scenarios are kept (they live in the front end's flash
    // and in the world).
    void Reset();

    // Scenarios, by input (0-19), as the sensors are wired to the terminals: a sensor across the
    // inputs 2n and 2n + 1 of a two-input kind (thermistor, three- and four-wire RTD, bridge) is
    // described on either of them, the first when both carry one.
    void Set_Input(int input, const Input_Scenario& scenario);
    void Clear_Input(int input);
    const std::optional<Input_Scenario>& Input(int input) const;
    // Temperature of the terminal block (cold junction), of the board sensor and of the battery
    // thermistor, degC; their signals start at the given time.
    void Set_Cold_Junction(const Signal& celsius, std::int64_t start_ms);
    void Set_Board_Temperature(const Signal& celsius, std::int64_t start_ms);
    void Set_Battery_Temperature(const Signal& celsius, std::int64_t start_ms);

    void Set_Fault(Front_End_Fault fault, std::uint8_t wrong_status = 1);
    Front_End_Fault Fault() const { return fault_; }

    Device_Identity& Identity() { return identity_; }
    Calibration_Store& Calibration() { return calibration_; }
    std::uint16_t Coulomb_Count() const { return coulomb_count_; }
    void Set_Coulomb_Count(std::uint16_t count) { coulomb_count_ = count; }

    bool Running() const { return running_; }
    const std::optional<frontend::Write_Config>& Configuration() const { return config_; }
    bool In_Bootstrap_Loader() const { return in_loader_; }
    bool Powered_Off() const { return powered_off_; }
    // Command frames that were not understood (unknown id, wrong length, bad configuration) and
    // wire errors of the receive side.
    int Rejected_Commands() const { return rejected_; }

    // The electrical picture of one input's terminals at a time (exposed for tests and tools).
    Input_Electrical Electrical(int input, std::int64_t now_ms) const;
    // The input whose scenario feeds a configuration entry.
    int Scenario_Input(const frontend::Input_Entry& entry) const;

private:
    struct Timed_Signal {
        Signal signal;
        std::int64_t start_ms;
        double At(std::int64_t now_ms) const {
            return signal.Value(static_cast<double>(now_ms - start_ms) / 1000.0);
        }
    };

    std::vector<frontend::Front_End_Frame> Answer(std::span<const std::uint8_t> frame, std::int64_t now_ms);
    // One family of commands each; false when the id is none of theirs. The calibration family
    // takes what the others leave: the cold junction, the offsets, the factory values, and the
    // acknowledged writes and read-backs by their ids.
    bool Answer_Acquisition(std::uint8_t id, std::span<const std::uint8_t> frame, std::int64_t now_ms,
                            std::vector<frontend::Front_End_Frame>& replies);
    bool Answer_Identity(std::uint8_t id, std::span<const std::uint8_t> frame,
                         std::vector<frontend::Front_End_Frame>& replies);
    bool Answer_Temperature(std::uint8_t id, std::int64_t now_ms,
                            std::vector<frontend::Front_End_Frame>& replies);
    bool Answer_Power(std::uint8_t id);
    void Answer_Calibration(std::uint8_t id, std::span<const std::uint8_t> frame, std::int64_t now_ms,
                            std::vector<frontend::Front_End_Frame>& replies);
    frontend::Front_End_Frame Status(std::uint8_t id) const;
    void Apply_Configuration(const frontend::Write_Config& config, std::int64_t now_ms);
    void Restart_Sampling(std::int64_t now_ms);
    frontend::Front_End_Frame Sample(std::int64_t at_ms);
    std::int32_t Counter_Value(const frontend::Input_Entry& entry, std::int64_t at_ms);
    std::vector<std::uint8_t> Wire(const std::vector<frontend::Front_End_Frame>& frames) const;

    const Sensor_Physics& physics_;
    frontend::Frame_Decoder decoder_{frontend::kCommand_Frame_Capacity};
    std::array<std::optional<Input_Scenario>, frontend::kInputs> inputs_;
    Timed_Signal cold_junction_{Signal::Constant(25.0), 0};
    Timed_Signal board_temperature_{Signal::Constant(30.0), 0};
    Timed_Signal battery_temperature_{Signal::Constant(25.0), 0};

    Device_Identity identity_;
    Calibration_Store calibration_;
    std::uint16_t coulomb_count_ = 63248;

    std::optional<frontend::Write_Config> config_;
    bool running_ = false;
    bool in_loader_ = false;
    bool powered_off_ = false;
    std::int64_t next_sample_ms_ = 0;
    std::int64_t last_sample_ms_ = 0;
    // Counter inputs 16-19: pulses accumulated since sampling started, and those already sent.
    std::array<double, 4> pulses_{};
    std::array<std::int64_t, 4> pulses_sent_{};

    Front_End_Fault fault_ = Front_End_Fault::None;
    std::uint8_t wrong_status_ = 1;
    int rejected_ = 0;
};

}  // namespace board
