#include "sim/board/Battery_Gauge_Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace board {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The battery monitor's way of reading a register: set the pointer, read two bytes.
std::optional<std::uint16_t> Read_Register(Battery_Gauge_Model& gauge, std::uint8_t address) {
    Bytes pointer = {address};
    std::array<std::uint8_t, 2> value{};
    if (!gauge.Write(pointer) || !gauge.Read(value)) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value[0] * 256 + value[1]);
}

bool Write_Register(Battery_Gauge_Model& gauge, std::uint8_t address, std::uint8_t value) {
    return gauge.Write(Bytes{address, value});
}

// The monitor writes a count with the analog section shut down, MSB first.
void Write_Count(Battery_Gauge_Model& gauge, int count) {
    ASSERT_TRUE(Write_Register(gauge, Battery_Gauge_Model::kControl, 0xA9));
    ASSERT_TRUE(
        Write_Register(gauge, Battery_Gauge_Model::kCharge_MSB, static_cast<std::uint8_t>(count >> 8)));
    ASSERT_TRUE(Write_Register(gauge, Battery_Gauge_Model::kCharge_LSB, static_cast<std::uint8_t>(count)));
    ASSERT_TRUE(Write_Register(gauge, Battery_Gauge_Model::kControl, 0xA8));
}

struct Worked_Value {
    std::uint16_t raw;
    double volts;
    int percent_of_voltage;  // p
    double ampere_hours;
    int count;
    int percent_shown;
};

// The monitor's estimate of the count from a voltage reading, in its own precisions.
Worked_Value Estimate(std::uint16_t raw) {
    auto volts = static_cast<float>(static_cast<double>(static_cast<float>(raw) / 65535.0f) * 23.6);
    auto p = static_cast<int>((static_cast<double>(volts) - 6.0) / 0.024);
    auto ah = static_cast<float>(static_cast<float>(p) * 48.0f / 1000.0f);
    auto count = static_cast<int>(static_cast<double>(ah) / 7.59e-5);
    auto shown = static_cast<int>(static_cast<float>(count) / 63248.0f * 100.0f);
    return {raw, volts, p, ah, count, shown};
}

TEST(Battery_Gauge, WorkedValuesOfAGaugeFoundAtItsPowerOnControlValue) {
    const Worked_Value table[] = {
        {20828, 7.5004, 62, 2.976, 39209, 61},
        {23327, 8.4004, 100, 4.8, 63241, 99},
        {23326, 8.39999, 99, 4.752, 62608, 98},
        {16661, 5.9998, 0, 0.0, 0, 0},
    };
    for (const auto& row : table) {
        EXPECT_EQ(Battery_Gauge_Model::Voltage_Code(row.volts), row.raw) << row.volts;
        Worked_Value got = Estimate(row.raw);
        EXPECT_NEAR(got.volts, row.volts, 5e-5) << row.raw;
        EXPECT_EQ(got.percent_of_voltage, row.percent_of_voltage) << row.raw;
        EXPECT_NEAR(got.ampere_hours, row.ampere_hours, 1e-6) << row.raw;
        EXPECT_EQ(got.count, row.count) << row.raw;
        EXPECT_EQ(got.percent_shown, row.percent_shown) << row.raw;

        // The gauge as the monitor meets it after a battery change: control at 0x3C; scan mode
        // gives the voltage; the estimated count written back reads back unchanged.
        Battery_Gauge_Model gauge;
        gauge.Set_Battery_Voltage(row.volts);
        gauge.Advance(0);
        EXPECT_EQ(Read_Register(gauge, Battery_Gauge_Model::kControl).value() >> 8, 0x3C);
        ASSERT_TRUE(Write_Register(gauge, Battery_Gauge_Model::kControl, 0xA8));
        gauge.Advance(100);
        if (row.volts >= 6.0 && row.volts <= 8.4) {  // the battery's own range
            EXPECT_EQ(Read_Register(gauge, Battery_Gauge_Model::kVoltage_MSB), row.raw) << row.volts;
        }
        Write_Count(gauge, got.count);
        EXPECT_EQ(Read_Register(gauge, Battery_Gauge_Model::kCharge_MSB), got.count);
        EXPECT_EQ(Read_Register(gauge, Battery_Gauge_Model::kControl).value() >> 8, 0xA8);
    }
}

TEST(Battery_Gauge, ChargePerCountAtTheMonitorsPrescalerMatchesItsConstant) {
    Battery_Gauge_Model gauge;
    ASSERT_TRUE(Write_Register(gauge, Battery_Gauge_Model::kControl, 0xA8));
    EXPECT_NEAR(gauge.Charge_Per_Count(), 7.589285714285715e-5, 1e-15);
}

TEST(Battery_Gauge, CountsChargeAndDischargeAndStopsWhileShutDown) {
    Battery_Parameters p;
    p.load_current_a = 0.89;
    Battery_Gauge_Model gauge(p, 0.5);
    gauge.Advance(0);
    Write_Count(gauge, 30000);
    // One hour on battery at 0.89 A: 0.89 Ah, about 11727 counts.
    gauge.Advance(3600 * 1000);
    int after_discharge = Read_Register(gauge, Battery_Gauge_Model::kCharge_MSB).value();
    EXPECT_NEAR(30000 - after_discharge, 0.89 / 7.589285714285715e-5, 1.0);
    EXPECT_NEAR(gauge.State_Of_Charge(), 0.5 - 0.89 / 4.8, 1e-9);
    auto current = Read_Register(gauge, Battery_Gauge_Model::kCurrent_MSB).value();
    EXPECT_NEAR(1.0714285714285714 * (current - 32767.0) / 32767.0, -0.89, 1e-4);

    gauge.Set_Adapter_Connected(true);
    gauge.Advance(2 * 3600 * 1000);
    int after_charge = Read_Register(gauge, Battery_Gauge_Model::kCharge_MSB).value();
    EXPECT_NEAR(after_charge - after_discharge, 1.0 / 7.589285714285715e-5, 1.0);

    ASSERT_TRUE(Write_Register(gauge, Battery_Gauge_Model::kControl, 0xA9));
    gauge.Advance(3 * 3600 * 1000);
    EXPECT_EQ(Read_Register(gauge, Battery_Gauge_Model::kCharge_MSB).value(), after_charge);
}

// A scenario that gives the battery a new charge sets the running counter to it: the monitor,
// which reads the counter and not the voltage, then shows the new charge.
TEST(Battery_Gauge, ANewChargeIsTheCountersCharge) {
    Battery_Gauge_Model gauge(Battery_Parameters{}, 0.8);
    gauge.Advance(0);
    const int full = static_cast<int>(4.8 / 7.589285714285715e-5);
    Write_Count(gauge, 12345);  // an estimate of the monitor's, not the battery's charge
    for (const double charge : {0.37, 0.0, 1.0}) {
        gauge.Set_State_Of_Charge(charge);
        const int count = Read_Register(gauge, Battery_Gauge_Model::kCharge_MSB).value();
        EXPECT_NEAR(count, charge * full, 1.0) << charge;
        EXPECT_FALSE((Read_Register(gauge, Battery_Gauge_Model::kStatus).value() >> 8) &
                     Battery_Gauge_Model::kCharge_Overflow)
            << charge;
    }
    // Shut down, the counter stands still whatever happens to the battery.
    ASSERT_TRUE(Write_Register(gauge, Battery_Gauge_Model::kControl, 0xA9));
    const int before = Read_Register(gauge, Battery_Gauge_Model::kCharge_MSB).value();
    gauge.Set_State_Of_Charge(0.5);
    EXPECT_EQ(Read_Register(gauge, Battery_Gauge_Model::kCharge_MSB).value(), before);
}

TEST(Battery_Gauge, CounterOverflowSetsTheStatusBitUntilRead) {
    Battery_Gauge_Model gauge(Battery_Parameters{}, 0.2);
    gauge.Advance(0);
    gauge.Set_Adapter_Connected(true);
    Write_Count(gauge, 0xFFF0);
    gauge.Advance(60 * 1000);  // 1 A for a minute: about 220 counts
    auto status = Read_Register(gauge, Battery_Gauge_Model::kStatus).value() >> 8;
    EXPECT_TRUE(status & Battery_Gauge_Model::kCharge_Overflow);
    EXPECT_LT(Read_Register(gauge, Battery_Gauge_Model::kCharge_MSB).value(), 0x100);
    status = Read_Register(gauge, Battery_Gauge_Model::kStatus).value() >> 8;
    EXPECT_FALSE(status & Battery_Gauge_Model::kCharge_Overflow);
}

TEST(Battery_Gauge, AdapterAndChargerLines) {
    Battery_Gauge_Model gauge(Battery_Parameters{}, 0.99);
    gauge.Advance(0);
    EXPECT_EQ(gauge.Adapter_Line_Level(), 1);
    EXPECT_EQ(gauge.Charger_Status_Level(), 0);
    gauge.Set_Adapter_Connected(true);
    EXPECT_EQ(gauge.Adapter_Line_Level(), 0);
    EXPECT_EQ(gauge.Charger_Status_Level(), 0);
    gauge.Advance(3600 * 1000);
    EXPECT_EQ(gauge.State_Of_Charge(), 1.0);
    EXPECT_EQ(gauge.Charger_Status_Level(), 1);
    EXPECT_EQ(gauge.Battery_Current(), 0.0);
}

TEST(Battery_Gauge, TransferFaultAndMissingBatteryFailEveryTransfer) {
    Battery_Gauge_Model gauge;
    gauge.Set_Transfer_Fault(true);
    EXPECT_FALSE(Read_Register(gauge, Battery_Gauge_Model::kVoltage_MSB));
    EXPECT_FALSE(Write_Register(gauge, Battery_Gauge_Model::kControl, 0xA8));
    gauge.Set_Transfer_Fault(false);
    ASSERT_TRUE(Write_Register(gauge, Battery_Gauge_Model::kControl, 0xA8));

    gauge.Set_Battery_Connected(false);
    EXPECT_FALSE(Read_Register(gauge, Battery_Gauge_Model::kCharge_MSB));
    EXPECT_EQ(gauge.Battery_Voltage(), 0.0);
    // A battery put back powers the gauge up afresh: the monitor sees a replaced battery.
    gauge.Set_Battery_Connected(true);
    EXPECT_EQ(Read_Register(gauge, Battery_Gauge_Model::kControl).value() >> 8, 0x3C);
    EXPECT_EQ(Read_Register(gauge, Battery_Gauge_Model::kCharge_MSB), 0x7FFF);
}

TEST(Battery_Gauge, ReadOnlyRegistersIgnoreWritesAndThePointerAutoIncrements) {
    Battery_Gauge_Model gauge;
    ASSERT_TRUE(gauge.Write(Bytes{Battery_Gauge_Model::kControl, 0xA8, 0x12, 0x34}));
    EXPECT_EQ(Read_Register(gauge, Battery_Gauge_Model::kCharge_MSB), 0x1234);
    auto before = Read_Register(gauge, Battery_Gauge_Model::kVoltage_MSB);
    ASSERT_TRUE(gauge.Write(Bytes{Battery_Gauge_Model::kVoltage_MSB, 0x00, 0x01}));
    EXPECT_EQ(Read_Register(gauge, Battery_Gauge_Model::kVoltage_MSB), before);
    // Reading at the status register returns status, then control.
    auto pair = Read_Register(gauge, Battery_Gauge_Model::kStatus).value();
    EXPECT_EQ(pair & 0xFF, 0xA8);
}

}  // namespace
}  // namespace board
