#pragma once

// The battery monitor of the touch-screen program. It owns the LTC2943 gas gauge on "I2C2:" and
// the board lines of the power adapter, the charger and the battery indicator; it derives the
// battery voltage, current, state of charge and remaining running time, learns the battery's
// full-charge count over charge and discharge cycles (kept, through the acquisition engine, in
// the measurement front end), and switches the device off when the battery is exhausted.
//
// One object exists, a member of the home screen page. The home screen's tick calls
// Update_Status once a minute; its event thread calls Check_Adapter ("AdaptorDetect_Notify") and
// Read_Max_Charge_Count ("MSP_COULOMB_Read"). The calls are serialised inside; the published
// values (the battery status and the monitor's readings) are atomics that the UI thread reads.
// Messages to the home screen are posted to the UI thread through the dispatcher.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/drivers/Stream_Device.h"
#include "platform/kernel/Named_Event.h"
#include "settings/Configuration_Manager.h"

class Brightness_Control;

// What the home screen shows for the battery; all 0 until the monitor writes them. The home
// screen owns it; its monitor writes it.
struct Battery_Status_Record {
    std::atomic<std::int32_t> adapterConnected{0};  // 1 adapter connected
    std::atomic<std::int32_t> chargeState{0};       // 1 charging, 2 full charge learned, 0 neither
    std::atomic<std::int32_t> onBattery{0};         // 1 running on battery
    std::atomic<std::int32_t> Percentage{0};        // state of charge shown, 0 to 100
    std::atomic<float> Remaining_Sec_Nominal{0};    // remaining time at the nominal 0.89 A, seconds
    // Remaining time at the measured current, seconds; No_Measured_Time while no current flows.
    std::atomic<float> Remaining_Sec_Measured{0};
};

class BattProcess {
public:
    // ---- settled values of the gauge and the battery ----
    static constexpr std::uint8_t Gauge_Address = 0x64;
    static constexpr std::uint32_t I2C_Frequency_Hz = 100000;
    static constexpr double Charge_Per_Count_Ah = 7.59e-5;
    static constexpr std::int32_t Nominal_Full_Charge_Count = 63248;
    static constexpr float Voltage_Full_Scale = 23.6f;
    static constexpr double Current_Full_Scale_A = 1.0714285714285714;
    static constexpr double Empty_Volts = 6.0;
    static constexpr double Volts_Per_Percent = 0.024;
    static constexpr float Ah_Per_Percent = 48.0f / 1000.0f;
    static constexpr double Nominal_Load_A = 0.89;
    static constexpr std::uint8_t Control_Run = 0xA8;        // scan mode, prescaler 1024, alert pin off
    static constexpr std::uint8_t Control_Shut_Down = 0xA9;  // the same with the analog section off
    static constexpr std::uint8_t Control_Power_On = 0x3C;   // the chip lost power: a new battery
    static constexpr float No_Measured_Time = -1.0f;

    enum Gauge_Register : std::uint8_t {
        Status_Register = 0x00,
        Control_Register = 0x01,
        Charge_MSB_Register = 0x02,
        Charge_LSB_Register = 0x03,
        Voltage_Register = 0x08,
        Current_Register = 0x0E,
    };

    // Board lines (GPIO_API on "IOT1:").
    static constexpr std::uint32_t Adapter_Line = 11;         // 0 adapter connected
    static constexpr std::uint32_t Charger_Status_Line = 28;  // 1 charge complete
    static constexpr std::uint32_t Indicator_Normal_Line = 14;
    static constexpr std::uint32_t Indicator_Charging_Line = 30;
    static constexpr std::uint32_t Indicator_Low_Line = 31;
    static constexpr std::uint32_t Indicator_Critical_Line = 15;
    static constexpr std::uint32_t Indicator_No_Battery_Line = 32;

    // Texts shown before the device switches itself off.
    static constexpr const wchar_t* Critical_Message = L"Battery Life Critically Low! System is powering OFF";
    static constexpr const wchar_t* Low_Voltage_Message =
        L"Battery Voltage is too low. Please charge. System is powering OFF";
    static constexpr std::uint32_t Switch_Off_Delay_Ms = 4000;

    // Opens the lines, the events and the queues, starts the gauge (an estimate from the
    // voltage when the gauge lost power or its count overflowed) and the report file
    // "NANDFlash/Batt_test.csv". The monitor publishes into `status`; `remote_link` is 1 while a
    // PC application is connected: the battery and adapter bytes are published for it then; the
    // backlight is told the adapter's state. All three belong to the home screen and outlive the
    // monitor.
    BattProcess(Battery_Status_Record& status, const std::atomic<std::uint8_t>& remote_link,
                Brightness_Control& backlight);
    ~BattProcess();
    BattProcess(const BattProcess&) = delete;
    BattProcess& operator=(const BattProcess&) = delete;

    // The minute's update: reads the gauge, stores the voltage, watches for a collapsing or an
    // exhausted battery (message, 4 s, "Turn_Off_Device"), learns a full charge, publishes the
    // percentage and the remaining time, appends the report line, sets the indicator. Returns 1.
    int Update_Status();
    // Reads the adapter line and publishes the adapter state. Returns 1.
    int Check_Adapter();
    // Adopts the full-charge count that the engine read back from the front end (a value above
    // 0). Returns 1.
    int Read_Max_Charge_Count();
    // Writes the count to "Send_Coulomb_To_MSP". True only when it was written: the caller then
    // signals "MSP_COULOMB_Write", never for a count that did not go in.
    bool b_BattProcess_Send_Batt_To_MSP(std::int32_t count);

    // ---- gauge operations ----
    // Opens and sets up the bus, looks at the gauge's state and makes the start-up estimate.
    // 0 when the bus cannot be set up, else 1.
    int Init_Gauge();
    void Set_Control(bool shut_down);
    void Check_Battery_Replaced();
    void Read_Status();
    std::int32_t Read_Charge_Count();
    // Raw 16-bit reading; `volts` receives the voltage.
    std::int32_t Read_Voltage(float& volts);
    // The magnitude of the current in amperes.
    float Read_Current();
    void Write_Charge_Count(std::int32_t count);
    void Store_Full_Charge(std::int32_t count);
    void Update_Indicator();
    // Two bytes from the register, most significant first (the first byte alone when `bytes`
    // is 1); 0 and b_I2C_Failed set when the transfer fails.
    std::int32_t Read_Register(std::uint8_t address, int bytes = 2);
    void Write_Register(std::uint8_t address, std::uint8_t value);
    void Close_Gauge();

    // ---- conversions, as the device computes them ----
    static float Voltage_Of(std::int32_t raw);
    static float Current_Of(std::int32_t raw);  // signed amperes
    // The state of charge in per cent of the full-charge count (0 for a full count of 0 or less).
    static std::int32_t Percentage_Of(std::int32_t count, std::int32_t full_count);
    // The start-up estimate of the count from the voltage, within 0 .. 63248.
    static std::int32_t Count_From_Voltage(float volts);

    // ---- the monitor's own state ----
    float Get_Battery_Voltage() const { return m_fBatt_Voltage; }
    float Get_Battery_Current() const { return m_fBatt_Current; }
    std::int32_t Get_Full_Charge_Count() const { return m_i32Full_Charge_Count; }
    bool Is_Full_Charge_Learned() const { return m_bFull_Charge_Learned != 0; }
    std::int32_t Get_Init_Raw_Voltage() const { return m_i32Init_Raw_Voltage; }

    // ---- what the monitor last read and decided ----
    // What the monitor published.
    const Battery_Status_Record& Status() const { return status_; }
    std::int32_t Charge_Count() const { return m_i32Charge_Count; }
    std::int32_t Percentage() const { return i32Batt_Perc; }
    bool I2C_Failed() const { return b_I2C_Failed != 0; }
    bool Battery_Replaced() const { return b_Battery_Replaced != 0; }
    bool Full_Discharge_Cycle() const { return b_Full_Discharge_Cycle != 0; }
    std::int32_t Voltage_Drop_Count() const { return i32Voltage_Drop_Count; }
    std::int32_t Top_Charge_Count() const { return i32Top_Charge_Count; }
    std::int32_t Full_Charge_Hits() const { return i32Full_Charge_Hits; }
    // 0 normal, 1 below 40 %, 2 below 15 %, 3 charging, 4 no battery.
    std::int32_t Indicator_State() const { return Battery_Indicator_State; }

private:
    bool I2C_Transfer(std::uint8_t* write_bytes, std::uint16_t write_length, std::uint8_t* read_bytes,
                      std::uint16_t read_length);
    // Shut down, the low 16 bits of the count, run.
    void Write_Gauge(std::int32_t count);
    void Set_Line(std::uint32_t line);
    void Signal(platform::Named_Event& event);
    void Publish_Byte(Queue_Handle& queue, std::wstring_view name, std::int32_t value);
    void Append_Report_Line();
    // Posts the message to the home screen, waits 4 s and signals "Turn_Off_Device".
    void Switch_Off(const std::wstring& message);
    void Store_Battery_Voltage(float volts);
    int Check_Adapter_Locked();

    Battery_Status_Record& status_;
    const std::atomic<std::uint8_t>& remote_link_;
    Brightness_Control& backlight_;
    // Opened once, in the device's order, and kept for the monitor's life: the GPIO lines, the
    // the two events and the two queues of the full-charge count.
    platform::Device_Handle gpio_;
    platform::Named_Event msp_coulomb_write_;
    platform::Named_Event turn_off_device_;
    Queue_Handle send_coulomb_;
    Queue_Handle read_coulomb_;

    // Read on the UI thread and the event thread, written under the lock.
    std::atomic<std::int32_t> m_i32Charge_Count{0};
    std::atomic<std::int32_t> i32Batt_Perc{0};
    std::atomic<std::uint8_t> b_I2C_Failed{0};
    std::atomic<std::uint8_t> is_adapter_detect{0};
    std::atomic<std::uint8_t> b_Battery_Replaced{0};
    std::atomic<std::uint8_t> b_ACR_Overflow{0};
    std::atomic<std::uint8_t> b_Full_Discharge_Cycle{0};
    std::atomic<std::int32_t> i32Last_Raw_Voltage{0};
    std::atomic<std::int32_t> i32Voltage_Drop_Count{0};
    std::atomic<std::int32_t> i32Top_Charge_Count{0};
    std::atomic<std::int32_t> i32Full_Charge_Hits{0};
    std::atomic<std::int32_t> Battery_Indicator_State{0};
    std::atomic<double> d_Remaining_Ah{0.0};

    std::recursive_mutex lock_;
    Param_Store::Configuration_Manager configuration_;
    float m_fBatt_Voltage = 0.0f;
    std::int32_t m_i32Init_Raw_Voltage = 0;
    std::uint8_t m_bFull_Charge_Learned = 0;
    std::int32_t m_i32Full_Charge_Count = Nominal_Full_Charge_Count;
    float m_fBatt_Current = 0.0f;

    platform::Device_Handle i2c_;
    Queue_Handle battery_info_;
    Queue_Handle adapter_info_;
};
