// The battery monitor's side of the gauge: register reads and writes over "I2C2:" and the
// conversions of the gauge's readings.

#include <algorithm>
#include <cmath>

#include "ui/core/BattProcess.h"

bool BattProcess::I2C_Transfer(std::uint8_t* write_bytes, std::uint16_t write_length,
                               std::uint8_t* read_bytes, std::uint16_t read_length) {
    std::int32_t results[2] = {-1, -1};
    platform::I2C_Packet packets[2] = {
        {Gauge_Address, platform::I2C_Write, write_bytes, write_length, &results[0]},
        {Gauge_Address, platform::I2C_Read, read_bytes, read_length, &results[1]},
    };
    platform::I2C_Transfer_Block block{packets, read_bytes != nullptr ? 2 : 1};
    const bool sent =
        platform::Device_Io_Control(i2c_, platform::I2C_IOCTL_TRANSFER, &block, sizeof block, nullptr, 0);
    bool ok = sent && results[0] == platform::I2C_Result_Ok;
    if (read_bytes != nullptr) ok = ok && results[1] == platform::I2C_Result_Ok;
    b_I2C_Failed = ok ? 0 : 1;
    return ok;
}

std::int32_t BattProcess::Read_Register(std::uint8_t address, int bytes) {
    std::uint8_t pointer = address;
    std::uint8_t data[2] = {0, 0};
    if (!I2C_Transfer(&pointer, 1, data, 2)) return 0;
    return bytes == 1 ? data[0] : data[0] * 256 + data[1];
}

void BattProcess::Write_Register(std::uint8_t address, std::uint8_t value) {
    std::uint8_t bytes[2] = {address, value};
    (void)I2C_Transfer(bytes, 2, nullptr, 0);
}

void BattProcess::Set_Control(bool shut_down) {
    Write_Register(Control_Register, shut_down ? Control_Shut_Down : Control_Run);
}

void BattProcess::Check_Battery_Replaced() {
    b_Battery_Replaced = Read_Register(Control_Register, 1) == Control_Power_On ? 1 : 0;
}

void BattProcess::Read_Status() {
    // The accumulated charge ran over or under: the count no longer means anything.
    if ((Read_Register(Status_Register, 1) & 0x20) != 0) b_ACR_Overflow = 1;
}

std::int32_t BattProcess::Read_Charge_Count() { return Read_Register(Charge_MSB_Register); }

std::int32_t BattProcess::Read_Voltage(float& volts) {
    const std::int32_t raw = Read_Register(Voltage_Register);
    volts = Voltage_Of(raw);
    return raw;
}

float BattProcess::Read_Current() { return std::fabs(Current_Of(Read_Register(Current_Register))); }

void BattProcess::Write_Charge_Count(std::int32_t count) {
    Write_Register(Charge_MSB_Register, static_cast<std::uint8_t>((count >> 8) & 0xFF));
    Write_Register(Charge_LSB_Register, static_cast<std::uint8_t>(count & 0xFF));
}

void BattProcess::Write_Gauge(std::int32_t count) {
    Set_Control(true);
    Write_Charge_Count(count);
    Set_Control(false);
}

void BattProcess::Close_Gauge() {
    if (i2c_) (void)platform::Close_Device(i2c_);
}

float BattProcess::Voltage_Of(std::int32_t raw) {
    // The division in single precision, the product in double: the device's own rounding.
    const float fraction = static_cast<float>(raw) / 65535.0f;
    return static_cast<float>(static_cast<double>(fraction) * 23.6);
}

float BattProcess::Current_Of(std::int32_t raw) {
    const float fraction = (static_cast<float>(raw) - 32767.0f) / 32767.0f;
    return static_cast<float>(Current_Full_Scale_A * static_cast<double>(fraction));
}

std::int32_t BattProcess::Percentage_Of(std::int32_t count, std::int32_t full_count) {
    if (full_count <= 0) return 0;
    return static_cast<std::int32_t>(static_cast<float>(count) / static_cast<float>(full_count) * 100.0f);
}

std::int32_t BattProcess::Count_From_Voltage(float volts) {
    const auto percent =
        static_cast<std::int32_t>((static_cast<double>(volts) - Empty_Volts) / Volts_Per_Percent);
    const float ampere_hours = static_cast<float>(percent) * 48.0f / 1000.0f;
    const double count = static_cast<double>(ampere_hours) / Charge_Per_Count_Ah;
    // Below 6.0 V the estimate is negative and above 8.4 V it passes the full count; the gauge
    // takes 16 bits, so either would come back as a wrong charge.
    return static_cast<std::int32_t>(std::clamp(count, 0.0, static_cast<double>(Nominal_Full_Charge_Count)));
}
