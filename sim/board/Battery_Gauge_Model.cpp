/*
 * Simulates a battery and its gauge as one charge in ampere-hours plus a 24-byte register file.
 * Advance integrates the battery current into that charge, feeds the same flow to the charge
 * counter, and refreshes the voltage and current registers when the mode calls for it. Write and
 * Read move bytes through a shared pointer that persists between transfers, and a control write
 * can trigger a conversion itself. The first Advance only sets the time base, so charge starts to
 * flow from the second call.
 */
#include "sim/board/Battery_Gauge_Model.h"

#include <algorithm>
#include <cmath>

namespace board {

namespace {

constexpr double kVoltage_Full_Scale = 23.6;
constexpr double kCurrent_Sense_Full_Scale_V = 0.060;
constexpr double kCharge_LSB_Ah = 0.34e-3;  // at 50 mOhm and the largest prescaler
constexpr std::int64_t kScan_Period_Ms = 1000;

enum Adc_Mode : std::uint8_t { kSleep = 0, kManual = 1, kScan = 2, kAutomatic = 3 };

// Read-only addresses and those past the register file give false; Write_Register then drops the
// byte, though the transfer still succeeds and the pointer moves on.
bool Writable(std::uint8_t address) {
    switch (address) {
        case 0x00:
        case 0x08:
        case 0x09:
        case 0x0E:
        case 0x0F:
        case 0x14:
        case 0x15: return false;
        default: return address < Battery_Gauge_Model::kRegister_Count;
    }
}

}  // namespace

// The counter starts at the power-on value 0x7FFF, not at state_of_charge; Set_State_Of_Charge is
// what ties the two together.
Battery_Gauge_Model::Battery_Gauge_Model(const Battery_Parameters& parameters, double state_of_charge)
    : parameters_(parameters), charge_ah_(std::clamp(state_of_charge, 0.0, 1.0) * parameters.capacity_ah) {
    Power_On();
}

void Battery_Gauge_Model::Power_On() {
    regs_.fill(0);
    regs_[kStatus] = 0x01;  // undervoltage lockout: the register contents are fresh
    regs_[kControl] = kPower_On_Control;
    Set_Word(kCharge_MSB, 0x7FFF);
    Set_Word(0x04, 0xFFFF);  // charge thresholds
    Set_Word(0x06, 0x0000);
    Set_Word(0x0A, 0xFFFF);  // voltage thresholds
    Set_Word(kCurrent_MSB, 0x7FFF);
    Set_Word(0x10, 0xFFFF);  // current thresholds
    regs_[0x16] = 0xFF;      // temperature thresholds
    pointer_ = 0;
    counts_pending_ = 0.0;
}

void Battery_Gauge_Model::Set_Battery_Connected(bool connected) {
    // Power_On runs only on the change from absent to present, so a repeated true keeps the
    // registers. The battery's charge survives removal.
    if (connected && !battery_) {
        Power_On();
    }
    battery_ = connected;
}

void Battery_Gauge_Model::Set_State_Of_Charge(double fraction) {
    charge_ah_ = std::clamp(fraction, 0.0, 1.0) * parameters_.capacity_ah;
    // The bench sets the charge the gauge measures: a running counter takes it, or the gauge would
    // go on telling the battery's old charge for ever (it only ever adds what flows).
    if (battery_ && !Shut_Down()) {
        // The leftover fraction belongs to the old charge and would skew the new count.
        counts_pending_ = 0.0;
        Set_Word(kCharge_MSB, static_cast<std::uint16_t>(
                                  std::clamp(std::round(charge_ah_ / Charge_Per_Count()), 0.0, 65535.0)));
    }
}

void Battery_Gauge_Model::Count_Charge(double ampere_hours) {
    counts_pending_ += ampere_hours / Charge_Per_Count();
    // Truncation works for both directions: -1.25 pending counts move the register by -1 and leave
    // -0.25 for the next call, so small steps are not lost.
    double whole = std::trunc(counts_pending_);
    counts_pending_ -= whole;
    long long acr = static_cast<long long>(Word(kCharge_MSB)) + static_cast<long long>(whole);
    if (acr > 0xFFFF || acr < 0) {
        regs_[kStatus] |= kCharge_Overflow;
        // The double modulo keeps negatives in range: -1 becomes 65535, and 65536 becomes 0.
        acr = ((acr % 0x10000) + 0x10000) % 0x10000;
    }
    Set_Word(kCharge_MSB, static_cast<std::uint16_t>(acr));
}

void Battery_Gauge_Model::Set_Battery_Voltage(double volts) {
    // Linear inverse of Battery_Voltage: with the defaults, 7.2 V gives (7.2 - 6.0) / 2.4 = 0.5.
    // Voltages outside the range are clamped by Set_State_Of_Charge.
    Set_State_Of_Charge((volts - parameters_.empty_volts) /
                        (parameters_.full_volts - parameters_.empty_volts));
}

double Battery_Gauge_Model::Battery_Voltage() const {
    if (!battery_) {
        return 0.0;
    }
    return parameters_.empty_volts + (parameters_.full_volts - parameters_.empty_volts) * State_Of_Charge();
}

double Battery_Gauge_Model::Battery_Current() const {
    if (!battery_) {
        return 0.0;
    }
    if (adapter_) {
        return charge_ah_ < parameters_.capacity_ah ? parameters_.charge_current_a : 0.0;
    }
    return charge_ah_ > 0.0 ? -parameters_.load_current_a : 0.0;
}

std::uint8_t Battery_Gauge_Model::Charger_Status_Level() const {
    return adapter_ && battery_ && charge_ah_ >= parameters_.capacity_ah ? 1 : 0;
}

std::uint16_t Battery_Gauge_Model::Voltage_Code(double volts) {
    return static_cast<std::uint16_t>(
        std::clamp(std::round(volts / kVoltage_Full_Scale * 65535.0), 0.0, 65535.0));
}

std::uint16_t Battery_Gauge_Model::Current_Code(double amperes, double sense_ohm) {
    double full_scale_a = kCurrent_Sense_Full_Scale_V / sense_ohm;
    // Zero current sits at 32767 and discharge falls below it: -0.5 A at 0.056 ohm is 32767 -
    // 15291.27, rounded to 17476.
    return static_cast<std::uint16_t>(
        std::clamp(std::round(32767.0 + amperes / full_scale_a * 32767.0), 0.0, 65535.0));
}

double Battery_Gauge_Model::Charge_Per_Count() const {
    int code = (regs_[kControl] >> 3) & 0x07;
    // Codes 6 and 7 both give 4096. The power-on control 0x3C holds code 7, so a count is 0.34 mAh
    // * 0.050 / 0.056, about 0.304 mAh.
    double prescaler = std::pow(4.0, std::min(code, 6));
    return kCharge_LSB_Ah * (0.050 / parameters_.sense_ohm) * prescaler / 4096.0;
}

std::uint16_t Battery_Gauge_Model::Word(std::uint8_t msb) const {
    return static_cast<std::uint16_t>((regs_[msb] << 8) | regs_[msb + 1u]);
}

void Battery_Gauge_Model::Set_Word(std::uint8_t msb, std::uint16_t value) {
    regs_[msb] = static_cast<std::uint8_t>(value >> 8);
    regs_[msb + 1u] = static_cast<std::uint8_t>(value);
}

std::uint8_t Battery_Gauge_Model::Register(std::uint8_t address) const {
    return address < kRegister_Count ? regs_[address] : 0;
}

void Battery_Gauge_Model::Convert() {
    Set_Word(kVoltage_MSB, Voltage_Code(Battery_Voltage()));
    Set_Word(kCurrent_MSB, Current_Code(Battery_Current(), parameters_.sense_ohm));
}

void Battery_Gauge_Model::Write_Register(std::uint8_t address, std::uint8_t value) {
    if (!Writable(address)) {
        return;
    }
    // Stored before the checks below, because Shut_Down and Adc_Mode must see the new control
    // value.
    regs_[address] = value;
    if (address != kControl || Shut_Down()) {
        return;
    }
    // A new mode converts at once: the battery monitor reads the voltage 100 ms after setting scan
    // mode.
    switch (Adc_Mode()) {
        case kManual:
            Convert();
            regs_[kControl] &= 0x3F;  // a manual conversion drops back to sleep
            break;
        case kScan:
        case kAutomatic:
            Convert();
            next_scan_ms_ = last_ms_.value_or(0) + kScan_Period_Ms;
            break;
        default: break;
    }
}

bool Battery_Gauge_Model::Write(std::span<const std::uint8_t> bytes) {
    if (!battery_ || transfer_fault_) {
        return false;
    }
    if (bytes.empty()) {
        return true;
    }
    pointer_ = bytes[0];
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        Write_Register(pointer_, bytes[i]);
        // Advances even after a refused byte, so later bytes keep their addresses; being 8 bits
        // wide, it wraps from 255 to 0.
        ++pointer_;
    }
    return true;
}

bool Battery_Gauge_Model::Read(std::span<std::uint8_t> out) {
    if (!battery_ || transfer_fault_) {
        return false;
    }
    for (std::uint8_t& b : out) {
        b = Register(pointer_);
        if (pointer_ == kStatus) {
            // Alerts clear once read; the byte read still shows them.
            regs_[kStatus] &= static_cast<std::uint8_t>(~(kCharge_Overflow | 0x01));
        }
        ++pointer_;
    }
    return true;
}

void Battery_Gauge_Model::Advance(std::int64_t now_ms) {
    if (!last_ms_) {
        last_ms_ = now_ms;
        next_scan_ms_ = now_ms + kScan_Period_Ms;
        return;
    }
    // Repeated or backward times are ignored, so no interval is counted twice.
    if (now_ms <= *last_ms_) {
        return;
    }
    double hours = static_cast<double>(now_ms - *last_ms_) / 3600000.0;
    last_ms_ = now_ms;
    // Sampled once, before the charge changes, and held for the whole interval; a long step
    // therefore uses the current from its start.
    double current = Battery_Current();
    charge_ah_ = std::clamp(charge_ah_ + current * hours, 0.0, parameters_.capacity_ah);
    // Shutdown stops the counter and conversions, while the battery charge above has already
    // moved.
    if (!battery_ || Shut_Down()) {
        return;
    }

    Count_Charge(current * hours);

    if (Adc_Mode() == kAutomatic || (Adc_Mode() == kScan && now_ms >= next_scan_ms_)) {
        Convert();
        // Steps past now_ms in whole periods: if a scan was due at 1000 and now_ms is 3500, one
        // conversion is made and the next is due at 4000.
        while (next_scan_ms_ <= now_ms) {
            next_scan_ms_ += kScan_Period_Ms;
        }
    }
}

}  // namespace board
