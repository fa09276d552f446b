#include "ui/core/BattProcess.h"

#include <algorithm>
#include <cstdio>

#include "common/Named_Objects.h"
#include "common/gpio/GPIO_API.h"
#include "platform/clock/Clock.h"
#include "platform/fs/File_Replace.h"
#include "platform/fs/File_Stream.h"
#include "platform/trace/Trace.h"
#include "platform/xaml/Application.h"
#include "ui/core/Brightness_Control.h"
#include "ui/core/Utility_Manager.h"

namespace {

constexpr std::wstring_view Report_File_Path = L"NANDFlash/Batt_test.csv";
// A count for the engine waits at most this long for room: with the engine stalled, the
// monitor's thread (the home screen's tick) must go on, and the switch-off with it.
constexpr platform::Milliseconds Count_Write_Wait_Ms = 2000;

}  // namespace

BattProcess::BattProcess(Battery_Status_Record& status, const std::atomic<std::uint8_t>& remote_link,
                         Brightness_Control& backlight)
    : status_(status),
      remote_link_(remote_link),
      backlight_(backlight),
      gpio_(GPIO_API::Open()),
      msp_coulomb_write_(platform::Named_Event::Create_Or_Open(named_objects::MSP_Coulomb_Write)),
      turn_off_device_(platform::Named_Event::Create_Or_Open(named_objects::Turn_Off_Device)) {
    (void)Init_Gauge();
    auto* queues = Message_Queue_Manager::get_Instance();
    send_coulomb_ = queues->Create_Queue_Int2(false, named_objects::Send_Coulomb_To_MSP);
    read_coulomb_ = queues->Create_Queue_Int2(true, named_objects::Read_Coulomb_From_MSP);
    (void)platform::fs::Replace_File(Report_File_Path, "Battery Voltage,Percentage to UI,Coulomb Count\n");
}

BattProcess::~BattProcess() { Close_Gauge(); }

int BattProcess::Init_Gauge() {
    std::lock_guard guard(lock_);
    i2c_ = platform::Open_Device(L"I2C2:");
    if (!platform::Device_Io_Control(i2c_, platform::I2C_IOCTL_SET_MASTER_MODE, nullptr, 0, nullptr, 0))
        return 0;
    const std::uint32_t frequency = I2C_Frequency_Hz;
    if (!platform::Device_Io_Control(i2c_, platform::I2C_IOCTL_SET_FREQUENCY, &frequency, sizeof frequency,
                                     nullptr, 0)) {
        return 0;
    }
    Check_Battery_Replaced();
    Read_Status();
    Set_Control(false);
    platform::Sleep(100);
    const std::int32_t raw = Read_Voltage(m_fBatt_Voltage);
    m_i32Init_Raw_Voltage = raw;
    i32Last_Raw_Voltage = raw;
    m_i32Charge_Count = Read_Charge_Count();

    const bool missing = b_I2C_Failed != 0 && m_i32Charge_Count == 0;
    if (missing) {
        Battery_Indicator_State = 4;
        Set_Line(Indicator_No_Battery_Line);
        i32Batt_Perc = 0;
        status_.Percentage = 0;
    } else if (b_Battery_Replaced != 0 || b_ACR_Overflow != 0) {
        // The gauge's count means nothing now: start from what the voltage says.
        const std::int32_t count = Count_From_Voltage(m_fBatt_Voltage);
        m_i32Charge_Count = count;
        Write_Gauge(count);
        m_bFull_Charge_Learned = 0;
        i32Batt_Perc = Percentage_Of(count, m_i32Full_Charge_Count);
        status_.Percentage = i32Batt_Perc.load();
    } else {
        // The gauge kept its count (a restart of the program, not of the battery): its level is
        // known now and published at once, so the icon never shows an empty battery while the
        // first update is due. No full charge is learned yet, so it stays below 100.
        const std::int32_t percent = std::min(Percentage_Of(m_i32Charge_Count, m_i32Full_Charge_Count), 99);
        i32Batt_Perc = percent;
        status_.Percentage = percent;
    }
    (void)Check_Adapter_Locked();
    d_Remaining_Ah = Charge_Per_Count_Ah * m_i32Charge_Count;
    const auto seconds = static_cast<float>(d_Remaining_Ah / Nominal_Load_A * 60.0 * 60.0);
    status_.Remaining_Sec_Nominal = seconds;
    status_.Remaining_Sec_Measured = seconds;
    return 1;
}

int BattProcess::Update_Status() {
    std::vector<std::wstring> switch_off_messages;
    {
        std::lock_guard guard(lock_);
        m_i32Charge_Count = Read_Charge_Count();
        m_fBatt_Current = Read_Current();
        const std::int32_t raw = Read_Voltage(m_fBatt_Voltage);
        const float volts = m_fBatt_Voltage;
        Store_Battery_Voltage(volts);

        // A battery near its end collapses under load: two large drops in a row end the run.
        if (volts < 7.0f && i32Last_Raw_Voltage > raw && is_adapter_detect == 0) {
            if (i32Last_Raw_Voltage - raw > 85) {
                if (++i32Voltage_Drop_Count >= 2) {
                    i32Voltage_Drop_Count = 0;
                    if (b_Full_Discharge_Cycle != 0) {
                        // A whole discharge since the learned full charge: what was used is
                        // 97 % of the battery.
                        m_i32Full_Charge_Count = static_cast<std::int32_t>(
                            static_cast<double>(m_i32Full_Charge_Count - m_i32Charge_Count) / 0.97);
                        if (b_BattProcess_Send_Batt_To_MSP(m_i32Full_Charge_Count))
                            Signal(msp_coulomb_write_);
                    }
                    m_i32Charge_Count = static_cast<std::int32_t>(m_i32Full_Charge_Count * 0.03);
                    Write_Gauge(m_i32Charge_Count);
                    switch_off_messages.emplace_back(Critical_Message);
                }
            } else {
                i32Voltage_Drop_Count = 0;
            }
            i32Last_Raw_Voltage = raw;
        }

        std::int32_t count = m_i32Charge_Count;
        std::int32_t percent = Percentage_Of(count, m_i32Full_Charge_Count);

        if (percent <= 3 && static_cast<double>(volts) < 6.5 && volts > 0.0f && is_adapter_detect == 0) {
            switch_off_messages.emplace_back(Low_Voltage_Message);
        } else if (is_adapter_detect != 0 && GPIO_API::Read_Pin(gpio_, Charger_Status_Line) == 1) {
            // The charger says full: once the count stops rising, it is the battery's full count.
            if (i32Top_Charge_Count == 0) {
                i32Top_Charge_Count = count;
            } else if (i32Top_Charge_Count < count && count < Nominal_Full_Charge_Count) {
                i32Top_Charge_Count = count;
            } else if (++i32Full_Charge_Hits >= 2 && m_bFull_Charge_Learned == 0) {
                Store_Full_Charge(count);
                Set_Line(Indicator_Normal_Line);
                m_i32Full_Charge_Count = count;
                i32Top_Charge_Count = 0;
                i32Full_Charge_Hits = 0;
                b_Full_Discharge_Cycle = 1;
                if (b_Battery_Replaced != 0) {
                    b_Battery_Replaced = 0;
                    m_i32Full_Charge_Count = Nominal_Full_Charge_Count;
                    if (b_BattProcess_Send_Batt_To_MSP(Nominal_Full_Charge_Count)) Signal(msp_coulomb_write_);
                }
            }
        }

        // Until a full charge is learned, the count cannot claim a full battery.
        if (m_bFull_Charge_Learned == 0 && (percent == 100 || count >= m_i32Full_Charge_Count)) {
            if (count < m_i32Full_Charge_Count) {
                percent -= 1;
            } else {
                if (count > Nominal_Full_Charge_Count) {
                    m_i32Full_Charge_Count = Nominal_Full_Charge_Count;
                    count = Nominal_Full_Charge_Count - 100;
                    m_i32Charge_Count = count;
                    Write_Gauge(count);
                } else {
                    m_i32Full_Charge_Count = Nominal_Full_Charge_Count;
                }
                percent = Percentage_Of(count, m_i32Full_Charge_Count);
                if (percent >= 100) percent = 99;
            }
        }
        i32Batt_Perc = percent;
        status_.Percentage = percent;

        if (remote_link_.load() == 1) Publish_Byte(battery_info_, named_objects::Battery_Info, percent);

        const double remaining_ah = Charge_Per_Count_Ah * (m_i32Charge_Count - m_i32Full_Charge_Count * 0.02);
        d_Remaining_Ah = remaining_ah;
        status_.Remaining_Sec_Nominal = static_cast<float>(remaining_ah / Nominal_Load_A * 60.0 * 60.0);
        // No current, no measured time: a division by it would give infinity.
        status_.Remaining_Sec_Measured =
            m_fBatt_Current > 0.0f ? static_cast<float>(remaining_ah / m_fBatt_Current * 60.0 * 60.0)
                                   : No_Measured_Time;

        Append_Report_Line();
        Update_Indicator();
    }
    // Outside the lock: the adapter check must not wait for the 4 s before the switch-off.
    for (const std::wstring& message : switch_off_messages) Switch_Off(message);
    return 1;
}

void BattProcess::Store_Full_Charge(std::int32_t count) {
    const std::int32_t stored = std::min(count, Nominal_Full_Charge_Count);
    Write_Gauge(stored);
    m_i32Charge_Count = stored;
    m_bFull_Charge_Learned = 1;
    status_.chargeState = 2;
}

int BattProcess::Check_Adapter() {
    std::lock_guard guard(lock_);
    return Check_Adapter_Locked();
}

int BattProcess::Check_Adapter_Locked() {
    const std::uint32_t level = GPIO_API::Read_Pin(gpio_, Adapter_Line);
    if (level == 0) {
        is_adapter_detect = 1;
        b_Full_Discharge_Cycle = 0;
        status_.adapterConnected = 1;
        status_.chargeState = 1;
        status_.onBattery = 0;
        backlight_.Set_Adapter_Detected(true);
    } else if (level == 1) {
        is_adapter_detect = 0;
        m_bFull_Charge_Learned = 0;
        status_.adapterConnected = 0;
        status_.onBattery = 1;
        status_.chargeState = 0;
        backlight_.Set_Adapter_Detected(false);
    } else {
        // A line that cannot be read says nothing about the adapter: the state stays.
        platform::trace::Debug_Output(L"BattProcess: the adapter line cannot be read");
    }
    Update_Indicator();
    if (remote_link_.load() == 1) {
        Publish_Byte(adapter_info_, named_objects::Adapter_Info, status_.adapterConnected.load());
    }
    return 1;
}

int BattProcess::Read_Max_Charge_Count() {
    std::int32_t count = 0;
    const Queue_Handle& queue = read_coulomb_;
    if (queue && Message_Queue_Manager::get_Instance()->Read_Int_Blocking(queue, &count) && count > 0) {
        std::lock_guard guard(lock_);
        m_i32Full_Charge_Count = count;
    }
    return 1;
}

bool BattProcess::b_BattProcess_Send_Batt_To_MSP(std::int32_t count) {
    const Queue_Handle& queue = send_coulomb_;
    if (!queue) return false;
    return Message_Queue_Manager::get_Instance()->Write_Int_Checked(queue, count, Count_Write_Wait_Ms);
}

void BattProcess::Update_Indicator() {
    const std::int32_t percent = i32Batt_Perc;
    if (percent == 100 && is_adapter_detect != 0) {
        status_.chargeState = 0;
        Set_Line(Indicator_Normal_Line);
    } else if (status_.chargeState == 1 && percent < 100) {
        if (b_I2C_Failed != 0 && m_i32Charge_Count == 0) {
            Battery_Indicator_State = 4;
            Set_Line(Indicator_No_Battery_Line);
        } else {
            if (Battery_Indicator_State != 3) {
                Battery_Indicator_State = 3;
                Set_Line(Indicator_Charging_Line);
            }
        }
    } else if (status_.onBattery == 1) {
        if (percent > 40) {
            Battery_Indicator_State = 0;
            Set_Line(Indicator_Normal_Line);
        } else if (percent > 15) {
            Battery_Indicator_State = 1;
            Set_Line(Indicator_Low_Line);
        } else {
            Battery_Indicator_State = 2;
            Set_Line(Indicator_Critical_Line);
        }
    }
}

void BattProcess::Set_Line(std::uint32_t line) { (void)GPIO_API::Set_Pin(gpio_, line); }

void BattProcess::Signal(platform::Named_Event& event) { (void)event.Set(); }

void BattProcess::Publish_Byte(Queue_Handle& queue, std::wstring_view name, std::int32_t value) {
    auto* queues = Message_Queue_Manager::get_Instance();
    // A queue that could not be opened is tried again at the next call.
    if (!queue) queue = queues->Create_Queue(false, name);
    if (queue) (void)queues->Write_Byte(queue, static_cast<std::uint8_t>(value));
}

void BattProcess::Append_Report_Line() {
    if (auto report = platform::fs::Open_Stream(Report_File_Path, "a")) {
        std::fprintf(report.get(), "%.2f,%d,%d,\n", static_cast<double>(m_fBatt_Voltage),
                     status_.Percentage.load(), m_i32Charge_Count.load());
    }
}

void BattProcess::Switch_Off(const std::wstring& message) {
    // The page belongs to the UI thread: the message goes there as a posted action, with the
    // level that brought it (the status bar's own update waits behind this pause when the
    // caller is the home screen's tick).
    if (auto* application = platform::xaml::Application::Current()) {
        (void)application->Get_Dispatcher().Post([message] {
            if (auto page = Utility_Manager::get_Instance()->Get_MainPage()) {
                page->Show_Battery_Status();
                (void)page->Show_Info_Message(message);
            }
        });
    }
    platform::Sleep(Switch_Off_Delay_Ms);
    Signal(turn_off_device_);
}

void BattProcess::Store_Battery_Voltage(float volts) { (void)configuration_.Set_Battery_Voltage(volts); }
