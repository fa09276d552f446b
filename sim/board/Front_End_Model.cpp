/*
 * Plays the measuring front end on the other side of the engine's link: it takes command bytes,
 * answers them, and produces channel-data frames as simulated time advances. Bytes run through
 * Receive, Handle_Command and Answer, where a chain of handlers each take or pass on the command,
 * and both replies and samples leave through Wire, the place where transmission faults are
 * applied. Samples flow from a scenario through Electrical, which gives terminal values, to
 * Analog_Codes, which applies the calibration held here. Sampling needs a start command and a
 * configuration, in either order. Time comes from the caller, so Receive and Advance should be
 * given times from one clock that does not run backwards.
 */
#include "sim/board/Front_End_Model.h"

#include <algorithm>
#include <cmath>

namespace board {

using frontend::Command;
using frontend::Front_End_Frame;
using frontend::Id;
using frontend::Input_Entry;

namespace {

constexpr std::size_t kReply_Capacity = frontend::kReceive_Frame_Size;
constexpr double kShunt_Ohm = 50.0;
constexpr double kOpen_Circuit_Ohm = 1e12;

// Consulted only in the default branch of Answer_Calibration, so a command taken by an earlier
// handler or by a case of its own never gets this far, even if its number falls in one of these
// ranges.
bool Is_Acknowledged_Calibration(std::uint8_t id) {
    return (id >= 18 && id <= 28) || id == 42 || id == 43 || id == 51 || id == 52 || (id >= 54 && id <= 57);
}

}  // namespace

const char* Quantity_Name(Sensor_Kind kind) {
    switch (kind) {
        case Sensor_Kind::Thermocouple:
        case Sensor_Kind::RTD:
        case Sensor_Kind::Thermistor: return "temperature";
        case Sensor_Kind::Voltage: return "voltage";
        case Sensor_Kind::Current: return "current";
        case Sensor_Kind::Bridge: return "ratio";
        case Sensor_Kind::Pulses: return "frequency";
        case Sensor_Kind::Resistance: return "resistance";
    }
    return "value";
}

// Starts from the same calibration that LOAD_FACTORY_DEFAULT_COMMAND restores later.
Front_End_Model::Front_End_Model(const Sensor_Physics& physics)
    : physics_(physics), calibration_(Default_Board_Calibration()) {}

// Drops the configuration and sampling state and leaves the loader and powered-off states.
// Scenarios, temperatures, fault, calibration, identity and coulomb count survive. The decoder is
// reset too, or half a command received before would be joined to the first bytes after.
void Front_End_Model::Reset() {
    config_.reset();
    running_ = false;
    in_loader_ = false;
    powered_off_ = false;
    decoder_.Reset();
}

// A channel outside the input range is ignored, here and in Clear_Input.
void Front_End_Model::Set_Input(int channel, const Input_Scenario& scenario) {
    if (channel >= 0 && channel < frontend::kInputs) {
        inputs_[static_cast<std::size_t>(channel)] = scenario;
    }
}

void Front_End_Model::Clear_Input(int channel) {
    if (channel >= 0 && channel < frontend::kInputs) {
        inputs_[static_cast<std::size_t>(channel)].reset();
    }
}

const std::optional<Input_Scenario>& Front_End_Model::Input(int channel) const {
    // Static because the function returns a reference: a local empty value would be gone by the
    // time the caller looked at it.
    static const std::optional<Input_Scenario> kNone;
    if (channel < 0 || channel >= frontend::kInputs) {
        return kNone;
    }
    return inputs_[static_cast<std::size_t>(channel)];
}

void Front_End_Model::Set_Cold_Junction(const Signal& celsius, std::int64_t start_ms) {
    cold_junction_ = {celsius, start_ms};
}

void Front_End_Model::Set_Board_Temperature(const Signal& celsius, std::int64_t start_ms) {
    board_temperature_ = {celsius, start_ms};
}

void Front_End_Model::Set_Battery_Temperature(const Signal& celsius, std::int64_t start_ms) {
    battery_temperature_ = {celsius, start_ms};
}

// Zero is the status sent when there is no fault, so a requested wrong status of 0 becomes 1 to
// stay distinguishable.
void Front_End_Model::Set_Fault(Front_End_Fault fault, std::uint8_t wrong_status) {
    fault_ = fault;
    wrong_status_ = wrong_status == 0 ? 1 : wrong_status;
}

// Finds the channel whose scenario an entry measures, which for paired kinds may be the neighbour
// of the entry's own input.
int Front_End_Model::Scenario_Input(const Input_Entry& entry) const {
    if (!Uses_Input_Pair(entry)) {
        return entry.input;
    }
    // One sensor spans both terminals of the pair: it is described on either input, the first
    // when both carry one.
    int first = entry.input - entry.input % 2;
    // For input 5 the pair is 4 and 5: channel 4 is used if it has a scenario, otherwise 5. When
    // both are empty the result is 5, and Electrical then reports an open circuit.
    return Input(first) ? first : first + 1;
}

// Begins with an open circuit and lets the sensor kind overwrite just the field it drives. A
// sensor that does not suit the configured input type therefore reads as nothing attached: a
// voltage source on an RTD input still shows the open-circuit resistance.
Input_Electrical Front_End_Model::Electrical(int channel, std::int64_t now_ms) const {
    Input_Electrical e;
    e.cold_junction_c = cold_junction_.At(now_ms);
    e.resistance_ohm = kOpen_Circuit_Ohm;
    const auto& scenario = Input(channel);
    if (!scenario) {
        return e;
    }
    double q = scenario->Quantity(now_ms);
    const Sensor& sensor = scenario->sensor;
    switch (sensor.kind) {
        // With the measuring junction at the same temperature as the terminals the two EMFs cancel
        // and the input sees 0 mV.
        case Sensor_Kind::Thermocouple:
            // The terminals are the reference junction: the front end sees the difference.
            e.terminal_mV = physics_.Thermocouple_EMF_mV(sensor.thermocouple_type, q) -
                            physics_.Thermocouple_EMF_mV(sensor.thermocouple_type, e.cold_junction_c);
            break;
        case Sensor_Kind::RTD:
            e.resistance_ohm = physics_.RTD_Resistance(sensor.nominal_ohm, sensor.alpha, q);
            break;
        case Sensor_Kind::Thermistor:
            e.resistance_ohm = physics_.Thermistor_Resistance(sensor.nominal_ohm, q);
            break;
        case Sensor_Kind::Voltage: e.terminal_mV = q * 1000.0; break;
        // The quantity is in amperes: 0.02 A over 50 ohm is 1 V, so 1000 mV.
        case Sensor_Kind::Current: e.terminal_mV = q * kShunt_Ohm * 1000.0; break;
        case Sensor_Kind::Bridge: e.bridge_mV_per_V = q; break;
        case Sensor_Kind::Resistance: e.resistance_ohm = q; break;
        // Leaves the terminals open; Counter_Value reads the pulse rate from the scenario itself.
        case Sensor_Kind::Pulses: break;
    }
    return e;
}

// The decoder keeps its state between calls, so a command may arrive split over several of them.
// Several commands in one call are answered in order, their replies joined.
std::vector<std::uint8_t> Front_End_Model::Receive(std::span<const std::uint8_t> wire, std::int64_t now_ms) {
    std::vector<std::uint8_t> out;
    for (std::uint8_t b : wire) {
        switch (decoder_.Push(b)) {
            case frontend::Frame_Decoder::Status::Frame_Ready: {
                auto frame = decoder_.Frame();
                std::vector<std::uint8_t> command(frame.begin(), frame.end());
                auto reply = Handle_Command(command, now_ms);
                out.insert(out.end(), reply.begin(), reply.end());
                break;
            }
            case frontend::Frame_Decoder::Status::Error: ++rejected_; break;
            case frontend::Frame_Decoder::Status::Need_More: break;
        }
    }
    return out;
}

// Takes one frame already freed of its wire encoding. Faults act on the way out in Wire, so a
// silent front end still carries out the command.
std::vector<std::uint8_t> Front_End_Model::Handle_Command(std::span<const std::uint8_t> frame,
                                                          std::int64_t now_ms) {
    return Wire(Answer(frame, now_ms));
}

Front_End_Frame Front_End_Model::Status(std::uint8_t id) const {
    return frontend::Encode_Status_Reply(id, fault_ == Front_End_Fault::Wrong_Status ? wrong_status_ : 0);
}

std::vector<Front_End_Frame> Front_End_Model::Answer(std::span<const std::uint8_t> frame,
                                                     std::int64_t now_ms) {
    // Powered off, or running its bootstrap loader (which listens on its serial line only), the
    // front end hears nothing on I2C.
    if (powered_off_ || in_loader_) {
        return {};
    }
    // Byte 0 holds the length of the whole frame and byte 2 the command id; the size test comes
    // first so that both can be read.
    if (frame.size() < frontend::kHeader_Size || frame[0] != frame.size()) {
        ++rejected_;
        return {};
    }
    std::uint8_t id = frame[2];
    auto info = frontend::Find_Command(id);
    // A listed length of 0 means the command may have any length; otherwise the frame must match
    // it exactly.
    if (!info || (info->length != 0 && info->length != frame.size())) {
        ++rejected_;
        return {};
    }

    std::vector<Front_End_Frame> replies;
    // Each handler returns true once it has taken the command, which stops the chain.
    // Answer_Calibration comes last and receives whatever the others passed on.
    if (!Answer_Acquisition(id, frame, now_ms, replies) && !Answer_Identity(id, frame, replies) &&
        !Answer_Temperature(id, now_ms, replies) && !Answer_Power(id)) {
        Answer_Calibration(id, frame, now_ms, replies);
    }
    return replies;
}

// True means that the command belongs here, not that it succeeded: a refused configuration also
// returns true, so that no later handler sees it.
bool Front_End_Model::Answer_Acquisition(std::uint8_t id, std::span<const std::uint8_t> frame,
                                         std::int64_t now_ms, std::vector<Front_End_Frame>& replies) {
    switch (static_cast<Command>(id)) {
        case Command::DIAGNOSTICS: replies.push_back(Status(id)); return true;
        case Command::WRITE_CONFIG: {
            auto config = frontend::Decode_Write_Config(frame);
            // A period of 0 must not get through: Apply_Configuration divides by it, and the loop
            // in Advance would never move past the sample due.
            if (!config || config->period_ms == 0) {
                ++rejected_;
                return true;
            }
            Apply_Configuration(*config, now_ms);
            return true;
        }
        case Command::START_MSP_DATA_ACQ:
            // Asks for a configuration but starts running all the same; the configuration that
            // follows then sets the schedule in Apply_Configuration.
            if (!config_) {
                replies.push_back(Front_End_Frame(Id(frontend::Reply::CONFIG_REQUEST), kReply_Capacity));
            }
            // A repeated start leaves the schedule and the pulse counts of a running acquisition
            // alone.
            if (!running_) {
                running_ = true;
                Restart_Sampling(now_ms);
            }
            return true;
        case Command::STOP_MSP_DATA_ACQ: running_ = false; return true;
        default: return false;
    }
}

// Writes of the serial number, firmware version and model number are acknowledged with a status;
// those of the coulomb count and hardware version send nothing back.
bool Front_End_Model::Answer_Identity(std::uint8_t id, std::span<const std::uint8_t> frame,
                                      std::vector<Front_End_Frame>& replies) {
    switch (static_cast<Command>(id)) {
        case Command::READ_COULOMB_COUNT_COMMAND:
            replies.push_back(frontend::Encode_Coulomb_Reply(coulomb_count_));
            return true;
        case Command::WRITE_COULOMB_COUNT_COMMAND:
            // A frame that cannot be decoded leaves the count as it was.
            coulomb_count_ = frontend::Decode_Write_Coulomb(frame).value_or(coulomb_count_);
            return true;
        case Command::WRITE_BOARD_SERIAL_NUM_COMMAND:
            identity_.serial_number = frontend::Decode_Calibration_Command(frame)->value;
            replies.push_back(Status(id));
            return true;
        case Command::READ_BOARD_SERIAL_NUM_COMMAND:
            replies.push_back(frontend::Encode_Serial_Number_Reply(identity_.serial_number));
            return true;
        case Command::WRITE_HARDWARE_VERSION_COMMAND:
            identity_.hardware_version_bytes = *frontend::Decode_Write_Hardware_Version(frame);
            return true;
        case Command::READ_HARDWARE_VERSION_COMMAND:
            replies.push_back(frontend::Encode_Hardware_Version_Reply(identity_.hardware_version));
            return true;
        case Command::WRITE_FIRMWARE_VERSION_COMMAND:
            identity_.firmware_version = *frontend::Decode_Write_Firmware_Version(frame);
            replies.push_back(Status(id));
            return true;
        case Command::READ_FIRMWARE_VERSION_COMMAND:
            replies.push_back(frontend::Encode_Firmware_Version_Reply(identity_.firmware_version));
            return true;
        case Command::WRITE_PRODUCT_MODEL_COMMAND:
            identity_.model_number =
                static_cast<std::uint8_t>(frontend::Decode_Calibration_Command(frame)->value);
            replies.push_back(Status(id));
            return true;
        case Command::READ_PRODUCT_MODEL_COMMAND:
            replies.push_back(frontend::Encode_Product_Model_Reply(identity_.model_number));
            return true;
        default: return false;
    }
}

bool Front_End_Model::Answer_Temperature(std::uint8_t id, std::int64_t now_ms,
                                         std::vector<Front_End_Frame>& replies) {
    switch (static_cast<Command>(id)) {
        case Command::READ_BOARD_TEMPERATURE_COMMAND:
            replies.push_back(frontend::Encode_Board_Temperature_Reply(
                Board_Temperature_Code(board_temperature_.At(now_ms))));
            return true;
        case Command::READ_BATTERY_TEMPERATURE_COMMAND: {
            // The battery temperature travels as the resistance of a 10 kohm thermistor, not in
            // degrees. The clamp keeps the rounded ohms within the 16-bit reply, so a very cold
            // battery reads 65535 at most.
            double ohm = physics_.Thermistor_Resistance(10000.0, battery_temperature_.At(now_ms));
            replies.push_back(frontend::Encode_Battery_Temperature_Reply(
                static_cast<std::uint16_t>(std::clamp(std::round(ohm), 0.0, 65535.0))));
            return true;
        }
        default: return false;
    }
}

// Neither command is answered. Afterwards Answer and Advance both return nothing until Reset
// clears the state.
bool Front_End_Model::Answer_Power(std::uint8_t id) {
    switch (static_cast<Command>(id)) {
        case Command::BSL_ENTRY_COMMAND:
            running_ = false;
            in_loader_ = true;
            return true;
        case Command::POWER_OFF_COMMAND:
            running_ = false;
            powered_off_ = true;
            return true;
        default: return false;
    }
}

void Front_End_Model::Answer_Calibration(std::uint8_t id, std::span<const std::uint8_t> frame,
                                         std::int64_t now_ms, std::vector<Front_End_Frame>& replies) {
    switch (static_cast<Command>(id)) {
        case Command::CALIB_COLD_JUNCTION_COMMAND: {
            auto input = static_cast<std::uint8_t>(frontend::Decode_Calibration_Command(frame)->value);
            // Only the channel measured is limited to the last analog input; the reply carries the
            // input number as it was received.
            int channel = std::min<int>(input, frontend::kAnalog_Inputs - 1);
            auto codes = Cold_Junction_Calibration_Codes(input, Electrical(channel, now_ms), calibration_);
            replies.push_back(
                frontend::Encode_Cold_Junction_Reply(codes.cold_junction, input, codes.thermocouple));
            break;
        }
        case Command::SET_CJC_OFFSET_SENSOR1: {
            auto offset = frontend::Decode_Set_CJC_Offset(frame);
            if (offset && offset->input < frontend::kAnalog_Inputs) {
                // 162 is the place from which the cold-junction reading takes its offset, so the
                // two must change together. An offset of 0.5 makes a 25.0 degree terminal block
                // read 24.5, which the engine's addition brings back to 25.0.
                calibration_[162u + offset->input] = offset->offset;
            }
            replies.push_back(Status(id));
            break;
        }
        case Command::SET_CJC_OFFSET_SENSOR2: replies.push_back(Status(id)); break;
        // Sends no reply, and also discards the cold-junction offsets stored since.
        case Command::LOAD_FACTORY_DEFAULT_COMMAND: calibration_ = Default_Board_Calibration(); break;
        default:
            // Tested before the read-backs, so an id known to both gets a status and not a block.
            if (Is_Acknowledged_Calibration(id)) {
                replies.push_back(Status(id));
            } else if (frontend::Find_Read_Back(id)) {
                replies.push_back(frontend::Encode_Calibration_Block(id, calibration_));
            }
            break;
    }
}

void Front_End_Model::Apply_Configuration(const frontend::Write_Config& config, std::int64_t now_ms) {
    const std::optional<frontend::Write_Config> before = config_;
    config_ = config;
    // While stopped the configuration is merely kept; the next start command sets the schedule
    // from it.
    if (!running_) return;
    // Acquisition was started without a configuration, so no sample was due yet and the schedule
    // begins now.
    if (!before) {
        Restart_Sampling(now_ms);
        return;
    }
    // A configuration never moves the sampling schedule: the same one changes nothing, and other
    // inputs are measured from the sample already due. A new period starts at the last sample
    // taken, the boundary between the two rates, on the first of its own steps still ahead.
    if (before->period_ms == config.period_ms) return;
    std::int64_t next = last_sample_ms_ + config.period_ms;
    // With the last sample at 1000, a new period of 250 and the time now 1600, next is 1250; one
    // whole step of 250 plus one more gives 1750. A next equal to now also moves one step on, so
    // the result always lies ahead and Advance has no backlog to send.
    if (next <= now_ms) next += (now_ms - next) / config.period_ms * config.period_ms + config.period_ms;
    next_sample_ms_ = next;
}

// The first sample falls one full period after now, and pulse counting begins at zero. Without a
// configuration the period is 0, which does no harm because Advance returns early until one
// arrives and restarts the schedule.
void Front_End_Model::Restart_Sampling(std::int64_t now_ms) {
    std::uint32_t period = config_ ? config_->period_ms : 0;
    next_sample_ms_ = now_ms + period;
    last_sample_ms_ = now_ms;
    pulses_.fill(0.0);
    pulses_sent_.fill(0);
}

// Changes the running totals, so it is to be called once per input and sample, before Sample moves
// last_sample_ms_. At a steady 2.5 Hz and a 1 s period the total goes 2.5, 5.0 and the pulses
// reported are 2, then 3. The entry's input must be a counter input, since the array index is its
// distance from the first one.
std::int32_t Front_End_Model::Counter_Value(const Input_Entry& entry, std::int64_t at_ms) {
    std::size_t i = entry.input - static_cast<std::size_t>(frontend::kAnalog_Inputs);
    const auto& scenario = Input(entry.input);
    // A missing scenario or another kind of sensor counts as no pulses, and a negative rate as
    // zero, so the total never falls.
    auto rate = [&](std::int64_t t) {
        return scenario && scenario->sensor.kind == Sensor_Kind::Pulses ? std::max(0.0, scenario->Quantity(t))
                                                                        : 0.0;
    };
    // Pulses of the period, by the trapezoid rule over the rate; whole pulses only, the fraction
    // carried into the next period.
    pulses_[i] +=
        (rate(last_sample_ms_) + rate(at_ms)) / 2.0 * static_cast<double>(at_ms - last_sample_ms_) / 1000.0;
    auto whole = static_cast<std::int64_t>(std::floor(pulses_[i]));
    auto in_period =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(whole - pulses_sent_[i], 0, INT32_MAX));
    // The full count is marked as sent even when the clamp cut the reported value, so an excess is
    // not carried over.
    pulses_sent_[i] = whole;
    // Frequency inputs report the rate (Hz, or pulses per second before the engine's scale
    // factor); totalisers and resettable counters the pulses counted in the period.
    if (entry.sensor_type == 0) {
        // The rate at the sample instant, not the mean over the period; the 2.0e9 limit keeps it
        // within 32 bits.
        return static_cast<std::int32_t>(std::lround(std::min(rate(at_ms), 2.0e9)));
    }
    return in_period;
}

// Needs a configuration to be present. Entries go into the frame in order of input number,
// whatever their order in the configuration.
Front_End_Frame Front_End_Model::Sample(std::int64_t at_ms) {
    Front_End_Frame frame(Id(frontend::Reply::CHANNEL_DATA), kReply_Capacity);
    std::vector<const Input_Entry*> by_input(frontend::kInputs, nullptr);
    for (const auto& entry : config_->entries) {
        if (entry.input < frontend::kInputs) {
            by_input[entry.input] = &entry;  // a later entry for the same input wins
        }
    }
    for (int input = 0; input < frontend::kInputs; ++input) {
        const Input_Entry* entry = by_input[static_cast<std::size_t>(input)];
        if (entry == nullptr) {
            continue;
        }
        if (input < frontend::kAnalog_Inputs) {
            // One input may add several entries: a thermocouple sends its cold junction first,
            // then its own reading. A kind that is not measured adds none.
            for (std::int32_t code :
                 Analog_Codes(*entry, Electrical(Scenario_Input(*entry), at_ms), calibration_)) {
                frontend::Append_Analog_Entry(frame, entry->input, code);
            }
        } else if (entry->input_type == kCounter && entry->sensor_type <= 2) {
            frontend::Append_Counter_Entry(frame, entry->input, Counter_Value(*entry, at_ms));
        }
    }
    // Moved only after all inputs are done, because every counter integrates from the previous
    // sample to this one.
    last_sample_ms_ = at_ms;
    return frame;
}

// Each sample is taken at the time it was due, not at now_ms, so a late call yields the same
// readings. With a period of 100, the next sample due at 100 and now at 350, it measures 100, 200
// and 300 and leaves 400 due. The due times are appended to measured_ms, one per frame, even when
// a silent front end returns no bytes.
std::vector<std::uint8_t> Front_End_Model::Advance(std::int64_t now_ms,
                                                   std::vector<std::int64_t>* measured_ms) {
    if (!running_ || !config_ || powered_off_ || in_loader_) {
        return {};
    }
    std::vector<Front_End_Frame> frames;
    while (next_sample_ms_ <= now_ms) {
        // Bounds the work after a long gap: when more samples are due than the limit, the rest are
        // skipped and the schedule and pulse counts start again from now.
        if (static_cast<int>(frames.size()) == kMax_Frames_Per_Advance) {
            Restart_Sampling(now_ms);
            break;
        }
        frames.push_back(Sample(next_sample_ms_));
        if (measured_ms != nullptr) measured_ms->push_back(next_sample_ms_);
        next_sample_ms_ += config_->period_ms;
    }
    return Wire(frames);
}

std::vector<std::uint8_t> Front_End_Model::Wire(const std::vector<Front_End_Frame>& frames) const {
    std::vector<std::uint8_t> out;
    if (fault_ == Front_End_Fault::Silent) {
        return out;
    }
    for (const auto& frame : frames) {
        std::vector<std::uint8_t> bytes(frame.Bytes().begin(), frame.Bytes().end());
        if (fault_ == Front_End_Fault::Malformed_Frame) {
            // Raised before encoding, so the wrong value sits inside the frame, at the byte where
            // a command carries its length.
            ++bytes[0];
        }
        auto encoded = frontend::Encode_Frame(bytes);
        out.insert(out.end(), encoded.begin(), encoded.end());
    }
    return out;
}

}  // namespace board
