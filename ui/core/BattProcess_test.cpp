#include "ui/core/BattProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/Named_Objects.h"
#include "common/gpio/GPIO_API.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/clock/Test_Clock.h"
#include "platform/fs/File_Stream.h"
#include "platform/fs/File_System.h"
#include "platform/power/Power.h"
#include "platform/xaml/Application.h"
#include "tests/board/Board_Test_Support.h"
#include "ui/core/Brightness_Control.h"
#include "ui/core/testing/Fake_Main_Page.h"

namespace {

using platform::Wait_Result;

// The conversions, as the device computes them, without a gauge.
TEST(Battery_Conversions, TheWorkedValues) {
    struct Case {
        std::int32_t raw;
        std::int32_t count;
        std::int32_t percent;
    };
    const Case cases[] = {
        {20828, 39209, 61},  // 7.5004 V: 62 %, 2.976 Ah
        {23327, 63241, 99},  // 8.4004 V: 100 %, 4.8 Ah
        {23326, 62608, 98},  // 8.39999 V: 99 %
        {16661, 0, 0},       // 5.9998 V
    };
    for (const auto& c : cases) {
        const float volts = BattProcess::Voltage_Of(c.raw);
        EXPECT_EQ(BattProcess::Count_From_Voltage(volts), c.count) << c.raw;
        EXPECT_EQ(BattProcess::Percentage_Of(c.count, BattProcess::Nominal_Full_Charge_Count), c.percent)
            << c.raw;
    }
    EXPECT_NEAR(BattProcess::Voltage_Of(20828), 7.5004, 0.0001);
    // The estimate stays within what the gauge's count can mean.
    EXPECT_EQ(BattProcess::Count_From_Voltage(2.0f), 0);
    EXPECT_EQ(BattProcess::Count_From_Voltage(9.5f), BattProcess::Nominal_Full_Charge_Count);
    EXPECT_EQ(BattProcess::Count_From_Voltage(23.6f), BattProcess::Nominal_Full_Charge_Count);
    EXPECT_EQ(BattProcess::Percentage_Of(100, 0), 0);
    EXPECT_NEAR(BattProcess::Current_Of(32767 + 16384), 0.5357, 0.0001);
    EXPECT_NEAR(BattProcess::Current_Of(32767 - 16384), -0.5357, 0.0001);
}

// The monitor against the board process's gauge, through "I2C2:" and "IOT1:". Each test has a
// board and a device root of its own; the monitor's handles and its process-wide values are
// those of a freshly started program, so that a monitor made in the test opens its lines,
// events and queues on this root and starts from nothing an earlier test left.
class BattProcess_Test : public board_test::Running_Board {
protected:
    void SetUp() override {
        Running_Board::SetUp();
        if (HasFatalFailure()) return;
        gpio_ = GPIO_API::Open();
        ASSERT_TRUE(gpio_);
        ASSERT_TRUE(platform::fs::Create_Directory(L"\\NANDFlash"));
        Bench({"battery", "load", "0"});  // the count moves only when the test says so
    }

    void TearDown() override {
        gpio_.reset();
        Running_Board::TearDown();
    }

    void Bench(std::vector<std::string> args) {
        auto [status, lines] = Devctl(std::move(args));
        ASSERT_EQ(status, 0);
    }

    // Sets the battery so that the gauge's voltage converter reads `raw`.
    void Battery_Raw_Voltage(std::int32_t raw) {
        const double volts = raw * 23.6 / 65535.0;
        const double percent = std::max(0.0, (volts - 6.0) / 2.4 * 100.0);
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", percent);
        Bench({"battery", "charge", text});
    }

    // A gauge that lost power, as a new battery: its power-on state.
    void New_Battery() {
        Bench({"battery", "disconnect"});
        Bench({"battery", "connect"});
    }

    // Writes the count as the monitor does (shut down, count, run); the run converts at once.
    static void Gauge_Count(BattProcess& monitor, std::int32_t count) {
        monitor.Set_Control(true);
        monitor.Write_Charge_Count(count);
        monitor.Set_Control(false);
    }

    bool Line(std::uint32_t line) const { return GPIO_API::Read_Pin(gpio_, line) == 1; }

    static bool Signalled(platform::Named_Event& event) { return event.Wait(0) == Wait_Result::Signalled; }

    std::string Report() {
        auto stream = platform::fs::Open_Stream(L"NANDFlash/Batt_test.csv", "rb");
        if (!stream) return "<missing>";
        std::string text;
        int c = 0;
        while ((c = std::fgetc(stream.get())) != EOF) text.push_back(static_cast<char>(c));
        return text;
    }

    platform::testing::Test_Clock clock_;
    // The home page's battery status, which the monitor writes, and its "a PC application is
    // connected", which the monitor reads.
    Battery_Status_Record status_;
    std::atomic<std::uint8_t> remote_link_{0};
    // The home page's backlight, which the monitor tells the adapter's state.
    Brightness_Control backlight_;
    platform::Device_Handle gpio_;
    platform::Named_Event turn_off_ = platform::Named_Event::Create_Or_Open(named_objects::Turn_Off_Device);
    platform::Named_Event coulomb_write_ =
        platform::Named_Event::Create_Or_Open(named_objects::MSP_Coulomb_Write);
    Queue_Handle to_front_end_ =
        Message_Queue_Manager::get_Instance()->Create_Queue_Int2(true, named_objects::Send_Coulomb_To_MSP);
};

TEST_F(BattProcess_Test, ANewBatteryIsEstimatedFromItsVoltage) {
    struct Case {
        std::int32_t raw;
        std::int32_t count;
        std::int32_t percent;
    };
    // (The board's battery reads 8.4 V at most, so 23327 is for the conversion test only.)
    const Case cases[] = {{20828, 39209, 61}, {23326, 62608, 98}, {16661, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        Battery_Raw_Voltage(c.raw);
        New_Battery();
        BattProcess monitor{status_, remote_link_, backlight_};
        EXPECT_EQ(monitor.Get_Init_Raw_Voltage(), c.raw);
        EXPECT_EQ(monitor.Battery_Replaced(), 1);
        EXPECT_EQ(monitor.Charge_Count(), c.count);
        EXPECT_EQ(monitor.Status().Percentage, c.percent);
        // The estimate went into the gauge.
        EXPECT_EQ(monitor.Read_Charge_Count(), c.count);
        EXPECT_FALSE(monitor.Is_Full_Charge_Learned());
        // Without the adapter the device runs on the battery.
        EXPECT_EQ(monitor.Status().adapterConnected, 0);
        EXPECT_EQ(monitor.Status().onBattery, 1);
        EXPECT_FLOAT_EQ(monitor.Status().Remaining_Sec_Nominal,
                        static_cast<float>(7.59e-5 * c.count / 0.89 * 3600.0));
    }
    EXPECT_EQ(Report(), "Battery Voltage,Percentage to UI,Coulomb Count\n");
}

// A program started again on a gauge that kept its count shows that count's level at once, never
// an empty battery until the first update.
TEST_F(BattProcess_Test, AGaugeThatKeptItsCountIsShownAtStart) {
    Battery_Raw_Voltage(20828);
    {
        BattProcess first{status_, remote_link_, backlight_};
        Gauge_Count(first, 23400);
    }
    BattProcess monitor{status_, remote_link_, backlight_};
    EXPECT_EQ(monitor.Battery_Replaced(), 0);
    EXPECT_EQ(monitor.Charge_Count(), 23400);
    EXPECT_EQ(monitor.Status().Percentage, 36);
    EXPECT_EQ(monitor.Percentage(), 36);
}

TEST_F(BattProcess_Test, AFullChargeIsLearnedWhenTheCountStopsRising) {
    Bench({"adapter", "plug"});
    Bench({"battery", "charge", "100"});  // the charger reports full (line 28)
    {
        BattProcess first{status_, remote_link_, backlight_};  // takes the new battery's estimate
        Gauge_Count(first, 60000);
    }
    BattProcess monitor{status_, remote_link_, backlight_};  // a gauge already set up: no estimate
    EXPECT_EQ(monitor.Battery_Replaced(), 0);
    EXPECT_EQ(monitor.Charge_Count(), 60000);
    EXPECT_EQ(monitor.Status().adapterConnected, 1);
    EXPECT_EQ(monitor.Status().chargeState, 1);
    ASSERT_TRUE(Line(BattProcess::Charger_Status_Line));
    EXPECT_TRUE(Line(BattProcess::Indicator_Charging_Line));
    EXPECT_FALSE(Line(BattProcess::Indicator_Normal_Line));

    EXPECT_EQ(monitor.Update_Status(), 1);
    EXPECT_EQ(monitor.Top_Charge_Count(), 60000);
    EXPECT_EQ(monitor.Update_Status(), 1);
    EXPECT_EQ(monitor.Full_Charge_Hits(), 1);
    EXPECT_FALSE(monitor.Is_Full_Charge_Learned());
    EXPECT_EQ(monitor.Update_Status(), 1);
    EXPECT_TRUE(monitor.Is_Full_Charge_Learned());
    EXPECT_EQ(monitor.Get_Full_Charge_Count(), 60000);
    EXPECT_EQ(monitor.Status().chargeState, 2);
    EXPECT_TRUE(Line(BattProcess::Indicator_Normal_Line));
    EXPECT_EQ(monitor.Full_Discharge_Cycle(), 1);
    EXPECT_EQ(monitor.Status().Percentage, 94);  // still of the old full count
    // Every update stores the voltage for the other programs.
    float shared_volts = 0;
    EXPECT_EQ(Param_Store::Configuration_Manager().Get_Battery_Voltage(shared_volts), 0);
    EXPECT_NEAR(shared_volts, 8.4f, 0.001);
    EXPECT_EQ(shared_volts, monitor.Get_Battery_Voltage());
    EXPECT_FALSE(Signalled(coulomb_write_));  // not a new battery: nothing for the engine
    // Measured against what was learned, the battery is full now.
    EXPECT_EQ(monitor.Update_Status(), 1);
    EXPECT_EQ(monitor.Status().Percentage, 100);
    EXPECT_EQ(monitor.Status().chargeState, 0);
    // No current flows into a full battery: no measured time.
    EXPECT_EQ(monitor.Status().Remaining_Sec_Measured, BattProcess::No_Measured_Time);
    EXPECT_GT(monitor.Status().Remaining_Sec_Nominal, 0.0f);
}

TEST_F(BattProcess_Test, ANewBatterysFirstFullChargeGoesToTheEngine) {
    Bench({"adapter", "plug"});
    Bench({"battery", "charge", "100"});
    New_Battery();
    BattProcess monitor{status_, remote_link_, backlight_};
    ASSERT_EQ(monitor.Battery_Replaced(), 1);
    const std::int32_t estimate = monitor.Charge_Count();
    for (int update = 0; update < 3; ++update) {
        EXPECT_EQ(monitor.Update_Status(), 1);
        // Until learned, the count cannot claim a full battery.
        EXPECT_LE(monitor.Status().Percentage, 99);
    }
    EXPECT_TRUE(monitor.Is_Full_Charge_Learned());
    EXPECT_EQ(monitor.Battery_Replaced(), 0);
    EXPECT_EQ(monitor.Get_Full_Charge_Count(), BattProcess::Nominal_Full_Charge_Count);
    ASSERT_TRUE(Signalled(coulomb_write_));
    std::int32_t sent = 0;
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Read_Int_NoWait(to_front_end_, &sent));
    EXPECT_EQ(sent, BattProcess::Nominal_Full_Charge_Count);
    EXPECT_EQ(monitor.Read_Charge_Count(), estimate);  // the stored full charge: the count as it was
    EXPECT_NE(Report().find("\n8.40,"), std::string::npos) << Report();
}

TEST_F(BattProcess_Test, ACollapsingBatterySwitchesTheDeviceOff) {
    platform::xaml::Application application;
    auto page = std::make_shared<Fake_Main_Page>();
    auto host = application.Create_Host(page);
    ASSERT_TRUE(host);

    Battery_Raw_Voltage(19000);  // 6.84 V
    New_Battery();
    BattProcess monitor{status_, remote_link_, backlight_};
    page->Watch(&monitor);
    ASSERT_EQ(monitor.Get_Init_Raw_Voltage(), 19000);
    EXPECT_EQ(monitor.Update_Status(), 1);  // no drop yet

    auto drop_to = [&](std::int32_t raw) {
        Battery_Raw_Voltage(raw);
        monitor.Set_Control(false);  // converts now
    };
    // One large drop, then a small one: nothing.
    drop_to(18900);
    EXPECT_EQ(monitor.Update_Status(), 1);
    EXPECT_EQ(monitor.Voltage_Drop_Count(), 1);
    drop_to(18850);
    EXPECT_EQ(monitor.Update_Status(), 1);
    EXPECT_EQ(monitor.Voltage_Drop_Count(), 0);
    EXPECT_FALSE(Signalled(turn_off_));

    // Two large drops in a row, the second from another thread as the home screen's tick.
    drop_to(18750);
    EXPECT_EQ(monitor.Update_Status(), 1);
    drop_to(18650);
    const auto before = platform::Monotonic_Ns();
    std::thread tick([&] { EXPECT_EQ(monitor.Update_Status(), 1); });
    tick.join();
    EXPECT_GE(platform::Monotonic_Ns() - before, 4'000'000'000);  // 4 s before the switch-off
    EXPECT_TRUE(Signalled(turn_off_));
    // The count restarts at 3 % of the full count.
    EXPECT_EQ(monitor.Read_Charge_Count(), static_cast<std::int32_t>(63248 * 0.03));
    EXPECT_FALSE(Signalled(coulomb_write_));  // no full discharge since a learned charge

    // The message reached the page on the UI thread, the status bar's level with it (the tick
    // that would show it waits behind the 4 s).
    EXPECT_TRUE(page->Messages().empty());
    application.Get_Dispatcher().Run_Pending();
    EXPECT_EQ(page->Messages(), std::vector<std::wstring>{BattProcess::Critical_Message});
    EXPECT_EQ(page->Threads(), std::vector<std::thread::id>{std::this_thread::get_id()});
    using Shown = Fake_Main_Page::Battery_Shown;
    const std::vector<Shown> shown = {{monitor.Status().Percentage.load(), 0}};
    EXPECT_EQ(page->Batteries_Shown(), shown);
    EXPECT_LE(monitor.Status().Percentage.load(), 3);
}

TEST_F(BattProcess_Test, ACollapseAfterALearnedChargeCorrectsTheFullCount) {
    Bench({"adapter", "plug"});
    Bench({"battery", "charge", "100"});
    {
        BattProcess first{status_, remote_link_, backlight_};
        Gauge_Count(first, 60000);
    }
    BattProcess monitor{status_, remote_link_, backlight_};
    for (int update = 0; update < 3; ++update) EXPECT_EQ(monitor.Update_Status(), 1);
    ASSERT_TRUE(monitor.Is_Full_Charge_Learned());

    Bench({"adapter", "unplug"});
    EXPECT_EQ(monitor.Check_Adapter(), 1);
    EXPECT_EQ(monitor.Full_Discharge_Cycle(), 1);
    Battery_Raw_Voltage(19000);
    Gauge_Count(monitor, 10000);
    EXPECT_EQ(monitor.Update_Status(), 1);
    for (std::int32_t raw : {18900, 18800}) {
        // The bench's charge sets the counter too: the count is put back, and its run converts.
        Battery_Raw_Voltage(raw);
        Gauge_Count(monitor, 10000);
        EXPECT_EQ(monitor.Update_Status(), 1);
    }
    EXPECT_TRUE(Signalled(turn_off_));
    const auto corrected = static_cast<std::int32_t>((60000 - 10000) / 0.97);
    EXPECT_EQ(monitor.Get_Full_Charge_Count(), corrected);
    ASSERT_TRUE(Signalled(coulomb_write_));
    std::int32_t sent = 0;
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Read_Int_NoWait(to_front_end_, &sent));
    EXPECT_EQ(sent, corrected);
}

TEST_F(BattProcess_Test, AnExhaustedBatterySwitchesOffOnlyBelowItsVoltage) {
    struct Case {
        const char* what;
        std::int32_t raw;
        std::int32_t count;
        bool adapter;
        bool switches_off;
    };
    const Case cases[] = {
        {"3 % at 6.49 V", 18049, 1898, false, true},
        {"3 % at 6.5 V", 18050, 1898, false, false},
        {"4 % at 6.0 V", 16662, 2530, false, false},
        {"3 % on the adapter", 18049, 1898, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bench({"adapter", c.adapter ? "plug" : "unplug"});
        Battery_Raw_Voltage(c.raw);
        BattProcess monitor{status_, remote_link_, backlight_};
        Gauge_Count(monitor, c.count);
        EXPECT_EQ(monitor.Update_Status(), 1);
        EXPECT_EQ(Signalled(turn_off_), c.switches_off);
    }
}

TEST_F(BattProcess_Test, TheEnginesStoredFullCountIsAdoptedWhenPositive) {
    BattProcess monitor{status_, remote_link_, backlight_};
    auto from_engine =
        Message_Queue_Manager::get_Instance()->Create_Queue_Int2(false, named_objects::Read_Coulomb_From_MSP);
    ASSERT_TRUE(from_engine);
    for (std::int32_t value : {0, -5}) {
        ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Int(from_engine, value, 1000));
        EXPECT_EQ(monitor.Read_Max_Charge_Count(), 1);
        EXPECT_EQ(monitor.Get_Full_Charge_Count(), BattProcess::Nominal_Full_Charge_Count);
    }
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Int(from_engine, 50000, 1000));
    EXPECT_EQ(monitor.Read_Max_Charge_Count(), 1);
    EXPECT_EQ(monitor.Get_Full_Charge_Count(), 50000);
}

TEST_F(BattProcess_Test, TheServerHearsOfTheBatteryOnlyWhileLinked) {
    auto* queues = Message_Queue_Manager::get_Instance();
    auto battery_info = queues->Create_Queue(true, named_objects::Battery_Info);
    auto adapter_info = queues->Create_Queue(true, named_objects::Adapter_Info);
    Battery_Raw_Voltage(20828);
    New_Battery();
    remote_link_ = 0;
    BattProcess monitor{status_, remote_link_, backlight_};
    EXPECT_EQ(monitor.Update_Status(), 1);
    std::uint8_t byte = 0;
    EXPECT_FALSE(queues->Read_Byte_NoWait(battery_info, &byte));
    EXPECT_FALSE(queues->Read_Byte_NoWait(adapter_info, &byte));

    remote_link_ = 1;
    EXPECT_EQ(monitor.Update_Status(), 1);
    ASSERT_TRUE(queues->Read_Byte_NoWait(battery_info, &byte));
    EXPECT_EQ(byte, monitor.Status().Percentage);
    Bench({"adapter", "plug"});
    EXPECT_EQ(monitor.Check_Adapter(), 1);
    ASSERT_TRUE(queues->Read_Byte_NoWait(adapter_info, &byte));
    EXPECT_EQ(byte, 1);
    remote_link_ = 0;
}

// The adapter the monitor reads is the home page's backlight's: on the adapter five idle minutes
// never switch the device off, on the battery they do.
TEST_F(BattProcess_Test, TheAdapterStateReachesTheBacklight) {
    BattProcess monitor{status_, remote_link_, backlight_};
    for (const bool plugged : {true, false, true}) {
        SCOPED_TRACE(plugged ? "on the adapter" : "on the battery");
        Bench({"adapter", plugged ? "plug" : "unplug"});
        EXPECT_EQ(monitor.Check_Adapter(), 1);
        (void)backlight_.Wake_Up();  // the count starts from a touch
        ASSERT_TRUE(platform::power::Add_Bench_Idle_Time(299960));
        EXPECT_EQ(backlight_.Inactivity_Tick(), 1);
        EXPECT_EQ(Signalled(turn_off_), !plugged);
    }
}

TEST_F(BattProcess_Test, AMissingBatteryIsReported) {
    Bench({"adapter", "plug"});  // what keeps the device running without its battery
    Bench({"battery", "disconnect"});
    BattProcess monitor{status_, remote_link_, backlight_};
    EXPECT_EQ(monitor.I2C_Failed(), 1);
    EXPECT_EQ(monitor.Indicator_State(), 4);
    EXPECT_TRUE(Line(BattProcess::Indicator_No_Battery_Line));
    EXPECT_EQ(monitor.Status().Percentage, 0);
    // A gauge that reads nothing gives 0 V, which never looks like an exhausted battery.
    EXPECT_EQ(monitor.Update_Status(), 1);
    EXPECT_EQ(monitor.Get_Battery_Voltage(), 0.0f);
    EXPECT_FALSE(Signalled(turn_off_));
}

}  // namespace
