#pragma once

// The battery, its charger and the LTC2943 fuel gauge on I2C bus 2, as the board process answers
// them. The gauge is a register file with an auto-incrementing pointer: a write transfer sets the
// pointer (first byte) and writes the bytes after it, a read transfer reads from the pointer on.
// The battery is simple: a charge that the load drains and the charger refills while the power
// adapter is in, an open-circuit voltage linear in the state of charge.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace board {

struct Battery_Parameters {
    double capacity_ah = 4.8;  // two Li-ion cells in series
    double empty_volts = 6.0;
    double full_volts = 8.4;
    double charge_current_a = 1.0;  // constant-current charge until full
    double load_current_a = 0.5;    // drawn from the battery while the adapter is out
    double sense_ohm = 0.056;       // the gauge's sense resistor: 60 mV full scale = 1.0714 A
};

class Battery_Gauge_Model {
public:
    static constexpr std::uint8_t kAddress = 0x64;  // 7-bit I2C address
    // GPIO lines the battery side drives.
    static constexpr std::uint32_t kAdapter_Line = 11;         // 0 adapter connected, 1 not
    static constexpr std::uint32_t kCharger_Status_Line = 28;  // 1 charge complete (adapter in, full)

    // LTC2943 registers.
    enum Register_Address : std::uint8_t {
        kStatus = 0x00,
        kControl = 0x01,
        kCharge_MSB = 0x02,
        kCharge_LSB = 0x03,
        kVoltage_MSB = 0x08,
        kVoltage_LSB = 0x09,
        kCurrent_MSB = 0x0E,
        kCurrent_LSB = 0x0F,
        kRegister_Count = 0x18,
    };
    static constexpr std::uint8_t kPower_On_Control = 0x3C;
    static constexpr std::uint8_t kCharge_Overflow = 0x20;  // status bit 5

    explicit Battery_Gauge_Model(const Battery_Parameters& parameters = {}, double state_of_charge = 0.8);

    // I2C transfers addressed to the gauge; false when the gauge does not answer (no battery, or
    // the transfer-failure fault).
    [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes);
    [[nodiscard]] bool Read(std::span<std::uint8_t> out);

    // Moves the battery and the gauge's counter and converters on to `now_ms` (board time).
    void Advance(std::int64_t now_ms);

    void Set_Adapter_Connected(bool connected) { adapter_ = connected; }
    bool Adapter_Connected() const { return adapter_; }
    // Taking the battery out unpowers the gauge; putting one in powers it up in its power-on state.
    void Set_Battery_Connected(bool connected);
    bool Battery_Connected() const { return battery_; }
    // A new charge for the battery (a scenario's "battery charge"); a running gauge's counter then
    // holds that charge in its counts (the monitor's estimate from the voltage, made when the gauge
    // was powered, is replaced by what the bench says).
    void Set_State_Of_Charge(double fraction);
    double State_Of_Charge() const { return charge_ah_ / parameters_.capacity_ah; }
    // Sets the charge whose open-circuit voltage is `volts` (within the empty and full voltages).
    void Set_Battery_Voltage(double volts);
    void Set_Load_Current(double amperes) { parameters_.load_current_a = amperes; }
    void Set_Transfer_Fault(bool fail) { transfer_fault_ = fail; }
    bool Transfer_Fault() const { return transfer_fault_; }

    double Battery_Voltage() const;
    double Battery_Current() const;  // amperes, positive while charging

    std::uint8_t Adapter_Line_Level() const { return adapter_ ? 0 : 1; }
    std::uint8_t Charger_Status_Level() const;

    std::uint8_t Register(std::uint8_t address) const;
    // Charge per count of the accumulated-charge register at the current prescaler, ampere-hours.
    double Charge_Per_Count() const;

    // The converters' codes: 23.6 V over 65535; current around 32767, full scale 60 mV over the
    // sense resistor.
    static std::uint16_t Voltage_Code(double volts);
    static std::uint16_t Current_Code(double amperes, double sense_ohm);

private:
    void Power_On();
    void Convert();
    // Adds the charge to the accumulated-charge register at the present prescaler; running past
    // either end wraps and sets the overflow bit, as the chip does.
    void Count_Charge(double ampere_hours);
    void Write_Register(std::uint8_t address, std::uint8_t value);
    std::uint16_t Word(std::uint8_t msb) const;
    void Set_Word(std::uint8_t msb, std::uint16_t value);
    std::uint8_t Adc_Mode() const { return static_cast<std::uint8_t>(regs_[kControl] >> 6); }
    bool Shut_Down() const { return (regs_[kControl] & 0x01) != 0; }

    Battery_Parameters parameters_;
    double charge_ah_;
    bool adapter_ = false;
    bool battery_ = true;
    bool transfer_fault_ = false;

    std::array<std::uint8_t, kRegister_Count> regs_{};
    std::uint8_t pointer_ = 0;
    double counts_pending_ = 0.0;  // fraction of a count not yet in the register
    std::optional<std::int64_t> last_ms_;
    std::int64_t next_scan_ms_ = 0;
};

}  // namespace board
